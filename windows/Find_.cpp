// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Find_.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "windows/Bindings.h"

namespace kbln {

// Shows the progress of a search: a read-only log above a bar for the connection attempts. Ui()
// wraps the window's methods in callbacks, so the search can open the window, add lines and move
// the bar without knowing its type. Opening it again empties the log and the bar.
TFind_Form::TFind_Form(QWidget* parent) : TopWindow(QStringLiteral("Поиск прибора"), parent) {
    // A fixed border with neither system menu nor close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed(QStringLiteral("Monospace"), 10, QFont::Bold);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Memo1->setFont(fixed);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    NameControl(*Memo1, "Memo1", QStringLiteral("Ход поиска"));
    NameControl(*ProgressBar1, "ProgressBar1", QStringLiteral("Попытка связи"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(ProgressBar1);
    setFixedSize(380, 300);
}

void TFind_Form::ShowSearchWindow() {
    CentreOnScreen(*this);
    show();
    Memo1->clear();
    ProgressBar1->setValue(0);
}

void TFind_Form::AddSearchLine(const QString& text) { Memo1->appendPlainText(text); }

// Attempt 6 gives 0, 5 gives 20 and 1 gives 100. Attempt 0 would give 120, and QProgressBar
// ignores a value outside its range, so it is cut to 100.
void TFind_Form::ShowSearchAttempt(int attempt) {
    // The bar shows anything from 100 on as full.
    ProgressBar1->setValue(std::min(100, (6 - attempt) * 20));
}

SearchUi TFind_Form::Ui() {
    // The callbacks hold this window's pointer, so it must outlive them. The last one lets Qt
    // repaint and handle input during the search.
    return SearchUi{[this] { ShowSearchWindow(); },
                    [this](const std::string& line) { AddSearchLine(QString::fromStdString(line)); },
                    [this](int attempt) { ShowSearchAttempt(attempt); },
                    [] { QCoreApplication::processEvents(); }};
}

}  // namespace kbln
