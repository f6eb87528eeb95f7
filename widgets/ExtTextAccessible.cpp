// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtTextAccessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLabel>

#include <limits>

#include "widgets/ExtText.h"

namespace kbln {

namespace {

// A caption label's buddy is `control`: a screen reader hears the caption
// through the labelled-by relation, so the control's name need not repeat it.
bool HasCaptionLabel(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    if (!parent) return false;
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == &control) return true;
    return false;
}

constexpr char kHumanNameProperty[] = "kblnHumanName";

// What a screen reader is to hear of a control that shows `shown`.
QString DataName(const QWidget& control, const QString& humanName, const QString& shown) {
    if (humanName.isEmpty() || HasCaptionLabel(control)) return shown;
    return humanName + (humanName.endsWith(':') ? " " : ": ") + shown;
}

class AccessibleDataLabel final : public QAccessibleWidget {
public:
    explicit AccessibleDataLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto& label = *static_cast<const QLabel*>(object());
        const QString shown = label.text().simplified();
        if (kind == QAccessible::Value) return shown;
        if (kind == QAccessible::Name) return DataName(label, label.property(kHumanNameProperty).toString(), shown);
        return QAccessibleWidget::text(kind);
    }
};

class AccessibleExtText final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleExtText(TExtText* display) : QAccessibleWidget(display, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A screen reader speaks a label's name, never its value: the name is
    // what the display shows. Its caption label, where it has one, is heard
    // through the labelled-by relation ("Вылет стрелы: 24.53 м"); without
    // one the display's own human name goes first.
    QString text(QAccessible::Text kind) const override {
        const QString shown = Display().text().trimmed();
        if (kind == QAccessible::Value) return shown;
        if (kind == QAccessible::Name) return DataName(Display(), Display().accessibleName(), shown);
        return QAccessibleWidget::text(kind);
    }

    // No number while the display shows no reading.
    QVariant currentValue() const override {
        if (Display().LiveValueMissing()) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(Display().Value());
    }
    void setCurrentValue(const QVariant&) override {}  // a display is not edited
    QVariant minimumValue() const override { return static_cast<double>(Display().ValueMin()); }
    QVariant maximumValue() const override { return static_cast<double>(Display().ValueMax()); }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    const TExtText& Display() const { return *static_cast<const TExtText*>(object()); }
};

}  // namespace

void MarkDataLabel(QLabel& label, const QString& humanName) {
    InstallExtTextAccessibility();
    label.setProperty(kHumanNameProperty, humanName);
    label.setAccessibleName(QString());
}

QAccessibleInterface* AccessibleExtTextFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String(TExtText::staticMetaObject.className()))
        return new AccessibleExtText(static_cast<TExtText*>(object));
    if (className == QLatin1String(QLabel::staticMetaObject.className()) &&
        object->property(kHumanNameProperty).isValid())
        return new AccessibleDataLabel(static_cast<QLabel*>(object));
    return nullptr;
}

void InstallExtTextAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleExtTextFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace kbln
