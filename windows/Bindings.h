// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machinery under a window's binding tables. A setup or calibration
// window lists its controls in a table: the control, its name in the window
// definition, a human name, the settings field it shows and edits, its
// format, limits and step, and what a change does beyond storing. One call
// makes every control of the table, names it and wires its init and change
// handlers, so the window's file reads like its definition.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "measure/CraneState.h"
#include "settings/AT24WP_Fun.h"
#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"

namespace kbln {

// A control's name from the window definition goes to its objectName, where
// the code and the tests find it; the human name (its label or caption) to
// its accessible name, which screen readers speak and automation finds. The
// definition name never reaches the accessible description: a screen reader
// reads the description aloud, so it stays empty or a short help text.
void NameControl(QWidget& control, const char* name, const QString& humanName);
// A label that shows data (the clock, a notice, an indicator, a count): its
// accessible name follows the text it shows, after its human name.
void NameDataLabel(QLabel& label, const char* name, const QString& humanName);
// A push button with its name and caption.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// A label with its name and text, the caption of `buddy` where it has one.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr);
// A group box with its name and title.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title);
// Lays out the three length points min, mid and max in `group`, one a
// column under its caption ("Мин.", "Сред.", "Макс."), the captions named
// `labelNames`; returns the captions.
std::array<QLabel*, 3> LayOutLengthPoints(QGroupBox& group, const std::array<const char*, 3>& labelNames,
                                          const std::array<QWidget*, 3>& points);
// An edit's background, as the calibration windows mark recorded and refined values.
void PaintBase(QWidget& edit, const QColor& colour);

// How a bound control reads and writes its number: at block base + offset
// (the widget's ValueAdr) of the settings image.
struct Field {
    std::uint16_t base = 0;
    std::uint16_t offset = 0;
    long double (*read)(std::uint16_t address) = nullptr;
    void (*write)(std::uint16_t address, long double value) = nullptr;

    constexpr std::uint16_t Address() const { return static_cast<std::uint16_t>(base + offset); }
};

long double ReadReal24(std::uint16_t address);
void WriteReal24(std::uint16_t address, long double value);
long double ReadNegatedReal24(std::uint16_t address);
void WriteNegatedReal24(std::uint16_t address, long double value);

// A Real24 number; a write marks the settings modified and pending.
constexpr Field Real24At(std::uint16_t base, std::uint16_t offset = 0) {
    return {base, offset, ReadReal24, WriteReal24};
}
// A Real24 number shown and edited with its sign turned.
constexpr Field NegatedReal24At(std::uint16_t base, std::uint16_t offset = 0) {
    return {base, offset, ReadNegatedReal24, WriteNegatedReal24};
}

long double ReadAveragingByte(std::uint16_t address);
void SendAveragingByte(std::uint16_t address, long double value);

// The recorder's averaging byte (0…100). A byte above 100 shows as 5. A
// change keeps the whole part of the value, goes straight into the image
// without marking the settings, and is sent to the recorder at once; a failed
// send passes silently, the byte reaches the recorder with the next write of
// the whole image.
constexpr Field AveragingByteAt(std::uint16_t base, std::uint16_t offset = 0) {
    return {base, offset, ReadAveragingByte, SendAveragingByte};
}

// The look and limits of an edit widget.
struct EditLook {
    const char* format;  // picture format, UTF-8
    long double min, max, step;
};

// Makes a spin edit bound to `field`: init reads the field, a change of the
// shown value writes it and then runs `afterChange`, if any.
TSpinExtEdit* MakeBoundEdit(QWidget* parent, const char* name, const QString& humanName, const Field& field,
                            const EditLook& look, std::function<void(TSpinExtEdit&)> afterChange = {});

template <class Form>
struct EditBinding {
    TSpinExtEdit* Form::*control;
    const char* name;   // the control's name in the window definition
    const char* label;  // its human name, UTF-8
    Field field;
    EditLook look;
    void (Form::*afterChange)(TSpinExtEdit& changed) = nullptr;  // beyond storing
};

// Makes, names and wires every edit of the table; each lands in its member.
template <class Form, std::size_t N>
void BindEdits(Form& form, QWidget* parent, const EditBinding<Form> (&table)[N]) {
    for (const EditBinding<Form>& b : table) {
        std::function<void(TSpinExtEdit&)> after;
        if (b.afterChange) after = [&form, f = b.afterChange](TSpinExtEdit& changed) { (form.*f)(changed); };
        form.*(b.control) = MakeBoundEdit(parent, b.name, QString::fromUtf8(b.label), b.field, b.look, std::move(after));
    }
}

// The edits of a window's binding tables, table after table, each in its
// table's order: the list its undo history follows, in the order it names them.
template <class Form, class... Tables>
std::vector<TSpinExtEdit*> BoundEdits(const Form& form, const Tables&... tables) {
    std::vector<TSpinExtEdit*> edits;
    const auto add = [&form, &edits](std::span<const EditBinding<Form>> table) {
        for (const EditBinding<Form>& b : table) edits.push_back(form.*(b.control));
    };
    (add(tables), ...);
    return edits;
}

// Where a display takes its number at each query: a stored field, a live
// value of the crane state, or the window's own query handler.
template <class Form>
struct DisplayBinding {
    TExtText* Form::*control;
    const char* name;
    const char* label;
    const char* format;
    int queryInterval = 0;  // ms between periodic queries; 0 for none
    Field stored{};
    long double CraneState::*live = nullptr;
    void (Form::*query)(long double& value) = nullptr;
};

// A sunken display with its name and format.
TExtText* MakeDisplay(QWidget* parent, const char* name, const QString& humanName, const char* format,
                      int queryInterval);

template <class Form, std::size_t N>
void BindDisplays(Form& form, QWidget* parent, const DisplayBinding<Form> (&table)[N]) {
    for (const DisplayBinding<Form>& b : table) {
        TExtText* display = MakeDisplay(parent, b.name, QString::fromUtf8(b.label), b.format, b.queryInterval);
        if (b.query)
            display->onQuery = [&form, q = b.query](QWidget*, std::int32_t, std::int32_t, long double& v) { (form.*q)(v); };
        else if (b.live)
            display->onQuery = [live = b.live](QWidget*, std::int32_t, std::int32_t, long double& v) {
                v = TheCraneState().*live;
            };
        else if (b.stored.read)
            display->onQuery = [field = b.stored](QWidget*, std::int32_t, std::int32_t, long double& v) {
                v = field.read(field.Address());
            };
        if (b.stored.read) display->SetValueAdr(b.stored.offset);
        form.*(b.control) = display;
    }
}

// Keeps the two change flags of the settings image across a window's show,
// whose widget loading runs through the change handlers.
class ChangeFlagsKept {
public:
    ChangeFlagsKept();
    ~ChangeFlagsKept();
    ChangeFlagsKept(const ChangeFlagsKept&) = delete;
    ChangeFlagsKept& operator=(const ChangeFlagsKept&) = delete;

private:
    bool modified_;
    bool pending_;
};

}  // namespace kbln
