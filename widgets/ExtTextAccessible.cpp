#include "widgets/ExtTextAccessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <limits>

#include "widgets/ExtText.h"

namespace kbln {

namespace {

class AccessibleExtText final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleExtText(TExtText* display) : QAccessibleWidget(display, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Display().text().trimmed();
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

QAccessibleInterface* AccessibleExtTextFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TExtText::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleExtText(static_cast<TExtText*>(object));
}

}  // namespace kbln
