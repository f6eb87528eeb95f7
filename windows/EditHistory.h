// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Отменить" of a calibration window: every change of its bound edits (a
// recording, a typed value, a spin step) is remembered, and the button or
// Ctrl+Z takes the last one back, one step at a time, down to what the window
// showed when it was opened. A change is taken back through the edit's own
// setter, so its change handler stores the earlier value in the settings
// image and marks the settings modified and pending as any change does.
//
// A window attaches it with one call, after its edits are bound (their
// change handlers set; the edits listed from its binding tables, whose order
// the undo follows), places the button beside "ЗАКРЫТЬ", and starts the
// history afresh at the end of every showing of the settings image (on show,
// and when a new image comes while the window is open):
//
//     history_ = EditHistory::Attach(*this, BoundEdits(*this, kEdits), kColourMark);
//     buttons->addWidget(history_->Button());
//     void ShowImage() { ...; TSpinExtEdit::InitAll(*this); history_->Clear(); }
//
// The mark hook is what the window shows of an edit beyond its value: save
// reads it before the edit's change handler runs; restore puts it back after
// an undo's handler has stored the earlier value (and marked the edit anew).
// A colour:
//
//     .save = [](const TSpinExtEdit& e) { return QVariant(e.palette().color(QPalette::Base)); },
//     .restore = [](TSpinExtEdit& e, const QVariant& mark) { Paint(e, mark.value<QColor>()); },
//
// or a flag kept in the window, such as the weight window's recorded cells
// (an edit the flag does not concern saves an empty QVariant and ignores one):
//
//     .save = [this](const TSpinExtEdit& e) {
//         const auto cell = CellOf(e);  // std::optional<std::pair<int, int>>
//         return cell ? QVariant(recorded_[cell->first][cell->second]) : QVariant();
//     },
//     .restore = [this](TSpinExtEdit& e, const QVariant& mark) {
//         if (const auto cell = CellOf(e); cell && mark.isValid()) recorded_[cell->first][cell->second] = mark.toBool();
//     },
//
// A step is taken back only when what it left is still there: a field that
// something else (another window editing the same field, a test load) has
// changed since is named, and the engineer asked.
//
// An action that changes several edits (one press recording several cells),
// or changes a mark and not the shown value, is one step when it runs inside
// an EditHistory::OneStep. What such an action changes beyond the edits (the
// weight window's test load refines the boom window's matrix) joins its step
// as a way back, given with NoteBeyondTheEdits.

#include <QObject>
#include <QPushButton>
#include <QVariant>

#include <functional>
#include <vector>

#include "widgets/ExtEdit.h"

namespace kbln {

class EditHistory : public QObject {
public:
    // An edit as it was before a change, and the value the change left.
    struct Before {
        TSpinExtEdit* edit;
        long double value;
        QVariant mark;
        long double left;
    };

    struct MarkHook {
        std::function<QVariant(const TSpinExtEdit&)> save;
        std::function<void(TSpinExtEdit&, const QVariant&)> restore;
    };

    // Wraps the change handlers of `edits` (set them before; one set after
    // replaces the wrapper and goes unremembered) and makes the button
    // "Отменить" (named ButtonUndo, disabled while there is nothing to take
    // back; the window places it) and the window's Ctrl+Z. The history is a
    // child of the window.
    static EditHistory* Attach(QWidget& window, const std::vector<TSpinExtEdit*>& edits, MarkHook marks = {});

    QPushButton* Button() const { return button_; }
    bool CanUndo() const { return !steps_.empty(); }
    // The window shows the settings image afresh: that is the new bottom.
    void Clear();
    // A number typed and not yet applied counts as the last change: it is
    // applied first and so taken back.
    void Undo();
    // Within a OneStep: how to take back what the action changed outside the
    // edits; run when the step is undone, after the edits are restored.
    // `changedSince` names what of it something else (another window) has
    // changed since, one line each, empty when nothing: such a step is taken
    // back only when the engineer agrees to lose those changes.
    void NoteBeyondTheEdits(std::function<void()> takeBack, std::function<QStringList()> changedSince = {});

    // Gathers what one action does into one step: every change of the edits
    // within it, and the marks of the edits named here even where the value
    // stayed (a recording that finds the same value may still mark the edit).
    class OneStep {
    public:
        explicit OneStep(EditHistory& history, const std::vector<TSpinExtEdit*>& marked = {});
        ~OneStep();
        OneStep(const OneStep&) = delete;
        OneStep& operator=(const OneStep&) = delete;

    private:
        EditHistory& history_;
        std::vector<Before> marked_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Beyond {
        std::function<void()> takeBack;
        std::function<QStringList()> changedSince;
    };
    struct Step {
        std::vector<Before> edits;
        std::vector<Beyond> beyond;
        bool Empty() const { return edits.empty() && beyond.empty(); }
    };

    EditHistory(QWidget& window, const std::vector<TSpinExtEdit*>& edits, MarkHook marks);
    void Remember(TSpinExtEdit& edit);
    void Note(const Before& before);
    void Restore(const Before& before);
    QVariant MarkOf(const TSpinExtEdit& edit) const;
    void ShowWhetherAnyLeft();
    static bool AgreedToGoOverLaterChanges(const Step& step);
    static QStringList EditsChangedSince(const Step& step);

    std::vector<TSpinExtEdit*> edits_;
    MarkHook marks_;
    QPushButton* button_;
    std::vector<Step> steps_;
    Step gathering_;    // the changes of the open OneStep
    int openSteps_ = 0;
    bool restoring_ = false;
    bool handlerRan_ = false;  // during a restore: the edit's setter reached its change handler
};

}  // namespace kbln
