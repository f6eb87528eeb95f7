// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtEdit.h"

#include <QTest>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/SpinButton.h"

namespace kbln {
namespace {

using test::Change;
using test::ChangeLog;
using test::TypeText;

// Checks the edit field that carries a spin button and moves its value by a fixed step. Steps come
// from direct calls, from the Up and Down keys and from presses on the button's halves, and are
// held to the same limits and change reports as other sets. Text that was typed but not yet
// applied is taken over before a step. The last tests check where the button sits and that the
// text keeps clear of it.
class SpinExtEditTest : public testing::Test {
protected:
    void SetUp() override {
        spin->onChangeValue = log.Recorder();
        window.resize(300, 100);
        window.show();
    }

    // These points are in the button's own coordinates, so the clicks have to be sent to the
    // button and not to the field.
    QPoint UpperHalf() const { return spin->SpinButton()->UpRect().center(); }
    QPoint LowerHalf() const { return spin->SpinButton()->DownRect().center(); }

    QWidget window;
    TSpinExtEdit* spin = new TSpinExtEdit(&window);
    ChangeLog log;
};

TEST_F(SpinExtEditTest, StepsByValueStepWithinTheLimits) {
    EXPECT_EQ(spin->ValueStep(), 0.1L);
    for (int i = 0; i < 12; ++i) spin->StepUp();
    EXPECT_EQ(spin->Value(), 1.0L);
    EXPECT_EQ(log.changes.size(), 10u);  // the last two steps met the limit
    spin->SetValueStep(0.25L);
    // The new step counts from the value held at the limit: 1 - 0.25 = 0.75.
    spin->StepDown();
    EXPECT_EQ(spin->Value(), 0.75L);
    EXPECT_EQ(log.changes.back(), (Change{spin, 1, 0.75L}));
}

// The keyboard does what the arrows do: Up and Down step, from typed text too.
TEST_F(SpinExtEditTest, UpAndDownKeysStepAsTheArrowsDo) {
    spin->SetValueStep(0.25L);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 0.5L);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 0.25L);
    QTest::keyClick(spin, Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(spin->Value(), 0.0L);
    spin->selectAll();
    TypeText(spin, "0.5");
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 0.75L);
    // Four key steps give four changes. The last key gives two: the typed 0.5 is applied first,
    // then stepped to 0.75.
    EXPECT_EQ(log.changes.size(), 6u);
}

TEST_F(SpinExtEditTest, StepsBackToExactlyZero) {
    for (int i = 0; i < 7; ++i) spin->StepUp();
    for (int i = 0; i < 7; ++i) spin->StepDown();
    // 0.1 has no exact binary form, so seven steps up and seven down can leave a tiny remainder.
    // The field turns such tiny values into zero, which makes the exact comparison hold.
    EXPECT_EQ(spin->Value(), 0.0L);
    EXPECT_EQ(spin->text(), " 0.00");
}

TEST_F(SpinExtEditTest, StepAfterTypingStepsFromTheTypedValue) {
    spin->SetValue(0.2L);
    spin->selectAll();
    TypeText(spin, "0.5");
    spin->StepUp();
    // Computed with the same long double addition as the step, so that the exact comparison does
    // not depend on how 0.6 would be rounded.
    const long double stepped = 0.5L + 0.1L;
    EXPECT_EQ(spin->Value(), stepped);
    EXPECT_EQ(log.changes, (std::vector<Change>{{spin, 0, 0.2L}, {spin, 0.2L, 0.5L}, {spin, 0.5L, stepped}}));
    // Text put in by the program is not typing: the step goes from the value.
    spin->setText(" 0.9");
    // setText clears the modified mark, so the 0.9 on screen is ignored and the step starts from
    // the stored value.
    spin->StepDown();
    EXPECT_EQ(spin->Value(), stepped - 0.1L);
}

TEST_F(SpinExtEditTest, PressOnAHalfStepsAndFocusesTheField) {
    auto* other = new QLineEdit(&window);
    other->move(0, 50);
    other->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so finding it on the field afterwards shows that the press moved
    // it there.
    other->setFocus();
    QTest::mouseClick(spin->SpinButton(), Qt::LeftButton, {}, UpperHalf());
    EXPECT_TRUE(spin->hasFocus());
    EXPECT_EQ(spin->Value(), 0.1L);
    QTest::mouseClick(spin->SpinButton(), Qt::LeftButton, {}, LowerHalf());
    QTest::mouseClick(spin->SpinButton(), Qt::LeftButton, {}, LowerHalf());
    // Two presses on the lower half lead from 0.1 through 0 to -0.1, which the default minimum of
    // -1 allows.
    EXPECT_EQ(spin->Value(), -0.1L);
}

TEST_F(SpinExtEditTest, DisabledFieldDoesNotStep) {
    // PassOne disables the field, and in Qt a disabled parent disables its children, so the button
    // gets no clicks.
    spin->PassOne();
    QTest::mouseClick(spin->SpinButton(), Qt::LeftButton, {}, UpperHalf());
    EXPECT_EQ(spin->Value(), 0.0L);
    EXPECT_TRUE(log.changes.empty());
}

// The button sits at the right end inside the frame, as tall as the inside.
void ExpectButtonAtRightEnd(const TSpinExtEdit& spin) {
    const QRect button = spin.SpinButton()->geometry();
    // The button's geometry is given relative to the field, so it can be compared with the field's
    // own rectangle, here without its one-pixel frame.
    const QRect insideFrame = spin.rect().adjusted(1, 1, -1, -1);
    EXPECT_TRUE(insideFrame.contains(button)) << button.x() << "," << button.y() << " " << button.width()
                                              << "x" << button.height();
    EXPECT_GE(button.width(), TSpinButton::kMinimumWidth);
    // The button grows with the field: a height of 60 asks for at least (60 - 3) / 2 = 28 pixels,
    // while a low field falls back on the minimum width.
    EXPECT_GE(button.width(), (spin.height() - 3) / 2);
    // right() of a QRect is its last column, so a button touching the field's edge would give 0
    // here.
    EXPECT_LE(spin.width() - 1 - button.right(), 3);
    EXPECT_GE(button.height(), spin.height() - 6);
}

TEST_F(SpinExtEditTest, ButtonFollowsTheField) {
    ExpectButtonAtRightEnd(*spin);
    spin->setGeometry(10, 10, 200, 60);
    ExpectButtonAtRightEnd(*spin);
    EXPECT_EQ(spin->font().pointSize(), 40);
    EXPECT_GE(spin->SpinButton()->width(), 28);
}

// A spin edit that lets the test see where its text cursor is drawn.
struct CursorProbe : TSpinExtEdit {
    using TSpinExtEdit::TSpinExtEdit;
    using TSpinExtEdit::cursorRect;
};

TEST(SpinExtEditText, KeepsClearOfTheButton) {
    CursorProbe spin;
    spin.show();
    // Forty digits are meant to be wider than the field, so that the text has to scroll and the
    // cursor at its end is pushed against the right margin.
    spin.setText(QString(40, QChar('8')));
    spin.setCursorPosition(40);
    spin.grab();  // the text scrolls to the cursor when drawn
    EXPECT_LT(spin.cursorRect().center().x(), spin.SpinButton()->geometry().left());
}

}  // namespace
}  // namespace kbln
