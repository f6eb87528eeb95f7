// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtEdit.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

#include "WidgetTestSupport.h"
#include "measure/FormatValue.h"

namespace kbln {
namespace {

using test::Change;
using test::ChangeLog;
using test::TypeText;

// A shown window with one edit field whose changes are recorded.
class ExtEditTest : public testing::Test {
protected:
    // Checks an edit field that shows a number through a picture format, keeps it between two
    // limits and reads it back from its own text. The fixture hooks the recorder in before the
    // window is shown, and the window must be visible because a hidden or disabled field reports
    // no change. Values enter by SetValue, Load, InitOne or PassOne, or as typed text that waits
    // for Enter, loss of focus or ApplyText. The tests then compare the stored value, the shown
    // text and the log, whose entries hold the sender, the old value and the new one.
    void SetUp() override {
        edit->onChangeValue = log.Recorder();
        window.resize(300, 100);
        window.show();
    }

    // Selecting everything first makes the typed characters replace the shown text, unit included.
    // The number is only typed here; the caller still has to apply it.
    void Retype(const QString& text) {
        edit->selectAll();
        TypeText(edit, text);
    }

    QWidget window;
    // The window owns the field as its child and deletes it, so it must be declared, and thus
    // built, before the field.
    TExtEdit* edit = new TExtEdit(&window);
    ChangeLog log;
};

TEST(TExtEditDefaults, ShowsZeroInTheDefaultRange) {
    TExtEdit edit;
    // The leading space comes from the field and not from the format, which gives only "0.00".
    EXPECT_EQ(edit.text(), " 0.00");
    EXPECT_EQ(edit.ValueFormat(), "#####0.00");
    EXPECT_EQ(edit.height(), 25);
    EXPECT_EQ(edit.font().pointSize(), 16);
    EXPECT_EQ(edit.ValueMin(), -1.0L);
    EXPECT_EQ(edit.ValueMax(), 1.0L);
    edit.SetValue(5.0L);
    EXPECT_EQ(edit.Value(), 1.0L);
    EXPECT_EQ(edit.text(), " 1.00");
}

TEST(TExtEditDefaults, FontFollowsTheHeight) {
    TExtEdit edit;
    // Qt holds back the resize event of a hidden widget until it is shown, so the font is checked
    // only after show().
    edit.resize(100, 40);
    edit.show();
    // Two thirds of the height, rounded down, fits the numbers: 40 gives 26, and the default
    // height of 25 gives 16.
    EXPECT_EQ(edit.font().pointSize(), 26);
}

TEST(TExtEditDefaults, FormatIsCutTo255Characters) {
    TExtEdit edit;
    // The picture has 3 + 300 = 303 characters, so 48 are cut. The limit counts QString
    // characters, not UTF-8 bytes, of which each of these letters takes two.
    edit.SetValueFormat("#0 " + QString(300, QChar(u'м')));
    EXPECT_EQ(edit.ValueFormat().size(), 255);
    EXPECT_TRUE(edit.text().startsWith(" 0 м"));
}

// One row: the limits to load, the number given to SetValue and the value the field must hold
// afterwards.
struct LimitCase {
    long double min;
    long double max;
    long double set;
    long double stored;
};

TEST(TExtEditLimits, ValueSetterLimitsAndZeroesTinyValues) {
    constexpr long double kInf = std::numeric_limits<long double>::infinity();
    // The switch to zero lies between 1e-11, which is dropped, and 2e-10, which is kept. Zero
    // still has to obey the limits, so with a minimum of 0.000001 a set of 0 stores that minimum.
    // NaN ends at the upper limit, which keeps it out of the stored value.
    const LimitCase cases[] = {
        {-1, 1, 5, 1},
        {-1, 1, -5, -1},
        {-1, 1, 0.25L, 0.25L},
        {-1, 1, 1e-11L, 0},
        {-1, 1, -1e-11L, 0},
        {-1, 1, 2e-10L, 2e-10L},
        {-1, 1, std::numeric_limits<long double>::quiet_NaN(), 1},
        {-1, 1, kInf, 1},
        {-1, 1, -kInf, -1},
        {0.000001L, 100, 0, 0.000001L},
        {2, 1, 0, 2},  // crossed limits: the lower one wins
        {2, 1, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.min) << ".." << static_cast<double>(c.max)
                                        << " set " << static_cast<double>(c.set));
        TExtEdit edit;
        edit.Load({.ValueMin = c.min, .ValueMax = c.max});
        edit.SetValue(c.set);
        EXPECT_EQ(edit.Value(), c.stored);
    }
}

TEST(TExtEditLimits, DefinitionAppliesFormatLimitsThenValue) {
    TExtEdit edit;
    // Applied the other way round the value would meet the default range first.
    edit.Load({.ValueFormat = "#0.0 m", .ValueMin = 10, .ValueMax = 20, .Value = 15});
    // With the value applied first, 15 would be cut to 1 by the default range and then lifted to
    // 10 by the new minimum.
    EXPECT_EQ(edit.Value(), 15.0L);
    EXPECT_EQ(edit.text(), " 15.0 m");
}

TEST_F(ExtEditTest, MovingALimitPastTheValueMovesTheValue) {
    edit->SetValueMin(0.5L);
    EXPECT_EQ(edit->Value(), 0.5L);
    edit->SetValueMax(0.75L);
    EXPECT_EQ(edit->Value(), 0.5L);
    edit->SetValueMax(0.25L);
    EXPECT_EQ(edit->Value(), 0.5L);  // crossed limits: the lower one wins
    // Lowering the minimum uncrosses the limits, so the maximum of 0.25 can now pull the value
    // down from 0.5.
    edit->SetValueMin(-1);
    edit->SetValueMax(0.25L);
    EXPECT_EQ(edit->Value(), 0.25L);
    // Calls that leave the value where it was add no entry, so five limit changes give two.
    EXPECT_EQ(log.changes, (std::vector<Change>{{edit, 0, 0.5L}, {edit, 0.5L, 0.25L}}));
}

TEST_F(ExtEditTest, ChangeFiresOnlyWhenTheShownTextChanges) {
    edit->Load({.ValueFormat = "#0.00", .ValueMax = 10});
    edit->SetValue(2.001L);
    edit->SetValue(2.004L);
    // 2.001 and 2.004 both show as 2.00, so the second is stored without a report. The next entry
    // therefore starts from 2.004, the stored value, and not from the last one reported.
    EXPECT_EQ(edit->Value(), 2.004L);
    edit->SetValue(2.5L);
    edit->SetValue(2.5L);
    edit->SetValue(20);  // limited to 10
    EXPECT_EQ(log.changes, (std::vector<Change>{{edit, 0, 2.001L}, {edit, 2.004L, 2.5L}, {edit, 2.5L, 10}}));
}

TEST_F(ExtEditTest, NoChangeWhileHiddenOrDisabled) {
    window.hide();
    edit->SetValue(0.5L);
    window.show();
    edit->setEnabled(false);
    edit->SetValue(0.75L);
    edit->setEnabled(true);
    EXPECT_TRUE(log.changes.empty());
    // Silence does not mean the set is ignored: the value and the text follow, and the next
    // reported change starts from 0.75.
    EXPECT_EQ(edit->text(), " 0.75");
    edit->SetValue(0.25L);
    EXPECT_EQ(log.changes, (std::vector<Change>{{edit, 0.75L, 0.25L}}));
}

TEST_F(ExtEditTest, InitOneShowsTheSuppliedValueUnlimitedAndSilently) {
    edit->setEnabled(false);
    edit->Load({.QueryCod = 3, .ValueAdr = 12});
    edit->SetValue(0.5L);
    std::vector<std::pair<std::int32_t, std::int32_t>> tags;
    long double seen = 0;
    // The handler gets the current value by reference and overwrites it. The two numbers passed
    // along are the QueryCod and ValueAdr given to Load.
    edit->onInit = [&](QWidget* sender, std::int32_t cod, std::int32_t adr, long double& v) {
        EXPECT_EQ(sender, edit);
        tags.emplace_back(cod, adr);
        seen = v;
        v = 50;
    };
    edit->InitOne();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(tags, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 12}}));
    EXPECT_EQ(seen, 0.5L);
    // 50 lies far above the default maximum of 1: a value supplied by the handler bypasses the
    // limits.
    EXPECT_EQ(edit->Value(), 50.0L);
    EXPECT_EQ(edit->text(), " 50.00");
    EXPECT_TRUE(log.changes.empty());
    // ApplyText reads 50 back from the shown text and sends it through the limits, which gives 1
    // and a reported change from 50.
    edit->ApplyText();  // the next set limits it
    EXPECT_EQ(edit->Value(), 1.0L);
    EXPECT_EQ(log.changes, (std::vector<Change>{{edit, 50, 1}}));
}

