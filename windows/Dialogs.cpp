// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "windows/DocumentViewer.h"

namespace kbln {

namespace {

// "Description|*.ext" as Qt spells a filter: "Description (*.ext)".
QString QtFilter(const QString& filter) {
    // "Report|*.txt" becomes "Report (*.txt)"; a filter without exactly one bar passes unchanged.
    const auto parts = filter.split('|');
    return parts.size() == 2 ? parts[0] + " (" + parts[1] + ")" : filter;
}

// The program asks its own question before it replaces a file ("Такой файл
// существует ! Заменить ?"), after adding the extension the dialog does not know of.
constexpr QFileDialog::Options SaveDialogOptions = QFileDialog::DontConfirmOverwrite;

// The message boxes and file dialogs take the window active at the call as their parent, and have
// none when no window of the program is active.
class MessageBoxDialogs final : public Dialogs {
public:
    void Inform(const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
    }
    bool Ask(const QString& text) override { return YesOrNo(text, QMessageBox::Yes); }
    bool AskDefaultNo(const QString& text) override { return YesOrNo(text, QMessageBox::No); }
    Answer AskCancel(const QString& text) override {
        switch (QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
            case QMessageBox::Yes: return Answer::Yes;
            case QMessageBox::No: return Answer::No;
            // Escape or closing the box lands here too, so leaving it does not pass for a No.
            default: return Answer::Cancel;
        }
    }
    QString OpenFileName(const QString& start, const QString& filter) override {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), {}, start, QtFilter(filter));
    }
    QString SaveFileName(const QString& start, const QString& filter) override {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), {}, start, QtFilter(filter), nullptr,
                                            SaveDialogOptions);
    }
    bool OpenDocument(const QString& path, std::function<void()> viewerGaveUp) override {
        return OpenInViewer(path, viewerGaveUp);
    }
    void Beep() override { QApplication::beep(); }

private:
    // Blocks until the box is answered. Enter presses `preferred` unless the focus was moved;
    // Escape counts as No, and whatever is not Yes returns false.
    static bool YesOrNo(const QString& text, QMessageBox::StandardButton preferred) {
        return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::No, preferred) == QMessageBox::Yes;
    }
};

// Gives the owning pointer by reference so that InstallDialogs can replace what it holds; the
// message boxes are made at the first call.
std::unique_ptr<Dialogs>& Installed() {
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<MessageBoxDialogs>();
    return dialogs;
}

}  // namespace

// The reference lasts only until the next InstallDialogs, which destroys the object behind it, so
// fetch it anew for each use.
Dialogs& TheDialogs() { return *Installed(); }

void InstallDialogs(std::unique_ptr<Dialogs> dialogs) {
    // A null argument becomes fresh message boxes, so the pointer is not left empty and TheDialogs
    // can dereference it unchecked.
    Installed() = dialogs ? std::move(dialogs) : std::make_unique<MessageBoxDialogs>();
}

}  // namespace kbln
