// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "widgets/AccessibleEvents.h"

namespace kbln {

namespace {

Announcer*& TheAnnouncer() {
    static Announcer* announcer = nullptr;
    return announcer;
}

// A notification whose name is what it said last; no description, which
// Orca would read after it.
class AccessibleAnnouncer final : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const Announcer*>(object())->Said();
        if (kind == QAccessible::Description) return {};
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleAnnouncerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleAnnouncer(static_cast<Announcer*>(object));
    return nullptr;
}

// A text of several lines is said as sentences.
QString OneLine(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\n\n"), QStringLiteral(". "));
    return line.simplified();
}

}  // namespace

void Announce(const QString& text) {
    if (Announcer* announcer = TheAnnouncer()) announcer->Say(text);
}

Announcer::Announcer(QWidget& window) : QWidget(&window) {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleAnnouncerFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Shown, so that a screen reader takes it for a notification on the
    // screen; one pixel in a corner, drawing nothing.
    setGeometry(0, 0, 1, 1);
    TheAnnouncer() = this;
}

Announcer::~Announcer() {
    if (TheAnnouncer() == this) TheAnnouncer() = nullptr;
}

// The object stays on the screen: the event alone says it is showing again,
// as a notification that came up would.
void Announcer::Say(const QString& text) {
    said_ = OneLine(text);
    if (said_.isEmpty() || !AccessibilityHeard()) return;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    TellAccessibility(renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    TellAccessibility(shown);
}

void Announcer::paintEvent(QPaintEvent*) {}

}  // namespace kbln
