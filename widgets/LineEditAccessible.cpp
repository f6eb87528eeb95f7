// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/LineEditAccessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

#include "widgets/CellEdit.h"
#include "widgets/ExtEdit.h"

namespace kbln {

namespace {

// Tells screen readers the text, caret, selection and number of single-line fields, and lets them
// edit. The factory at the end picks an interface by class name: the base class answers the text
// calls, and the two classes derived from it add a number. Text queries go through Shown(), which
// masks hidden input, and edits funnel into replaceText(). Answers are read from the widget at the
// time of the call, with no copy kept, so there is nothing to refresh when a field changes.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    AccessibleLineEdit(QLineEdit* edit, QAccessible::Role role) : QAccessibleWidget(edit, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Each interface is a separate base with its own address inside the object, so the cast
        // must pick it before it turns into a void pointer; a plain this would give Qt the wrong
        // vtable.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        // A read-only field offers no editing interface. The mode is checked at each call, so a
        // later change of it is followed.
        if (type == QAccessible::EditableTextInterface && !Edit().isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A hidden text is told by its stars, as a field shows it.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Shown();
        const QString own = QAccessibleWidget::text(kind);
        // The placeholder stands in only where the base class finds no description.
        if (kind == QAccessible::Description && own.isEmpty()) return Edit().placeholderText();
        return own;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit().isReadOnly();
        state.readOnly = Edit().isReadOnly();
        state.selectableText = true;
        // Every echo mode but Normal counts, NoEcho included.
        state.passwordEdit = Edit().echoMode() != QLineEdit::Normal;
        return state;
    }

    // --- the text: one line, the whole of it ---
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        // For a whole-line boundary the offset plays no part: in "0.443" offset 3 gives start 0,
        // end 5 and the full text. Smaller units, such as words, are left to Qt.
        if (!WholeLine(boundary)) return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        *start = 0;
        *end = characterCount();
        return Shown();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        // A single line has no line before it: the answer is empty text with an empty range at 0.
        if (!WholeLine(boundary)) return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        *start = *end = 0;
        return {};
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        // Nor is there a line after it, so the empty range stands at the end: 5 and 5 for "0.443".
        if (!WholeLine(boundary)) return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        *start = *end = characterCount();
        return {};
    }

    // --- the caret and the selection ---
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // Both outputs are already zero here, so a wrong index or a missing selection reads as the
        // empty range at 0.
        if (index != 0 || !Edit().hasSelectedText()) return;
        *start = Edit().selectionStart();
        *end = Edit().selectionEnd();
    }
    // A QLineEdit holds one selection at most, so adding one replaces the one before.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit().deselect();
    }
    void setSelection(int index, int start, int end) override {
        // The caller gives an end, QLineEdit wants a length: 2 to 5 becomes 3 characters from 2.
        if (index == 0) Edit().setSelection(start, end - start);
    }

    // --- where the characters stand ---
    QRect characterRect(int offset) const override {
        const QFontMetrics metrics = Edit().fontMetrics();
        const QString before = Shown().left(offset);
        const QString character = Shown().mid(offset, 1);
        const QRect inside = TextArea();
        const QRect local(inside.left() + metrics.horizontalAdvance(before), inside.top(),
                          metrics.horizontalAdvance(character), inside.height());
        // Accessibility works in screen coordinates. Only the corner needs mapping, as the size
        // stays the same.
        return QRect(Edit().mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit().cursorPositionAt(Edit().mapFromGlobal(point));
    }
    // QLineEdit scrolls to keep its caret in view, so the caret is moved to the start of the
    // substring; this drops any selection.
    void scrollToSubstring(int start, int) override { Edit().setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // --- editing, as typing would ---
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        // Replacing 2 to 5 of "0.443" by "5" selects "443", and insert() puts "5" in its place,
        // giving "0.5". With an empty range the selection only sets the caret, and with an empty
        // text insert() only deletes. Going through insert() keeps the field's validator and
        // length limit in force.
        Edit().setSelection(start, end - start);
        Edit().insert(text);
    }

protected:
    // The cast is unchecked: it relies on the constructor taking a QLineEdit and on the widget
    // still being alive.
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(object()); }

