#pragma once
// The load capacity table window: the crane's load chart as an editable grid
// of up to a hundred rows, with a free text above it.

#include "windows/TopWindow.h"

namespace kbln {

class TMaxVes_Form : public TopWindow {
public:
    explicit TMaxVes_Form(QWidget* parent = nullptr);

    // Fills the text and the grid from the settings image.
    void RefreshCapacityGrid();
};

}  // namespace kbln
