// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sensors window: supply voltage, the permitted range of each analogue
// channel, the recorder's averaging and the load measuring method, with the
// live signal of each channel and the state of the one-shot command inputs.

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <optional>
#include <span>

#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"
#include "windows/Bindings.h"
#include "windows/CraneChanges.h"
#include "windows/TopWindow.h"

namespace kbln {

// The five analogue channels, in the order their tolerances are stored.
enum class SensorRow { Load, Length, Angle, Azimuth, Rod };

class TSens_Form : public TopWindow {
public:
    explicit TSens_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // Every bound edit of the window.
    static std::span<const EditBinding<TSens_Form>> Edits();

    // Re-initialises one row: its live display and its two tolerance edits.
    void InitRow(SensorRow row);
    // Enables the row's label ("Длина стрелы:", "Азимут:", "Давление в штоке:").
    void EnableRowLabel(SensorRow row);
    // Follows the change notice: what another window changed of the crane.
    void FollowCraneChange(CraneChange change);

    TSpinExtEdit* SpinExtEdit3;   // supply voltage
    TSpinExtEdit* SpinExtEdit12;  // "Усреднение"
    // Minimum and maximum tolerance of the rows load, length, angle, azimuth, rod pressure.
    TSpinExtEdit *SpinExtEdit1, *SpinExtEdit2, *SpinExtEdit4, *SpinExtEdit5, *SpinExtEdit6, *SpinExtEdit7,
        *SpinExtEdit8, *SpinExtEdit9, *SpinExtEdit10, *SpinExtEdit11;
    // The live signal of each row, in the same order.
    TExtText *ExtText1, *ExtText2, *ExtText3, *ExtText4, *ExtText5;
    QLabel* Label1;  // "Давление в гидроцилиндре:" or "Усилие в канате:"
    QLabel* Label2;  // "Длина стрелы:"
    QLabel* Label3;  // "Угол стрелы:"
    QLabel* Label4;  // "Азимут:"
    QLabel* Label5;  // "Давление в штоке:"
    // One-shot command inputs 1..7: "o" while the input is set, "1" while it is clear.
    QLabel *StaticText1, *StaticText2, *StaticText3, *StaticText4, *StaticText5, *StaticText6, *StaticText7;
    QRadioButton* RadioButton1;  // "Давление в гидроцилиндре"
    QRadioButton* RadioButton2;  // "Усилие в канате"
    QPushButton* Button2;        // "Назначить": names the one-shot inputs
    QPushButton* Button1;        // "ЗАКРЫТЬ"

    // The parts of one row.
    struct RowParts {
        QLabel* label;
        TExtText* display;
        TSpinExtEdit* min;
        TSpinExtEdit* max;
    };
    RowParts Row(SensorRow row) const;

    // Handlers named in the binding tables. The queries of the displays: the
    // load query also sets the one-shot indicators; the length, azimuth and
    // rod queries grey out a row the crane does not use.
    void QueryLoad(long double& value);
    void QueryLength(long double& value);
    void QueryAzimuth(long double& value);
    void QueryRod(long double& value);
    void ShowStoredAveraging(TSpinExtEdit& edit);

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QWidget* BuildSignals();
    QWidget* BuildOneShotInputs();
    QWidget* BuildLoadMethod();

    // The live value of a row in use; a row the crane does not use greys itself out and shows 0.
    long double LiveOrGreyedOut(SensorRow row, bool inUse, long double live);
    // Each channel's state; none while the inputs are no reading.
    void ShowInputs(std::optional<std::uint8_t> inputs);

    void LoadMethodChosen(bool byPressure);
    void LabelLoadRow(bool byPressure);
};

}  // namespace kbln
