// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/FieldNames.h"

#include <map>
#include <span>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "measure/CapacityRows.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/MaxVes_.h"
#include "windows/OP_Name_.h"
#include "windows/Sensor_.h"
#include "windows/ThreePointForm.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln {

namespace {

using Names = std::map<std::uint16_t, FieldName>;

// A label ends in a colon where it stands before its control; the name does not.
QString Label(const char* label) {
    QString text = QString::fromUtf8(label).trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

// The first table to bind an address names it.
template <class Form>
void AddEdits(Names& names, const QWidget* window, std::span<const EditBinding<Form>> table) {
    for (const EditBinding<Form>& b : table) names.emplace(b.field.Address(), FieldName{window->windowTitle(), Label(b.label)});
}

template <class Form>
void AddDisplays(Names& names, const QWidget* window, std::span<const DisplayBinding<Form>> table) {
    for (const DisplayBinding<Form>& b : table)
        if (b.stored.read) names.emplace(b.stored.Address(), FieldName{window->windowTitle(), Label(b.label)});
}

// Each number of the capacity table's rows, as its cell is named.
void AddCapacityCells(Names& names, const TMaxVes_Form* window) {
    for (int row = 0; row < CapacityRows::Rows; ++row)
        for (int column = 0; column < CapacityRows::Columns; ++column)
            if (CapacityRows::KindOf(column) != CapacityRows::CellKind::Mode)
                names.emplace(CapacityRows::AddressOf(column, row),
                              FieldName{window->windowTitle(), TMaxVes_Form::CellField(column, row)});
}

// A text is named at each of its bytes, its length first, so that a finding
// of any of its characters names it.
void AddText(Names& names, const QWidget* window, const QWidget& edit, std::uint16_t address, std::uint16_t room) {
    for (int k = 0; k <= room; ++k)
        names.emplace(static_cast<std::uint16_t>(address + k), FieldName{window->windowTitle(), edit.accessibleName()});
}

void AddTexts(Names& names, const Forms& f) {
    namespace A = SettingsAddr;
    AddText(names, f.MaxVes_Form, *f.MaxVes_Form->Memo1, A::CapacityText, A::CapacityTextMax);
    const auto channels = f.OP_Name_Form->Edits();
    for (int k = 0; k < A::ChannelCount; ++k)
        AddText(names, f.OP_Name_Form, *channels[k], A::ChannelName(k), A::ChannelNameMax);
}

// The edits of every window first, then the displays of stored fields, then
// the capacity table's cells and the texts.
Names BoundFields() {
    const Forms& f = TheForms();
    Names names;
    AddEdits(names, f.Geometry_Form, TGeometry_Form::Bindings());
    AddEdits(names, f.Sens_Form, TSens_Form::Edits());
    AddEdits(names, f.Gidro_Form, TGidro_Form::Edits());
    AddEdits(names, f.Ves_Form, TVes_Form::Edits());
    AddEdits(names, f.Vylet_Form, TVylet_Form::Edits());
    const TThreePointForm* calibrations[] = {f.Just_Dlina_Form, f.Just_Ugol_Form, f.Just_Azimut_Form};
    for (const TThreePointForm* w : calibrations) {
        AddEdits(names, w, w->VoltageBindings());
        AddEdits(names, w, w->EditedReferenceBindings());
    }
    AddDisplays(names, f.Ves_Form, TVes_Form::Displays());
    AddDisplays(names, f.Vylet_Form, TVylet_Form::Displays());
    for (const TThreePointForm* w : calibrations) AddDisplays(names, w, w->ShownReferenceBindings());
    AddCapacityCells(names, f.MaxVes_Form);
    AddTexts(names, f);
    return names;
}

}  // namespace

FieldNames::FieldNames() {
    if (TheForms().Geometry_Form) names_ = BoundFields();
}

std::optional<FieldName> FieldNames::Of(std::uint16_t address) const {
    const auto found = names_.find(address);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kbln
