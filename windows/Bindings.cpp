// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Bindings.h"

#include <QGridLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "link/Commands.h"
#include "widgets/ExtTextAccessible.h"

namespace kbln {

void NameControl(QWidget& control, const char* name, const QString& humanName) {
    control.setObjectName(QString::fromLatin1(name));
    control.setAccessibleName(humanName);
}

// For labels whose text changes while the window is open. NameControl sets a fixed accessible
// name, which would go stale after the next setText.
void NameDataLabel(QLabel& label, const char* name, const QString& humanName) {
    label.setObjectName(QString::fromLatin1(name));
    MarkDataLabel(label, humanName);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    NameControl(*button, name, caption);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    NameControl(*label, name, text);
    // `buddy` may be null, which leaves the label without one.
    label->setBuddy(buddy);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    NameControl(*group, name, title);
    return group;
}

std::array<QLabel*, 3> LayOutLengthPoints(QGroupBox& group, const std::array<const char*, 3>& labelNames,
                                          const std::array<QWidget*, 3>& points) {
    static const char* const kCaptions[] = {"Мин.", "Сред.", "Макс."};
    // Becomes the layout of `group`, which must not have one yet. Adding the points also makes
    // them children of `group`, whatever parent they had. Index i is the column: points[0] stands
    // in row 1 under "Мин." in row 0.
    auto* grid = new QGridLayout(&group);
    std::array<QLabel*, 3> labels{};
    for (int i = 0; i < 3; ++i) {
        labels[i] = MakeLabel(&group, labelNames[i], QString::fromUtf8(kCaptions[i]), points[i]);
        grid->addWidget(labels[i], 0, i, Qt::AlignHCenter);
        grid->addWidget(points[i], 1, i);
    }
    return labels;
}

void PaintBase(QWidget& edit, const QColor& colour) {
    // Works on a copy of the edit's own palette, so colours other than the background stay as they
    // were.
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, colour);
    edit.setPalette(palette);
}

long double ReadReal24(std::uint16_t address) { return Settings().GetReal24(address); }
void WriteReal24(std::uint16_t address, long double value) { Settings().PutReal24(address, value); }
// The sign is turned on reading and again on writing, so the two must be used as a pair: a stored
// -2.5 shows as 2.5, and editing that to 3 stores -3.
long double ReadNegatedReal24(std::uint16_t address) { return -Settings().GetReal24(address); }
void WriteNegatedReal24(std::uint16_t address, long double value) { Settings().PutReal24(address, -value); }

long double ReadAveragingByte(std::uint16_t address) {
    constexpr std::uint8_t kMost = 100, kInPlaceOfUnset = 5;
    const std::uint8_t stored = Settings().GetByte(address);
    // A stored 100 shows as 100, while 101 or 255 shows as 5. Only the shown value is replaced;
    // the byte in the image stays until a change is made.
    return stored > kMost ? kInPlaceOfUnset : stored;
}

void SendAveragingByte(std::uint16_t address, long double value) {
    // Limiting before the cast matters, because converting a value outside the byte's range is
    // undefined. 7.9 becomes 7, -3 becomes 0 and 300 becomes 255.
    const auto byte = static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0L, 255.0L));
    Settings().Bytes().at(address) = byte;
    static_cast<void>(WriteByte(MemSpace::Settings, address, byte));
}

TSpinExtEdit* MakeBoundEdit(QWidget* parent, const char* name, const QString& humanName, const Field& field,
                            const EditLook& look, std::function<void(TSpinExtEdit&)> afterChange) {
    auto* edit = new TSpinExtEdit(parent);
    NameControl(*edit, name, humanName);
    // Loaded before the handlers below are attached, so this step can neither read nor write the
    // settings through them. ValueAdr holds only the offset within the block; the handlers add the
    // base, so base 200 with offset 6 reaches address 206.
    edit->Load({.ValueFormat = QString::fromUtf8(look.format),
                .ValueMin = look.min,
                .ValueMax = look.max,
                .ValueAdr = field.offset});
    edit->SetValueStep(look.step);
    edit->onInit = [field](QWidget*, std::int32_t, std::int32_t adr, long double& v) {
        v = field.read(static_cast<std::uint16_t>(field.base + adr));
    };
    // The address is taken from the edit at the time of the change, so a later change of its
    // ValueAdr moves the writes along with it. `after` runs once the value is stored and can
    // therefore read the new value from the settings.
    edit->onChangeValue = [edit, field, after = std::move(afterChange)](QWidget*, long double, long double v) {
        field.write(static_cast<std::uint16_t>(field.base + edit->ValueAdr()), v);
        if (after) after(*edit);
    };
    return edit;
}

TExtText* MakeDisplay(QWidget* parent, const char* name, const QString& humanName, const char* format,
                      int queryInterval) {
    auto* display = new TExtText(parent);
    NameControl(*display, name, humanName);
    display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    display->SetValueFormat(QString::fromUtf8(format));
    // With an interval of 0 or less no periodic query is started here.
    if (queryInterval > 0) {
        display->SetQueryInterval(queryInterval);
        display->SetAutoQuery(true);
    }
    return display;
}

ChangeFlagsKept::ChangeFlagsKept() : modified_(Settings().SettingsModified), pending_(Settings().SettingsPending) {}

// Puts back both flags as they were at construction, whatever happened between. The object should
// cover only the loading of the widgets: an engineer's edit made during its life would lose its
// mark too.
ChangeFlagsKept::~ChangeFlagsKept() {
    Settings().SettingsModified = modified_;
    Settings().SettingsPending = pending_;
}

}  // namespace kbln
