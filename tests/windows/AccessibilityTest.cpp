// SPDX-License-Identifier: GPL-3.0-or-later
// Covers every window that windows/Forms.cpp creates (windows/Unit1.cpp and each
// windows/*_.cpp window), and windows/Test_.cpp's value displays in particular.
// Every control of every window is found by its definition name and heard by
// a human one: screen readers and GUI automation depend on it.

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QMap>
#include <QSet>

#include <functional>
#include <vector>

#include "tests/windows/ProgramFixture.h"
#include "windows/About_.h"
#include "windows/Find_.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Gist_.h"
#include "windows/Info_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/MaxVesView_.h"
#include "windows/MaxVes_.h"
#include "windows/OP_Name_.h"
#include "windows/Progress_.h"
#include "windows/Sensor_.h"
#include "windows/Test_.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"
#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"

namespace kbln::test {
namespace {

using AccessibilityTest = ProgramFixture;

bool IsControl(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractItemView*>(&w) ||
           qobject_cast<const QProgressBar*>(&w) || qobject_cast<const QGroupBox*>(&w) ||
           qobject_cast<const TExtText*>(&w);
}

// Parts of a control that Qt makes for it (a table's cell editor and scroll
// bars, a spin edit's own buttons, the menu bar's overflow button) are the
// control's, not the window's.
bool MadeByQt(const QWidget& w, const QWidget& window) {
    if (w.objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QLineEdit*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const TExtEdit*>(p))
            return true;
    return qobject_cast<const QAbstractSlider*>(&w) != nullptr;
}

// What a screen reader says for a control: its caption label (the
// labelled-by relation), then its own name.
QString Heard(QAccessibleInterface& accessible) {
    QStringList said;
    for (const auto& [label, relation] : accessible.relations(QAccessible::Label))
        said << label->text(QAccessible::Name);
    said << accessible.text(QAccessible::Name);
    return said.join(' ').simplified();
}

void WalkAccessible(QAccessibleInterface* node, const std::function<void(QAccessibleInterface&)>& visit) {
    if (!node) return;
    visit(*node);
    for (int i = 0; i < node->childCount(); ++i) WalkAccessible(node->child(i), visit);
}

TEST_F(AccessibilityTest, EveryControlHasItsDefinitionNameAndAHumanName) {
    int controls = 0;
    for (QWidget* window : AllForms()) {
        QStringList names;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!IsControl(*w) || MadeByQt(*w, *window)) continue;
            ++controls;
            SCOPED_TRACE(testing::Message() << window->windowTitle().toStdString() << ": "
                                            << w->metaObject()->className() << " "
                                            << w->objectName().toStdString());
            EXPECT_FALSE(w->objectName().isEmpty());
            EXPECT_NE(w->accessibleDescription(), w->objectName()) << "a screen reader would read the definition name";
            EXPECT_FALSE(w->accessibleName().isEmpty());
            EXPECT_FALSE(names.contains(w->objectName())) << "two controls of one window share a name";
            names << w->objectName();
        }
    }
    EXPECT_GT(controls, 30);
}

// A screen reader reads the description aloud: never a definition name there,
// anywhere in the accessibility tree of any window.
TEST_F(AccessibilityTest, NoAccessibleDescriptionIsADefinitionName) {
    for (QWidget* window : AllForms()) {
        QSet<QString> definitionNames;
        for (const QObject* o : window->findChildren<QObject*>())
            if (!o->objectName().isEmpty()) definitionNames.insert(o->objectName());
        WalkAccessible(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface& node) {
            const QString description = node.text(QAccessible::Description);
            EXPECT_FALSE(definitionNames.contains(description))
                << window->windowTitle().toStdString() << ": " << description.toStdString();
        });
    }
}

// Automation finds a control by its human name and a listener tells controls
// apart by what is said: within a window no two controls sound alike.
TEST_F(AccessibilityTest, WhatIsHeardOfEachControlIsUniqueWithinItsWindow) {
    for (QWidget* window : AllForms()) {
        QMap<QString, QString> heardOf;  // what is said -> the definition name
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!IsControl(*w) || MadeByQt(*w, *window)) continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(accessible, nullptr);
            const QString heard = Heard(*accessible);
            EXPECT_FALSE(heardOf.contains(heard))
                << window->windowTitle().toStdString() << ": \"" << heard.toStdString() << "\" is said of both "
                << heardOf.value(heard).toStdString() << " and " << w->objectName().toStdString();
            heardOf.insert(heard, w->objectName());
        }
    }
}

// A value display tells what it shows, with its unit, and its caption label
// is tied to it: a screen reader says "Вылет стрелы: 24.53 м", and "н/д" while
// the live values are not current.
TEST_F(AccessibilityTest, TheCalibrationCheckSaysEachCaptionWithTheValueShown) {
    TheCraneState().Radius = 24.53L;
    TheCraneState().Stale = false;
    TTest_Form& check = *TheForms().Test_Form;
    check.show();
    const auto heard = [&check] { return Heard(*QAccessible::queryAccessibleInterface(check.ExtText3)); };
    EXPECT_TRUE(RunUntil([&] { return heard() == QStringLiteral("Вылет стрелы: 24.53 м"); })) << heard().toStdString();
    TheCraneState().Stale = true;
    EXPECT_TRUE(RunUntil([&] { return heard() == QStringLiteral("Вылет стрелы: н/д"); })) << heard().toStdString();
    for (TExtText* display : check.findChildren<TExtText*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(display);
        EXPECT_EQ(accessible->relations(QAccessible::Label).size(), 1) << display->objectName().toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), display->text().trimmed());
    }
}

// Whatever window a display stands in, its name holds the text it shows.
TEST_F(AccessibilityTest, EveryValueDisplayIsHeardWithTheTextItShows) {
    int displays = 0;
    for (QWidget* window : AllForms()) {
        for (TExtText* display : window->findChildren<TExtText*>()) {
            ++displays;
            const QString name = QAccessible::queryAccessibleInterface(display)->text(QAccessible::Name);
            EXPECT_TRUE(name.endsWith(display->text().trimmed()))
                << window->windowTitle().toStdString() << " " << display->objectName().toStdString() << ": "
                << name.toStdString();
        }
    }
    EXPECT_GT(displays, 20);
}

}  // namespace
}  // namespace kbln::test
