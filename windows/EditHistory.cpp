// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/EditHistory.h"

#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>
#include <utility>

#include "windows/Bindings.h"
#include "windows/Dialogs.h"
#include "widgets/ValueText.h"

namespace kbln {

namespace {

const QString kUndo = QStringLiteral("Отменить");

}  // namespace

EditHistory* EditHistory::Attach(QWidget& window, const std::vector<TSpinExtEdit*>& edits, MarkHook marks) {
    return new EditHistory(window, edits, std::move(marks));
}

EditHistory::EditHistory(QWidget& window, const std::vector<TSpinExtEdit*>& edits, MarkHook marks)
    : QObject(&window), edits_(edits), marks_(std::move(marks)), button_(MakeButton(&window, "ButtonUndo", kUndo)) {
    for (TSpinExtEdit* edit : edits_) Remember(*edit);
    connect(button_, &QPushButton::clicked, this, &EditHistory::Undo);
    auto* shortcut = new QShortcut(QKeySequence::Undo, &window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &EditHistory::Undo);
    ShowWhetherAnyLeft();
}

// The edit's change handler, wrapped: what the edit was goes into the
// history before the handler stores the new value and marks the edit. The
// edit's own Ctrl+Z (the line edit's keystroke undo) gives way to the window's.
void EditHistory::Remember(TSpinExtEdit& edit) {
    edit.onChangeValue = [this, &edit, handler = edit.onChangeValue](QWidget* sender, long double old, long double now) {
        if (restoring_)
            handlerRan_ = true;
        else
            Note({&edit, old, MarkOf(edit), now});
        if (handler) handler(sender, old, now);
    };
    edit.installEventFilter(this);
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo))
        return true;  // left unaccepted, so that the window's shortcut takes the key
    return QObject::eventFilter(watched, event);
}

void EditHistory::Note(const Before& before) {
    if (openSteps_ > 0) {
        gathering_.edits.push_back(before);
        return;
    }
    steps_.push_back({{before}, {}});
    ShowWhetherAnyLeft();
}

void EditHistory::NoteBeyondTheEdits(std::function<void()> takeBack, std::function<QStringList()> changedSince) {
    gathering_.beyond.push_back({std::move(takeBack), std::move(changedSince)});
}

void EditHistory::Clear() {
    steps_.clear();
    ShowWhetherAnyLeft();
}

void EditHistory::Undo() {
    for (TSpinExtEdit* edit : edits_)
        if (edit->isModified()) edit->ApplyText();
    if (steps_.empty() || !AgreedToGoOverLaterChanges(steps_.back())) return;
    const Step last = std::move(steps_.back());
    steps_.pop_back();
    restoring_ = true;
    std::for_each(last.edits.rbegin(), last.edits.rend(), [this](const Before& before) { Restore(before); });
    restoring_ = false;
    std::for_each(last.beyond.rbegin(), last.beyond.rend(), [](const Beyond& beyond) { beyond.takeBack(); });
    ShowWhetherAnyLeft();
}

// A step whose fields, or whose changes beyond the edits, were changed again
// since, elsewhere, would silently take those later changes back too: the
// engineer is asked, with them named, and No keeps the step.
bool EditHistory::AgreedToGoOverLaterChanges(const Step& step) {
    QStringList changed = EditsChangedSince(step);
    for (const Beyond& beyond : step.beyond)
        if (beyond.changedSince) changed << beyond.changedSince();
    if (changed.isEmpty()) return true;
    return TheDialogs().AskDefaultNo(QStringLiteral("После этого изменения изменено в другом окне:\n%1\n"
                                                    "Отмена вернёт и это к прежнему. Отменить?")
                                         .arg(changed.join(QLatin1Char('\n'))));
}

// An edit's field as the settings image holds it now (read as the window
// reads it when it shows the image), against what the step left there, each
// as the edit shows a number.
QStringList EditHistory::EditsChangedSince(const Step& step) {
    QStringList changed;
    std::vector<const TSpinExtEdit*> seen;
    for (auto b = step.edits.rbegin(); b != step.edits.rend(); ++b) {
        TSpinExtEdit& edit = *b->edit;
        if (!edit.onInit || std::find(seen.begin(), seen.end(), &edit) != seen.end()) continue;
        seen.push_back(&edit);
        long double held = b->left;
        edit.onInit(&edit, edit.QueryCod(), edit.ValueAdr(), held);
        const QString now = FormatValueText(edit.ValueFormat(), held).trimmed();
        if (now != FormatValueText(edit.ValueFormat(), b->left).trimmed())
            changed << QStringLiteral("%1: %2").arg(edit.accessibleName(), now);
    }
    return changed;
}

// Through the setter, so that the change handler stores the value. An edit
// that is hidden or disabled now (the boom type changed meanwhile) changes
// its text silently: its handler is called as the setter would have.
void EditHistory::Restore(const Before& before) {
    TSpinExtEdit& edit = *before.edit;
    const long double now = edit.Value();
    const QString shown = edit.text();
    handlerRan_ = false;
    edit.SetValue(before.value);
    if (!handlerRan_ && edit.text() != shown) edit.onChangeValue(&edit, now, edit.Value());
    if (marks_.restore) marks_.restore(edit, before.mark);
}

QVariant EditHistory::MarkOf(const TSpinExtEdit& edit) const { return marks_.save ? marks_.save(edit) : QVariant(); }

void EditHistory::ShowWhetherAnyLeft() { button_->setEnabled(CanUndo()); }

EditHistory::OneStep::OneStep(EditHistory& history, const std::vector<TSpinExtEdit*>& marked)
    : history_(history) {
    ++history_.openSteps_;
    for (TSpinExtEdit* edit : marked) marked_.push_back({edit, edit->Value(), history_.MarkOf(*edit), edit->Value()});
}

// A named edit whose mark changed while its shown value stayed joins the step
// as it was.
EditHistory::OneStep::~OneStep() {
    Step& step = history_.gathering_;
    for (const Before& before : marked_) {
        const auto same = [&before](const Before& b) { return b.edit == before.edit; };
        if (std::none_of(step.edits.begin(), step.edits.end(), same) && history_.MarkOf(*before.edit) != before.mark)
            step.edits.push_back(before);
    }
    if (--history_.openSteps_ > 0 || step.Empty()) return;
    history_.steps_.push_back(std::exchange(step, {}));
    history_.ShowWhetherAnyLeft();
}

}  // namespace kbln
