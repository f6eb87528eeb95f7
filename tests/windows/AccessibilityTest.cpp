// Every control of every window is found by its definition name and heard by
// a human one: screen readers and GUI automation depend on it.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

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

TEST_F(AccessibilityTest, EveryControlHasItsDefinitionNameAndAHumanName) {
    const Forms& f = TheForms();
    QWidget* windows[] = {f.Form1,           f.Progress_Form,   f.Geometry_Form,    f.Sens_Form,   f.MaxVes_Form,
                          f.Gidro_Form,      f.Just_Azimut_Form, f.Just_Dlina_Form, f.Just_Ugol_Form, f.Ves_Form,
                          f.Vylet_Form,      f.Info_Form,       f.Test_Form,        f.Gist_Form,   f.About_Form,
                          f.MaxVesView_Form, f.OP_Name_Form,    f.Find_Form};
    int controls = 0;
    for (QWidget* window : windows) {
        QStringList names;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!IsControl(*w) || MadeByQt(*w, *window)) continue;
            ++controls;
            SCOPED_TRACE(testing::Message() << window->windowTitle().toStdString() << ": "
                                            << w->metaObject()->className() << " "
                                            << w->objectName().toStdString());
            EXPECT_FALSE(w->objectName().isEmpty());
            EXPECT_EQ(w->accessibleDescription(), w->objectName());
            EXPECT_FALSE(w->accessibleName().isEmpty());
            EXPECT_FALSE(names.contains(w->objectName())) << "two controls of one window share a name";
            names << w->objectName();
        }
    }
    EXPECT_GT(controls, 30);
}

}  // namespace
}  // namespace kbln::test
