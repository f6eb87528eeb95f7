#include "windows/Sensor_.h"

namespace kbln {

TSens_Form::TSens_Form(QWidget* parent) : TopWindow(QStringLiteral("Датчики крана"), parent) {}

void TSens_Form::InitRow(SensorRow) {}

void TSens_Form::EnableRowLabel(SensorRow) {}

}  // namespace kbln
