// SPDX-License-Identifier: GPL-3.0-or-later
// A window with one widget of each kind, to look at them by eye.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cmath>

#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"

namespace {

using kbln::TExtEdit;
using kbln::TExtText;
using kbln::TSpinExtEdit;

// Builds a fixed window of three captioned rows, a stepping number field, a plain number field and
// a live display, and runs it until it is closed. Each Add function makes its row as children of
// the window, which owns them; main() shows the window and then calls InitAll for each widget
// class.
QLabel* AddLabel(QWidget& window, const QString& text, int top) {
    auto* label = new QLabel(text, &window);
    label->setGeometry(12, top, 230, 25);
    return label;
}

void AddSupplyEdit(QWidget& window) {
    AddLabel(window, QStringLiteral("Напряжение питания:"), 12);
    auto* supply = new TSpinExtEdit(&window);
    supply->setGeometry(250, 12, 121, 25);
    supply->Load({.ValueFormat = QStringLiteral("#####0.00 V"), .ValueMin = 0.000001L, .ValueMax = 30.0L,
                  .Value = 12.5L});
    supply->SetValueStep(0.1L);
}

void AddRatioEdit(QWidget& window) {
    AddLabel(window, QStringLiteral("Отношение площадей:"), 46);
    auto* ratio = new TExtEdit(&window);
    ratio->setGeometry(250, 46, 121, 25);
    ratio->Load({.ValueFormat = QStringLiteral("  #.000"), .ValueMin = 0.0L, .ValueMax = 10.0L, .Value = 0.5L});
}

// A live display that swings like a boom angle sensor's voltage.
void AddLiveDisplay(QWidget& window) {
    AddLabel(window, QStringLiteral("Текущее напряжение датчика:"), 80);
    auto* live = new TExtText(&window);
    live->setGeometry(250, 80, 121, 25);
    live->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    live->setAlignment(Qt::AlignCenter);
    live->SetValueFormat(QStringLiteral("#####0.00 V"));
    // The lambda keeps its phase between calls, hence mutable. The first query gives about 2.6,
    // and the value then swings between 0.5 and 4.5, one full swing taking some 126 queries.
    live->onQuery = [phase = 0.0L](QWidget*, std::int32_t, std::int32_t, long double& value) mutable {
        phase += 0.05L;
        value = 2.5L + 2.0L * std::sin(phase);
    };
    live->SetQueryInterval(250);
    live->SetAutoQuery(true);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared after the application, the window is destroyed before it, along with its child
    // widgets.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Виджеты значений"));
    // The last row ends at 80 + 25 = 105 and the fields at 250 + 121 = 371, so both fit.
    window.resize(390, 120);
    AddSupplyEdit(window);
    AddRatioEdit(window);
    AddLiveDisplay(window);
    window.show();
    // InitAll visits widgets of exactly its own class, so the spin field needs a call apart from
    // TExtEdit's.
    TSpinExtEdit::InitAll(window);
    TExtEdit::InitAll(window);
    TExtText::InitAll(window);
    return QApplication::exec();
}
