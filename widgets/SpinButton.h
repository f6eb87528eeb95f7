// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An up/down button pair that steps a value: a press on a half clicks it at
// once, and holding the mouse button repeats the click, first after 400 ms
// and then every 100 ms, while the pointer stays on the pressed half.

#include <QTimer>
#include <QWidget>

#include <functional>

namespace kbln {

class TSpinButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;
    static constexpr int kMinimumWidth = 15;

    explicit TSpinButton(QWidget* parent);

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

    // The widget that takes the keyboard focus when a half is pressed.
    void SetFocusControl(QWidget* control) { focusControl_ = control; }

    QRect UpRect() const;
    QRect DownRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Half { None, Up, Down };

    Half HalfAt(QPoint position) const;
    void TakeFocusIntoControl();
    void Click(Half half);
    void RepeatTick();
    void EndPress();
    void PaintHalf(QPainter& painter, Half half) const;

    QWidget* focusControl_ = nullptr;
    QTimer repeatTimer_{this};
    Half pressed_ = Half::None;
    bool pointerOnPressed_ = false;
};

}  // namespace kbln