TEST_F(ExtEditTest, InitOneWithoutHandlerOnlyEnables) {
    edit->SetValue(0.5L);
    edit->setEnabled(false);
    edit->InitOne();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->Value(), 0.5L);
    EXPECT_EQ(edit->text(), " 0.50");
}

TEST_F(ExtEditTest, PassOneDisablesAndLimitsZeroSilently) {
    edit->Load({.ValueFormat = "#####0.00 V", .ValueMin = 0.000001L, .ValueMax = 30, .Value = 12});
    // Load has just moved the value to 12 on a visible field, so the log is emptied to judge
    // PassOne alone.
    log.changes.clear();
    edit->PassOne();
    EXPECT_FALSE(edit->isEnabled());
    // PassOne sets zero, but zero is below the minimum, so the minimum is stored. Two decimals
    // still show it as 0.00.
    EXPECT_EQ(edit->Value(), 0.000001L);
    EXPECT_EQ(edit->text(), " 0.00 V");
    EXPECT_TRUE(log.changes.empty());
}

TEST_F(ExtEditTest, TypedCommaBecomesAPointAndEnterApplies) {
    edit->Load({.ValueFormat = "#####0.00 V", .ValueMax = 100, .Value = 2.5L});
    EXPECT_EQ(edit->text(), " 2.50 V");
    Retype("3,25");
    // The comma has to be turned into a point while typing, because reading the text skips commas:
    // "3,25" would become 325.
    EXPECT_EQ(edit->text(), "3.25");
    EXPECT_TRUE(edit->isModified());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 3.25L);
    EXPECT_EQ(edit->text(), " 3.25 V");
    // Applying rewrites the text from the value, and the modified mark goes with it, so the field
    // no longer counts as typed in.
    EXPECT_FALSE(edit->isModified());
    Retype("7.5");
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(edit->Value(), 7.5L);
}

