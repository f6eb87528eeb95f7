#pragma once
// The radius and boom deflection window: there from start-up on, with its
// caption. Its controls come with the calibration windows; until then the
// boom type has nothing to lay out here.

#include "windows/TopWindow.h"

namespace kbln {

class TVylet_Form : public TopWindow {
public:
    explicit TVylet_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Вылет стрелы"), parent) {}

    // Follows the boom type: three deflection columns and the radius correction, or one column.
    void ApplyBoomTypeLayout() {}
};

}  // namespace kbln