private:
    static bool WholeLine(QAccessible::TextBoundaryType boundary) {
        // With one line in the field, its line, its paragraph and its unbounded text are the same
        // thing.
        return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary ||
               boundary == QAccessible::NoBoundary;
    }
    QString Shown() const {
        // NoEcho gives no text at all, so even the length stays untold. Both password modes fall
        // to the default and give one star per UTF-16 unit, so that offsets into the stars match
        // the field's own caret positions: "0.44" becomes "****".
        switch (Edit().echoMode()) {
            case QLineEdit::Normal: return Edit().text();
            case QLineEdit::NoEcho: return {};
            default: return QString(Edit().text().size(), QLatin1Char('*'));
        }
    }
    QRect TextArea() const {
        QStyleOptionFrame frame;
        frame.initFrom(&Edit());
        // A field without a frame must pass width 0, or the style would inset the contents for a
        // border that is not drawn.
        frame.lineWidth = Edit().hasFrame() ? Edit().style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect contents = Edit().style()->subElementRect(QStyle::SE_LineEditContents, &frame, &Edit());
        return contents.marginsRemoved(Edit().textMargins());
    }
};

// The number it shows, within its limits; a spin box steps by its step.
class AccessibleNumberField final : public AccessibleLineEdit, public QAccessibleValueInterface {
public:
    explicit AccessibleNumberField(TExtEdit* field)
        : AccessibleLineEdit(field, qobject_cast<TSpinExtEdit*>(field) ? QAccessible::SpinBox
                                                                       : QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        // What is not a value goes on to the base class; without this step the field would lose
        // its text interfaces.
        return AccessibleLineEdit::interface_cast(type);
    }

    QVariant currentValue() const override { return static_cast<double>(Field().Value()); }
    void setCurrentValue(const QVariant& value) override {
        // The value interface, unlike the editing one, is offered for read-only fields too, so the
        // refusal has to be made here.
        if (Field().isEnabled() && !Field().isReadOnly()) Field().SetValue(value.toDouble());
    }
    QVariant maximumValue() const override { return static_cast<double>(Field().ValueMax()); }
    QVariant minimumValue() const override { return static_cast<double>(Field().ValueMin()); }
    QVariant minimumStepSize() const override {
        const auto* spin = qobject_cast<const TSpinExtEdit*>(&Field());
        // Only a spin box has a step; 0.0 stands for none.
        return spin ? static_cast<double>(spin->ValueStep()) : 0.0;
    }

private:
    TExtEdit& Field() const { return *static_cast<TExtEdit*>(object()); }
};

// A cell's number, with no limits of its own. The editor is no object of a
// screen reader's while it lacks the focus: Qt drops the events of an
// object whose interface is not valid, so that what the table does to a new
// editor before focusing it, and to an old one as it closes it, is not heard.
class AccessibleCellEdit final : public AccessibleLineEdit, public QAccessibleValueInterface {
public:
    explicit AccessibleCellEdit(TCellEdit* editor) : AccessibleLineEdit(editor, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return AccessibleLineEdit::interface_cast(type);
    }

    // The base check comes first, because Edit() may not be used once the widget is gone.
    bool isValid() const override { return AccessibleLineEdit::isValid() && Edit().hasFocus(); }

    QVariant currentValue() const override { return static_cast<const TCellEdit&>(Edit()).Number(); }
    void setCurrentValue(const QVariant& value) override { Edit().setText(value.toString()); }
    QVariant maximumValue() const override { return std::numeric_limits<double>::max(); }
    // The negated maximum is the lowest double; min() would be the smallest positive one.
    QVariant minimumValue() const override { return -std::numeric_limits<double>::max(); }
    QVariant minimumStepSize() const override { return 0.0; }
};

}  // namespace

// Qt asks first with the object's own class name, then with those of its base classes in turn. A
// QLineEdit subclass not named here therefore comes back as "QLineEdit" and gets the plain text
// interface. Qt takes ownership of the returned interface.
QAccessibleInterface* AccessibleLineEditFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String(TExtEdit::staticMetaObject.className()) ||
        className == QLatin1String(TSpinExtEdit::staticMetaObject.className()))
        return new AccessibleNumberField(static_cast<TExtEdit*>(object));
    if (className == QLatin1String(TCellEdit::staticMetaObject.className()))
        return new AccessibleCellEdit(static_cast<TCellEdit*>(object));
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(object), QAccessible::EditableText);
    // Null means no answer from here, and Qt goes on to its other factories.
    return nullptr;
}

void InstallLineEditAccessibility() {
    // The initialiser of a function-local static runs once, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleLineEditFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace kbln
