#include "windows/MaxVes_.h"

namespace kbln {

TMaxVes_Form::TMaxVes_Form(QWidget* parent) : TopWindow(QStringLiteral("Грузоподъемность"), parent) {}

void TMaxVes_Form::RefreshCapacityGrid() {}

}  // namespace kbln
