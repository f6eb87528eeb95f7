// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three calibration windows of boom length, boom angle and azimuth share
// this one window. At each of three calibration points the engineer brings
// the crane there, watches the live sensor voltage and records it; the live
// measurement then runs the three-point curve through the recorded voltages
// and the points' reference values. A window closes only when its three
// voltages rise or fall strictly from point 1 to point 3. What differs
// between the three is their definition below.

#include <QLabel>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "measure/CraneState.h"
#include "settings/Layout.h"
#include "windows/CraneChanges.h"
#include "windows/Bindings.h"
#include "windows/CalibrationPictures.h"
#include "windows/EditHistory.h"
#include "windows/LiveSampler.h"
#include "windows/TopWindow.h"

namespace kbln {

// Where the reference values of the points come from.
enum class ReferencePoints {
    Shown,   // the geometry window's calibration points, shown in Y1..Y3
    Edited,  // entered here, in y1..y3
};

// What a recording does to the voltage edit's colour beyond what a write does.
enum class RecordedColour {
    AsWritten,  // lime only when the value was written
    AquaAlways,
};

struct ThreePointDefinition {
    const char* caption;
    long double CraneState::*volts;     // the live sensor voltage, shown in ExtText1
    long double CraneState::*measured;  // Y; nullptr: the azimuth through the window's own edits,
                                        // which needs edited references
    const char* measuredLabel;          // Y's label, UTF-8
    const char* format;                 // of Y and of the references
    ReferencePoints references;
    Field firstReference;               // point 1's reference; points 2 and 3 follow 3 and 6 bytes on
    std::uint16_t voltageBase;          // point 1's voltage; points 2 and 3 follow 3 and 6 bytes on
    std::array<long double, 3> voltageMax;
    SettingsAddr::ToleranceChannel tolerances;  // the sensor's permitted signal, as the sensors window sets it
    const char* confirmation;           // asked before each recording, UTF-8
    RecordedColour recordedColour;
    bool placesItself;                  // centres itself when shown; else the main window places it
    const CalibrationDrawing* picture;  // nullptr: no picture
    std::optional<CraneChange> closedBy{};  // the change of the crane that takes the sensor away
};

class TThreePointForm : public TopWindow {
public:
    explicit TThreePointForm(const ThreePointDefinition& definition, QWidget* parent = nullptr);
    void ShowImage() override;
    // Follows the change notice: what another window changed of the crane.
    void FollowCraneChange(CraneChange change);

    // The window's bindings: the shown references (empty when they are
    // edited), the voltage edits and the edited references (empty when they
    // are shown).
    std::span<const DisplayBinding<TThreePointForm>> ShownReferenceBindings() const;
    std::span<const EditBinding<TThreePointForm>> VoltageBindings() const { return voltages_; }
    std::span<const EditBinding<TThreePointForm>> EditedReferenceBindings() const;

    // "ЗАПИСАТЬ !" under point 0, 1 or 2: after the confirmation, the mean
    // of the next few measurements of the voltage goes into the point's
    // voltage edit, when they were all answered and steady. A voltage outside
    // the sensor's tolerances, or one that shows as another point's, asks once
    // more, with the figures.
    void Record(int point);
    bool Recording() const { return sampler_->Sampling(); }
    // "Отменить" and Ctrl+Z: the voltages and references back, step by step,
    // to what the window showed when it was opened.
    EditHistory& History() const { return *history_; }
    // The voltage of point 2 lies strictly between those of points 1 and 3.
    bool VoltagesInOrder() const;

    // Handlers named in the bindings.
    void QueryVoltage(long double& value);
    void VoltageWritten(TSpinExtEdit& edit);

    TExtText* ExtText1;  // the live sensor voltage
    TExtText* Y;         // the live measured value, set by ExtText1's query
    TExtText *Y1 = nullptr, *Y2 = nullptr, *Y3 = nullptr;          // shown references
    TSpinExtEdit *y1 = nullptr, *y2 = nullptr, *y3 = nullptr;      // edited references
    TSpinExtEdit *X1, *X2, *X3;                                    // the recorded voltages
    QPushButton *Button1, *Button2, *Button3;                      // "ЗАПИСАТЬ !" under points 1, 2, 3
    QPushButton* Button4;                                          // "ЗАКРЫТЬ"
    QLabel* Label1;  // "Текущее напряжение датчика:"
    QLabel* Label2;  // Y's label
    QLabel* Label3;  // "Точки юстировки:"
    QLabel* Label4;  // "Записано Вольт:"
    CalibrationPicture* Image1 = nullptr;

protected:
    void Shown() override;
    // The acceptance check, whoever asks the window to close.
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool ReferencesEdited() const { return definition_.references == ReferencePoints::Edited; }
    void MakeBindings();
    void MakeControls();
    void LayOut();
    long double AzimuthOverTheEdits(long double volts) const;
    void Sampled(int point, const LiveSample& sample);
    void EndSampling();
    QString DoubtsAbout(int point, long double volts) const;
    QString ReferenceText(int point) const;

    const ThreePointDefinition& definition_;
    DisplayBinding<TThreePointForm> live_[2]{};
    DisplayBinding<TThreePointForm> shownReferences_[3]{};
    EditBinding<TThreePointForm> voltages_[3]{};
    EditBinding<TThreePointForm> editedReferences_[3]{};
    EditHistory* history_ = nullptr;
    LiveSampler* sampler_;
};

}  // namespace kbln
