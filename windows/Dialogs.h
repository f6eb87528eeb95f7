// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message, question, file dialog, beep and shown document of every
// window goes through here, so that a test can answer them from a script and never blocks.

#include <QString>

#include <functional>
#include <memory>

namespace kbln {

class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;
    // An information box with one button.
    virtual void Inform(const QString& text) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Ask(const QString& text) = 0;
    // The same with No as the default button, for a question whose Yes would
    // record something doubtful: Enter alone does not answer it with Yes.
    virtual bool AskDefaultNo(const QString& text) = 0;
    // A confirmation with Yes, No and Cancel.
    virtual Answer AskCancel(const QString& text) = 0;
    // The chosen path, or empty when the dialog was left without a choice.
    // `start` is the folder the dialog opens in, or for the save dialog a
    // proposed file in it; `filter` is "Description|*.ext".
    virtual QString OpenFileName(const QString& start, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& start, const QString& filter) = 0;
    // Shows a document (the guide) in the system's viewer for it; false when
    // the system has none. A viewer that starts and gives up at once (a
    // browser that refuses to run) is told later through `viewerGaveUp`.
    virtual bool OpenDocument(const QString& path, std::function<void()> viewerGaveUp = {}) = 0;
    virtual void Beep() = 0;
};

// The program's dialogs: message boxes and file dialogs unless a test put its own.
Dialogs& TheDialogs();
// nullptr restores the message boxes.
void InstallDialogs(std::unique_ptr<Dialogs> dialogs);

}  // namespace kbln
