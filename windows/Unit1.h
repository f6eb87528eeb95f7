#pragma once
// The main window: it finds the recorder and reads its settings at start-up,
// slides in its buttons, shows the recorder's clock, keeps the live crane
// state current, launches the other windows and asks about unsaved settings
// when it closes.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace kbln {

class TForm1 : public QMainWindow {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The registration check button follows storage byte 1126 (0 = confirmed).
    void FollowServiceInfoConfirmed();
    // Closes each visible setup and calibration window, in a fixed order.
    void CloseSetupWindows();

    static constexpr int PanelWidth = 230;  // the button panel, slid in

    bool LinkReady = false;
    int StartupTicks = 0;  // Timer1's tick counter

    QWidget* Panel1;
    QGroupBox* GroupBox1;
    QLabel* StaticText1;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button11, *Button12;
    QMenu* N1;
    QAction *N2, *N3, *N4, *N5, *N8, *N7, *About1;
    QTimer *Timer1, *Timer2, *Timer3, *Timer4;

    void Button10Click();
    void Button11Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPanel();
    void BuildMenu();
    void ConnectButtons();
    void StartUp();
    void StartupTick();
    void SlideTick();
    void ClockTick();
    void MeasureTick();
    void ShowBehind(QWidget& window);
    bool AskToWritePending();
    bool CloseQuery();

    bool startedUp_ = false;
};

}  // namespace kbln
