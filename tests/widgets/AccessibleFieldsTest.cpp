// SPDX-License-Identifier: GPL-3.0-or-later
// Covers widgets/LineEditAccessible.cpp with widgets/ExtEdit.cpp, and widgets/ExtText.cpp's
// retelling of a focused live value.
// What a screen reader hears of the fields and the live displays: a field's
// line is its whole text, unit and last digit included; a number field's
// value and each step, applied number and reset of it; and a focused live
// display told at most every few seconds, and only when it moved by more than
// its last digit.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "tests/support/AccessibilityEvents.h"
#include "WidgetTestSupport.h"
#include "widgets/CellEdit.h"
#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"

namespace kbln::test {
namespace {

using namespace std::chrono_literals;

// The line at every offset, as a screen reader asks for the line at the caret.
void ExpectEveryLineWhole(QWidget& field, const QString& text) {
    QAccessibleTextInterface* line = QAccessible::queryAccessibleInterface(&field)->textInterface();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->characterCount(), text.size());
    for (int offset = 0; offset <= text.size(); ++offset) {
        int start = -1, end = -1;
        EXPECT_EQ(line->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), text) << offset;
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, text.size());
    }
    EXPECT_EQ(line->text(0, static_cast<int>(text.size())), text);
    // A screen reader reads the line run by run of its text attributes (its
    // language): the runs cover every character, the last one too.
    for (int offset = 0, end = 0; offset < text.size(); offset = end) {
        int start = -1;
        line->attributes(offset, &start, &end);
        ASSERT_LE(start, offset);
        ASSERT_GT(end, offset) << "the run at " << offset << " ends before it";
    }
}

class AccessibleFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        spin_ = new TSpinExtEdit(window_.get());
        spin_->setAccessibleName(QStringLiteral("Контрольный груз, т"));
        spin_->Load({.ValueFormat = QStringLiteral("####0.000 m"), .ValueMin = 0, .ValueMax = 0.46L, .Value = 0.443L});
        spin_->SetValueStep(0.005L);
        plain_ = new TExtEdit(window_.get());
        plain_->Load({.ValueFormat = QStringLiteral("#0.00 V"), .ValueMin = -10, .ValueMax = 10, .Value = 8.479L});
        text_ = new QLineEdit(QStringLiteral("КС-55713"), window_.get());
        column->addWidget(spin_);
        column->addWidget(plain_);
        column->addWidget(text_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override { TExtText::InstallClock(nullptr); }

    std::unique_ptr<QWidget> window_;
    TSpinExtEdit* spin_ = nullptr;
    TExtEdit* plain_ = nullptr;
    QLineEdit* text_ = nullptr;
};

TEST_F(AccessibleFieldsTest, EachFieldIsReadWholeWithItsUnitAndLastDigit) {
    ExpectEveryLineWhole(*spin_, QStringLiteral(" 0.443 m"));
    ExpectEveryLineWhole(*plain_, QStringLiteral(" 8.48 V"));
    ExpectEveryLineWhole(*text_, QStringLiteral("КС-55713"));
    text_->setEchoMode(QLineEdit::Password);
    ExpectEveryLineWhole(*text_, QStringLiteral("********"));
}

// A stepping field is a spin box that tells its number and its limits; a
// plain one stays a text field with a value.
TEST_F(AccessibleFieldsTest, ANumberFieldTellsItsNumberAndLimits) {
    const struct {
        QWidget* field;
        QAccessible::Role role;
        double value, min, max, step;
    } cases[] = {
        {spin_, QAccessible::SpinBox, 0.443, 0, 0.46, 0.005},
        {plain_, QAccessible::EditableText, 8.479, -10, 10, 0},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.field);
        EXPECT_EQ(accessible->role(), c.role);
        QAccessibleValueInterface* value = accessible->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(value->currentValue().toDouble(), c.value, 1e-9);
        EXPECT_NEAR(value->minimumValue().toDouble(), c.min, 1e-9);
        EXPECT_NEAR(value->maximumValue().toDouble(), c.max, 1e-9);
        EXPECT_NEAR(value->minimumStepSize().toDouble(), c.step, 1e-9);
        EXPECT_TRUE(accessible->state().editable);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(spin_)->text(QAccessible::Name),
              QStringLiteral("Контрольный груз, т"));
}

