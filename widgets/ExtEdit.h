// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edit widgets of the setup and calibration windows: a single-line field
// that holds one number, limits it, shows it through a picture format and
// reads typed text back; and the same field with a spin button that steps it.
// A window binds a widget to its data through onInit (supplies the value when
// the window initialises its widgets) and onChangeValue (the shown value has
// changed).

#include <QColor>
#include <QLineEdit>

#include <cstdint>
#include <optional>

#include "widgets/OwnedWidgets.h"
#include "widgets/ValueEvents.h"

namespace kbln {

class TSpinButton;

// The properties a window definition gives an edit widget; those left out
// keep their defaults. Load applies the format, the limits and the value in
// this order, each through its setter.
struct TExtEditDefinition {
    std::optional<QString> ValueFormat{};
    std::optional<long double> ValueMin{};
    std::optional<long double> ValueMax{};
    std::optional<long double> Value{};
    std::optional<std::int32_t> QueryCod{};
    std::optional<std::int32_t> ValueAdr{};
};

class TExtEdit : public QLineEdit, public CreationOrdered {
    Q_OBJECT

public:
    explicit TExtEdit(QWidget* parent = nullptr);

    long double Value() const { return value_; }
    void SetValue(long double v);
    long double ValueMin() const { return valueMin_; }
    void SetValueMin(long double m);
    long double ValueMax() const { return valueMax_; }
    void SetValueMax(long double m);
    const QString& ValueFormat() const { return valueFormat_; }
    void SetValueFormat(const QString& f);
    std::int32_t QueryCod() const { return queryCod_; }
    void SetQueryCod(std::int32_t cod) { queryCod_ = cod; }
    std::int32_t ValueAdr() const { return valueAdr_; }
    void SetValueAdr(std::int32_t adr) { valueAdr_ = adr; }

    void Load(const TExtEditDefinition& definition);

    TChangeEvent onChangeValue;
    TQueryEvent onInit;

    void ShowValue();
    void InitOne();
    void PassOne();
    // Reads the field's text into the value; text without an acceptable
    // number puts the formatted value back.
    void ApplyText();

    // Every widget of the window whose class is exactly TExtEdit.
    static void InitAll(QWidget& window);
    static void PassAll(QWidget& window);

    // A dark frame round the field: a mark that does not rest on its colour
    // alone, at a contrast of well over 3 : 1 against light colours.
    bool Outlined() const { return outlined_; }
    void SetOutlined(bool on);
    static const QColor OutlineColour;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString ShownText(long double v) const;

private:
    void TellValue();

    long double value_ = 0.0L;
    long double valueMin_ = -1.0L;
    long double valueMax_ = 1.0L;
    QString valueFormat_ = QStringLiteral("#####0.00");
    std::int32_t queryCod_ = 0;
    std::int32_t valueAdr_ = 0;
    bool outlined_ = false;
};

class TSpinExtEdit : public TExtEdit {
    Q_OBJECT

public:
    explicit TSpinExtEdit(QWidget* parent = nullptr);
    ~TSpinExtEdit() override;

    long double ValueStep() const { return valueStep_; }
    void SetValueStep(long double step) { valueStep_ = step; }

    // The spin buttons: apply typed text first, then step through the setter.
    virtual void StepUp();
    virtual void StepDown();

    TSpinButton* SpinButton() const { return spinButton_; }

    // Every widget of the window whose class is exactly TSpinExtEdit.
    static void InitAll(QWidget& window);
    static void PassAll(QWidget& window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Step(long double amount);
    void LayOutSpinButton();

    long double valueStep_ = 0.1L;
    TSpinButton* spinButton_ = nullptr;
};

}  // namespace kbln
