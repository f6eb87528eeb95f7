// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Forms.h"


#include <memory>
#include <vector>

#include "windows/CraneChanges.h"
#include "windows/Find_.h"
#include "windows/Info_.h"
#include "windows/Progress_.h"
#include "windows/About_.h"
#include "windows/Archive_.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Gist_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/MaxVesView_.h"
#include "windows/MaxVes_.h"
#include "windows/OP_Name_.h"
#include "windows/Sensor_.h"
#include "windows/Test_.h"
#include "windows/Unit1.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln {

namespace {

// Keeps the program's windows in two static places: a list that owns them in order of creation,
// and a Forms struct of plain pointers through which they find each other. CreateForms fills both
// and then connects the windows that follow crane changes. It must run once before the pointers
// are used, and DestroyForms empties both.
Forms& Instance() {
    static Forms forms;
    return forms;
}

std::vector<std::unique_ptr<QWidget>>& Owned() {
    static std::vector<std::unique_ptr<QWidget>> owned;
    return owned;
}

template <typename Window>
void Make(Window*& slot) {
    // The slot is set only after the constructor returns, so a window under construction finds its
    // own pointer and those of later windows still null.
    auto window = std::make_unique<Window>();
    slot = window.get();
    Owned().push_back(std::move(window));
}

// A window that follows the change notice, in its own FollowCraneChange.
template <typename Window>
void Follow(Window* window) {
    // The window is also the connection's context, so Qt drops the connection when the window is
    // destroyed.
    QObject::connect(&TheCraneChanges(), &CraneChanges::Changed, window,
                     [window](CraneChange change) { window->FollowCraneChange(change); });
}

// In the order the windows react to a change: the main window's buttons
// first, then the capacity table, the calibration windows, the sensors, the
// weight and the radius windows.
void ConnectFollowers(const Forms& f) {
    // Qt calls slots in the order they were connected, so these lines set the order of reaction.
    Follow(f.Form1);
    Follow(f.MaxVes_Form);
    Follow(f.Just_Dlina_Form);
    Follow(f.Just_Ugol_Form);
    Follow(f.Just_Azimut_Form);
    Follow(f.Sens_Form);
    Follow(f.Ves_Form);
    Follow(f.Vylet_Form);
}

}  // namespace

const Forms& TheForms() { return Instance(); }

std::vector<QWidget*> AllForms() {
    std::vector<QWidget*> windows;
    for (const auto& window : Owned()) windows.push_back(window.get());
    return windows;
}

void CreateForms() {
    Forms& f = Instance();
    Make(f.Form1);
    Make(f.Progress_Form);
    Make(f.Geometry_Form);
    Make(f.Sens_Form);
    Make(f.MaxVes_Form);
    Make(f.Gidro_Form);
    Make(f.Just_Azimut_Form);
    Make(f.Just_Dlina_Form);
    Make(f.Just_Ugol_Form);
    Make(f.Ves_Form);
    Make(f.Vylet_Form);
    Make(f.Info_Form);
    Make(f.Test_Form);
    Make(f.Gist_Form);
    Make(f.About_Form);
    Make(f.MaxVesView_Form);
    Make(f.OP_Name_Form);
    Make(f.Find_Form);
    Make(f.Archive_Form);
    // Comes last because each follower's pointer must be set before it is connected.
    ConnectFollowers(f);
}

void ShowNewImage() {
    // Hidden windows are skipped, as are those not derived from TopWindow.
    for (const auto& window : Owned())
        if (auto* top = dynamic_cast<TopWindow*>(window.get()); top && top->isVisible()) top->ShowImage();
}

void DestroyForms() {
    // Popping from the back fixes the reverse order, which the vector's own clearing does not
    // promise.
    auto& owned = Owned();
    while (!owned.empty()) owned.pop_back();
    // Sets the pointers back to null, so none is left pointing at a deleted window.
    Instance() = Forms{};
}

}  // namespace kbln
