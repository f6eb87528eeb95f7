// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's eighteen windows, created once at start-up in their order and
// kept until the end. A window opens, places or asks another through here
// (by a method named for what it does); what one changes of the crane, the
// others learn from the change notice (CraneChanges.h), connected here.

#include <vector>

class QWidget;

namespace kbln {

class TForm1;
class TProgress_Form;
class TGeometry_Form;
class TSens_Form;
class TMaxVes_Form;
class TGidro_Form;
class TJust_Azimut_Form;
class TJust_Dlina_Form;
class TJust_Ugol_Form;
class TVes_Form;
class TVylet_Form;
class TInfo_Form;
class TTest_Form;
class TGist_Form;
class TAbout_Form;
class TMaxVesView_Form;
class TOP_Name_Form;
class TFind_Form;
class TArchive_Form;

struct Forms {
    TForm1* Form1 = nullptr;
    TProgress_Form* Progress_Form = nullptr;
    TGeometry_Form* Geometry_Form = nullptr;
    TSens_Form* Sens_Form = nullptr;
    TMaxVes_Form* MaxVes_Form = nullptr;
    TGidro_Form* Gidro_Form = nullptr;
    TJust_Azimut_Form* Just_Azimut_Form = nullptr;
    TJust_Dlina_Form* Just_Dlina_Form = nullptr;
    TJust_Ugol_Form* Just_Ugol_Form = nullptr;
    TVes_Form* Ves_Form = nullptr;
    TVylet_Form* Vylet_Form = nullptr;
    TInfo_Form* Info_Form = nullptr;
    TTest_Form* Test_Form = nullptr;
    TGist_Form* Gist_Form = nullptr;
    TAbout_Form* About_Form = nullptr;
    TMaxVesView_Form* MaxVesView_Form = nullptr;
    TOP_Name_Form* OP_Name_Form = nullptr;
    TFind_Form* Find_Form = nullptr;
    TArchive_Form* Archive_Form = nullptr;  // the crane's archive
};

const Forms& TheForms();
// Every window, in the program's order of creation.
std::vector<QWidget*> AllForms();
// Creates the windows in the program's order; none is shown yet.
void CreateForms();
// Deletes them, last made first (the end of the program, or of a test).
void DestroyForms();
// After the settings image was replaced (a file, the recorder's area, an
// erase): each open window shows the new image, in the program's order.
void ShowNewImage();

}  // namespace kbln