TEST_F(ExtEditTest, CyrillicTextAroundTheNumberIsSkipped) {
    edit->Load({.ValueFormat = "#0.0", .ValueMax = 100});
    // The letters and the space before the number are skipped, the typed comma becomes a point,
    // and the space after 12.5 ends the number.
    Retype(QStringLiteral("длина 12,5 м"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 12.5L);
}

TEST_F(ExtEditTest, ArrowAndPageKeysDoNotStep) {
    edit->SetValue(0.5L);
    for (auto key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Escape})
        QTest::keyClick(edit, key);
    // Applying afterwards would bring to light a key that had altered the text without touching
    // the value.
    edit->ApplyText();
    EXPECT_EQ(edit->Value(), 0.5L);
}

struct ApplyCase {
    const char* format;
    long double value;  // before the apply
    const char* text;   // put into the field
    long double applied;
};

TEST_F(ExtEditTest, ApplyTextReadsTheNumberOrRestoresTheValue) {
    // Signs after the first character are skipped, so "1e-3" reads as 1e3. In the last row the
    // minus stands before the literal spaces of the format; the space ends the number after a lone
    // sign, nothing can be read, and the stored -5 is kept.
    const ApplyCase cases[] = {
        {"#####0.00 V", 2.5L, " 1.5 V", 1.5L},
        {"#0.00", 1, "abc12", 12},
        {"#0.00", 1, "1e3", 1000},  // then limited
        {"#0.00", 1, "1e-3", 1000},
        {"#0.00", 1, "3,25", 325},  // a pasted comma is skipped
        {"#0.00", 1, ".", 0},
        {"#0.00", 1, "garbage", 1},
        {"   ##0.00", -5, " -   5.00", -5},  // its own text holds only a lone sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit->Load({.ValueFormat = c.format, .ValueMin = -10000, .ValueMax = 10000, .Value = c.value});
        edit->setText(c.text);
        edit->ApplyText();
        EXPECT_EQ(edit->Value(), c.applied);
        // Whether the text was read or refused, the field ends up showing its value in its own
        // format, so leftovers such as "abc" disappear.
        EXPECT_EQ(edit->text(), ' ' + QString::fromStdString(FormatValue(c.format, c.applied)));
    }
    // The limits come after the exponent is worked out: 1e3 is 1000, then cut to 1.
    edit->Load({.ValueMax = 1});
    edit->setText("1e3");
    edit->ApplyText();
    EXPECT_EQ(edit->Value(), 1.0L);
}

TEST_F(ExtEditTest, UnchangedValueAfterApplyFiresNothing) {
    edit->Load({.ValueFormat = "   ##0.00", .ValueMin = -10, .Value = -5});
    log.changes.clear();
    // The field's own text cannot be read back here, yet applying it must neither lose the -5 nor
    // report a change.
    edit->ApplyText();
    edit->setText("nonsense");
    edit->ApplyText();
    EXPECT_EQ(edit->text(), " -   5.00");
    EXPECT_TRUE(log.changes.empty());
}

TEST_F(ExtEditTest, LosingTheFocusApplies) {
    auto* other = new QLineEdit(&window);
    other->move(0, 50);
    other->show();
    window.activateWindow();
    // Focus is given only inside an active window, so without this wait the focus steps below
    // could fail for reasons outside the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    Retype("0.75");
    other->setFocus();
    EXPECT_EQ(edit->Value(), 0.75L);
    EXPECT_EQ(edit->text(), " 0.75");
    EXPECT_EQ(log.changes, (std::vector<Change>{{edit, 0, 0.75L}}));
}

TEST_F(ExtEditTest, PointShowsWhateverTheLocale) {
    for (const auto language : {QLocale::Russian, QLocale::German}) {
        QLocale::setDefault(QLocale(language));
        edit->SetValue(0.25L);
        EXPECT_EQ(edit->text(), " 0.25");
        // Going back to zero makes the next language format 0.25 afresh instead of meeting a value
        // that is already set.
        edit->SetValue(0);
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace kbln
