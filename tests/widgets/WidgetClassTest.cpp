// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGroupBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"

namespace kbln {
namespace {

// A window's own kind of edit field, derived from the spin edit.
class TGaugeEdit : public TSpinExtEdit {
public:
    using TSpinExtEdit::TSpinExtEdit;
};

// A window with widgets of every class, some inside a group made before
// them, and one in a window of its own that the window merely owns.
class WidgetClassTest : public testing::Test {
protected:
    // The nesting sets creation order apart from tree order. A walk of the object tree goes
    // through the group first and meets spin2 before spin1, while spin1 was created earlier, so
    // the expected lists hold only if creation order is followed.
    void SetUp() override {
        auto* group = new QGroupBox(&window);
        Name(new TSpinExtEdit(&window), "spin1");
        Name(new TExtEdit(group), "edit1");
        Name(new TSpinExtEdit(group), "spin2");
        Name(new TExtText(group), "text1");
        Name(new TGaugeEdit(&window), "gauge");
        Name(new TExtEdit(&window), "edit2");
        Name(new TExtText(&window), "text2");
        auto* dialog = new QWidget(&window, Qt::Window);
        Name(new TSpinExtEdit(dialog), "dialog spin");
        window.show();
    }

    template <class W>
    void Name(W* widget, std::string name) {
        widget->setObjectName(QString::fromStdString(name));
        // Each widget starts disabled, so one found enabled later shows that InitAll reached it.
        widget->setEnabled(false);
        // The name is captured by copy because the callback runs long after this call has
        // returned. The 0.5 gives the widget a value other than zero, which a later reset can be
        // told from.
        auto record = [this, name](QWidget*, std::int32_t, std::int32_t, long double& v) {
            visited.push_back(name);
            v = 0.5L;
        };
        // Texts take the callback as onQuery, edits as onInit. The untaken branch is discarded at
        // compile time, so W needs only one of the two members; TGaugeEdit goes the edit way.
        if constexpr (std::is_base_of_v<TExtText, W>)
            widget->onQuery = record;
        else
            widget->onInit = record;
    }

    QWidget window;
    std::vector<std::string> visited;
};

using Names = std::vector<std::string>;

// The gauge and the dialog's spin edit appear in no list: a derived class does not count as its
// base, and another window's widgets are left alone even when this window owns it.
TEST_F(WidgetClassTest, EachClassInitialisesExactlyItsOwnWidgetsInCreationOrder) {
    TSpinExtEdit::InitAll(window);
    EXPECT_EQ(visited, (Names{"spin1", "spin2"}));
    visited.clear();
    TExtEdit::InitAll(window);
    EXPECT_EQ(visited, (Names{"edit1", "edit2"}));
    visited.clear();
    TExtText::InitAll(window);
    EXPECT_EQ(visited, (Names{"text1", "text2"}));
}

Names EnabledOnes(QWidget& window) {
    Names enabled;
    // The search also goes into the group and the dialog, both unnamed and so skipped themselves.
    // Sorting afterwards frees the comparison from tree order.
    for (auto* widget : window.findChildren<QWidget*>())
        if (!widget->objectName().isEmpty() && widget->isEnabled()) enabled.push_back(widget->objectName().toStdString());
    std::sort(enabled.begin(), enabled.end());
    return enabled;
}

TEST_F(WidgetClassTest, PassAllTouchesOnlyItsOwnClass) {
    TSpinExtEdit::InitAll(window);
    TExtEdit::InitAll(window);
    TExtText::InitAll(window);
    ASSERT_EQ(EnabledOnes(window), (Names{"edit1", "edit2", "spin1", "spin2", "text1", "text2"}));
    TExtEdit::PassAll(window);
    EXPECT_EQ(EnabledOnes(window), (Names{"spin1", "spin2", "text1", "text2"}));
    TExtText::PassAll(window);
    EXPECT_EQ(EnabledOnes(window), (Names{"spin1", "spin2"}));
    for (auto* text : window.findChildren<TExtText*>()) EXPECT_EQ(text->Value(), 0.0L);
    TSpinExtEdit::PassAll(window);
    EXPECT_EQ(EnabledOnes(window), Names{});
}

TEST(WidgetClass, EditInitAllOnAWindowOfSpinEditsDoesNothing) {
    QWidget window;
    auto* spin = new TSpinExtEdit(&window);
    bool initialised = false;
    spin->onInit = [&](QWidget*, std::int32_t, std::int32_t, long double&) { initialised = true; };
    spin->setEnabled(false);
    TExtEdit::InitAll(window);
    TExtEdit::PassAll(window);
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(spin->isEnabled());
}

}  // namespace
}  // namespace kbln
