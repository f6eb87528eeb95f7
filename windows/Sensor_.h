#pragma once
// The sensors window: supply voltage, the permitted range of each analogue
// channel, the recorder's averaging and the load measuring method, with the
// live signal of each channel and the state of the one-shot command inputs.

#include "windows/TopWindow.h"

namespace kbln {

// The five analogue channels, in the order their tolerances are stored.
enum class SensorRow { Load, Length, Angle, Azimuth, Rod };

class TSens_Form : public TopWindow {
public:
    explicit TSens_Form(QWidget* parent = nullptr);

    // Re-initialises one row: its live display and its two tolerance edits.
    void InitRow(SensorRow row);
    // Enables the row's label ("Длина стрелы:", "Азимут:", "Давление в штоке:").
    void EnableRowLabel(SensorRow row);
};

}  // namespace kbln
