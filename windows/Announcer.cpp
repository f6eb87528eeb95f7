// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "widgets/AccessibleEvents.h"

#ifdef _WIN32
#include <windows.h>
#include <uiautomationcore.h>
#endif

namespace kbln {

namespace {

#ifdef _WIN32
// A function of a system library looked up at run time: the program still
// starts on a Windows without it.
template <class Function>
Function SystemFunction(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryW(library);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// UI Automation's notification (Windows 10 1709 on), which NVDA and Narrator
// speak unasked, raised for `window` by its host provider: Qt 6.4 raises none
// of its own.
void RaiseUiaNotification(const QWidget& window, const QString& text) {
    using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    using RaiseNotification = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
    using AllocString = BSTR(WINAPI*)(const OLECHAR*);
    using FreeString = void(WINAPI*)(BSTR);
    static const auto host = SystemFunction<HostProvider>(L"uiautomationcore.dll", "UiaHostProviderFromHwnd");
    static const auto raise = SystemFunction<RaiseNotification>(L"uiautomationcore.dll", "UiaRaiseNotificationEvent");
    static const auto alloc = SystemFunction<AllocString>(L"oleaut32.dll", "SysAllocString");
    static const auto release = SystemFunction<FreeString>(L"oleaut32.dll", "SysFreeString");
    if (!host || !raise || !alloc || !release) return;
    IRawElementProviderSimple* provider = nullptr;
    if (FAILED(host(reinterpret_cast<HWND>(window.winId()), &provider)) || !provider) return;
    constexpr int kKindOther = 4, kProcessingAll = 2;  // NotificationKind_Other, NotificationProcessing_All
    const BSTR said = alloc(reinterpret_cast<const OLECHAR*>(text.utf16()));
    const BSTR activity = alloc(L"kbln04.announcement");
    raise(provider, kKindOther, kProcessingAll, said, activity);
    release(said);
    release(activity);
    provider->Release();
}
#endif

Announcer*& TheAnnouncer() {
    static Announcer* announcer = nullptr;
    return announcer;
}

// A notification whose name is what it says; no description, which Orca
// would read after it.
class AccessibleNotice final : public QAccessibleWidget {
public:
    explicit AccessibleNotice(Notice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<const Notice*>(object())->Text();
        if (kind == QAccessible::Description) return {};
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleNoticeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Notice::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleNotice(static_cast<Notice*>(object));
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

Notice::Notice(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
}

// The object stays on the screen: the event alone says it is showing again,
// as a notification that came up would.
void Notice::Say(const QString& text) {
    text_ = text;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    TellAccessibility(renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    TellAccessibility(shown);
}

void Notice::paintEvent(QPaintEvent*) {}

// Shown, so that a screen reader takes its notifications for ones on the
// screen; one pixel in a corner, drawing nothing.
Announcer::Announcer(QWidget& window) : QWidget(&window) {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleNoticeFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    for (Notice*& notice : notices_) notice = new Notice(this);
    TheAnnouncer() = this;
}

Announcer::~Announcer() {
    if (TheAnnouncer() == this) TheAnnouncer() = nullptr;
}

void Announcer::Say(const QString& text) {
    const QString line = OneLine(text);
    if (line.isEmpty() || !AccessibilityHeard()) return;
    notices_[next_]->Say(line);
    next_ = (next_ + 1) % notices_.size();
#ifdef _WIN32
    // A UI Automation client is listening only once Qt's bridge is active.
    if (QAccessible::isActive()) RaiseUiaNotification(*window(), line);
#endif
}

}  // namespace kbln