// Every step, every number applied and every reset of what it shows is told
// as a new value with the whole text; a step at the limit, which changes
// nothing, tells nothing.
TEST_F(AccessibleFieldsTest, EveryStepAndAppliedNumberIsToldAsTheNewValue) {
    spin_->setFocus();
    AccessibilityEvents heard;
    const auto told = [&] {
        QStringList said;
        for (const auto& t : heard.Of(spin_, QAccessible::ValueChanged))
            said << QStringLiteral("%1 =%2").arg(t.value, 0, 'f', 3).arg(t.shown);
        heard.Clear();
        return said;
    };
    QTest::keyClick(spin_, Qt::Key_Down);
    EXPECT_EQ(told(), QStringList{"0.438 = 0.438 m"});
    for (int k = 0; k < 5; ++k) QTest::keyClick(spin_, Qt::Key_Up);  // 0.443 … 0.458, then 0.46, the limit
    EXPECT_EQ(told(), (QStringList{"0.443 = 0.443 m", "0.448 = 0.448 m", "0.453 = 0.453 m", "0.458 = 0.458 m",
                                   "0.460 = 0.460 m"}));
    QTest::keyClick(spin_, Qt::Key_Up);
    EXPECT_TRUE(told().isEmpty()) << "at the limit";
    spin_->selectAll();
    TypeText(spin_, QStringLiteral("0.25"));
    EXPECT_TRUE(told().isEmpty()) << "typing is echoed by the screen reader itself";
    QTest::keyClick(spin_, Qt::Key_Return);
    EXPECT_EQ(told(), QStringList{"0.250 = 0.250 m"});
    spin_->onInit = [](QWidget*, std::int32_t, std::int32_t, long double& v) { v = 0.125L; };
    spin_->InitOne();
    EXPECT_EQ(told(), QStringList{"0.125 = 0.125 m"});
}

// A cell's editor is named, filled and its text selected before the table
// shows and focuses it, and it is closed after it has lost the focus: a
// screen reader hears of it only while it has the focus (an event whose
// object has no valid interface goes nowhere), and then it tells its place,
// its text and its number.
TEST_F(AccessibleFieldsTest, ACellEditorIsHeardOnlyWhileItHasTheFocus) {
    const QString place = QStringLiteral("Точка 2: вылет, строка 3, стрела 20.00 м");
    for (const auto& [text, number] : {std::pair{QStringLiteral("  8.00"), 8.0}, {QString(), std::nan("")}}) {
        SCOPED_TRACE(text.toStdString());
        auto* cell = new TCellEdit(window_.get());
        const QAccessibleTextInsertEvent filled(cell, 0, text);
        const auto heard = [&filled] { return filled.accessibleInterface() != nullptr; };
        cell->setAccessibleName(place);
        cell->setText(text);
        cell->selectAll();
        window_->layout()->addWidget(cell);
        EXPECT_FALSE(heard()) << "made, not yet shown";
        cell->show();
        EXPECT_FALSE(heard()) << "shown, not yet focused";
        cell->setFocus();
        ASSERT_TRUE(WaitFor([&] { return cell->hasFocus(); }, 1000));
        ASSERT_TRUE(heard());
        QAccessibleInterface& told = *filled.accessibleInterface();
        EXPECT_EQ(told.text(QAccessible::Name), place);
        EXPECT_EQ(told.text(QAccessible::Value), text);
        const double value = told.valueInterface()->currentValue().toDouble();
        EXPECT_TRUE(std::isnan(number) ? std::isnan(value) : value == number);
        plain_->setFocus();
        ASSERT_TRUE(WaitFor([&] { return !cell->hasFocus(); }, 1000));
        EXPECT_FALSE(heard()) << "closing";
        delete cell;
    }
}

// A live display with the focus: read as it gets it, then a new value at
// most every few seconds and only past its last digit; a reading lost or
// back at once. Without the focus every change is told, for no screen reader
// speaks it then.
TEST_F(AccessibleFieldsTest, AFocusedLiveDisplayIsRetoldOnlyEveryFewSecondsAndPastItsLastDigit) {
    auto* display = new TExtText(window_.get());
    display->SetValueFormat(QStringLiteral("#####0.00 V"));
    display->SetAutoQuery(true);
    window_->layout()->addWidget(display);
    display->show();
    bool current = true;
    TExtText::SetLiveValuesCurrent([&current] { return current; });
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    TExtText::InstallClock([&now] { return now; });
    AccessibilityEvents heard;
    const auto toldValues = [&] {
        const auto told = heard.Of(display, QAccessible::ValueChanged);
        heard.Clear();
        return told.size();
    };

    for (const long double v : {1.0L, 1.5L, 2.0L}) display->SetValue(v);
    EXPECT_EQ(toldValues(), 3u) << "unfocused";

    display->setFocus();
    ASSERT_TRUE(display->hasFocus());
    const struct {
        std::chrono::seconds later;
        long double value;
        std::size_t told;
    } steps[] = {
        {1s, 2.5L, 0},   // too soon after the focus
        {3s, 3.0L, 0},   // still within five seconds
        {5s, 3.05L, 1},  // five seconds on, a volt from what was heard
        {6s, 3.5L, 0},   // a second after that
        {11s, 3.51L, 1},  // five on: moved by half a volt since
        {17s, 3.52L, 0},  // five on, but by its last digit alone
        {17s, 3.505L, 0},
    };
    const auto focused = now;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.later.count());
        now = focused + s.later;
        display->SetValue(s.value);
        EXPECT_EQ(toldValues(), s.told);
    }
    current = false;
    display->ShowValue();
    EXPECT_EQ(toldValues(), 1u) << "н/д";
    current = true;
    display->ShowValue();
    EXPECT_EQ(toldValues(), 1u) << "a reading again";
    TExtText::SetLiveValuesCurrent(nullptr);
}

}  // namespace
}  // namespace kbln::test
