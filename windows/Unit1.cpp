// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit1.h"

#include <QMenuBar>
#include <QShortcut>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <utility>

#include "windows/Info_.h"
#include "settings/Transfers.h"
#include "windows/About_.h"
#include "windows/Announcer.h"
#include "windows/Archive_.h"
#include "windows/Bindings.h"
#include "windows/CalibrationReport.h"
#include "windows/CranePicture.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Gist_.h"
#include "windows/Help.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/LinkWatch.h"
#include "windows/MaxVesView_.h"
#include "windows/MaxVes_.h"
#include "windows/Measurements.h"
#include "windows/Sensor_.h"
#include "windows/SettingsFlows.h"
#include "windows/StatusLine.h"
#include "windows/Test_.h"
#include "windows/WriteCheck.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln {

namespace {

// Builds the main window (button panel, menu, status line, link notice, timers) and opens the
// other windows from it. The constructor fills the button members through BuildPanel, and only
// then can ConnectButtons wire them and the later notices switch them on or off. Clicks and menu
// items look their target up through TheForms() when they run, and nearly all of them bring it up
// with ShowBehind. Timers drive the periodic work, while changes of the crane arrive through
// FollowCraneChange and only enable or disable buttons.
struct PanelButton {
    QPushButton** slot;
    const char* name;
    const char* caption;
};

// The slot is the address of a TForm1 member, so the new button is stored there as well as laid
// out; the member must not be read before this has run.
void AddButton(QWidget* parent, QVBoxLayout* layout, const PanelButton& b) {
    *b.slot = MakeButton(parent, b.name, QString::fromUtf8(b.caption));
    layout->addWidget(*b.slot);
}

// A titled group of buttons, top to bottom, each kept in its member.
QGroupBox* AddButtonGroup(QWidget* panel, QVBoxLayout* column, const char* name, const char* title,
                          std::initializer_list<PanelButton> buttons) {
    auto* group = new QGroupBox(QString::fromUtf8(title), panel);
    NameControl(*group, name, group->title());
    auto* layout = new QVBoxLayout(group);
    for (const PanelButton& b : buttons) AddButton(group, layout, b);
    column->addWidget(group);
    return group;
}

// A menu item with its name, as the panel's controls carry theirs.
QAction* AddItem(QMenu* menu, const char* name, const char* text, std::function<void()> run) {
    // The menu owns the action and keeps the functor, so whatever a lambda captures must live as
    // long as the menu.
    QAction* item = menu->addAction(QString::fromUtf8(text), std::move(run));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// The timer comes back stopped, and each caller decides when it starts. The owner is both parent
// and connection context, so no tick arrives once the owner is destroyed.
QTimer* MakeTimer(QObject* owner, int ms, std::function<void()> tick) {
    auto* timer = new QTimer(owner);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    return timer;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    BuildPanel();
    BuildMenu();
    ConnectButtons();
    // The panel, the menu and the two rows of the status bar: with its title
    // bar the window stays within a 1024 × 600 screen.
    setFixedSize(PanelWidth + 490, 535);
    Announcements = new Announcer(*this);
    // Needs the fixed size set above, because the notice takes its width from width(): PanelWidth
    // + 490 less PanelWidth less 20 gives 470 pixels.
    BuildLinkNotice();
    Status = new StatusLine(*this);  // gives the window its title too
    Timer1 = MakeTimer(this, 200, [this] { StartupTick(); });
    Timer2 = MakeTimer(this, 1000, [this] { ClockTick(); });
    Timer2->start();  // the clock display runs from the start
    Timer3 = MakeTimer(this, 300, [this] { MeasureTick(); });
    // Timer3 is not started with the clock: it runs once Resting reports false and stops when it
    // reports true. A repeated false restarts the current 300 ms interval.
    connect(&TheMeasurements(), &Measurements::Resting, this, [this](bool resting) {
        resting ? Timer3->stop() : Timer3->start();
    });
    Timer4 = MakeTimer(this, 20, [this] { SlideTick(); });
}

void TForm1::BuildPanel() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Panel1 = new QWidget(central);
    NameControl(*Panel1, "Panel1", QStringLiteral("Кнопки"));
    Panel1->setGeometry(0, 0, PanelWidth, 470);
    // A plain child widget lets the main window's painting show through; the panel fills its own
    // background instead.
    Panel1->setAutoFillBackground(true);
    // Sends the panel's events through eventFilter first, which watches for one mouse and key
    // combination.
    Panel1->installEventFilter(this);
    Panel1->hide();
    QFont font = Panel1->font();
    font.setPointSizeF(8.5);  // the longest caption fits the 230 pixels of the panel
    Panel1->setFont(font);
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(6, 6, 6, 6);

    GroupBox1 = new QGroupBox(QStringLiteral("Дата-время регистратора"), Panel1);
    NameControl(*GroupBox1, "GroupBox1", GroupBox1->title());
    auto* clockBox = new QVBoxLayout(GroupBox1);
    StaticText1 = new QLabel(QStringLiteral("???"), GroupBox1);
    NameDataLabel(*StaticText1, "StaticText1", GroupBox1->title());
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // With a panel of 230 pixels this keeps at least 190 for the text, so a short one does not
    // shrink the label.
    StaticText1->setMinimumWidth(PanelWidth - 40);
    // A hidden widget takes no room in its layout, so the group shows only its title until the
    // label is shown.
    StaticText1->hide();
    clockBox->addWidget(StaticText1);
    column->addWidget(GroupBox1);

    GroupBox2 = AddButtonGroup(Panel1, column, "GroupBox2", "Параметры крана",
                               {{&Button8, "Button8", "Грузоподъемность"},
                                {&Button1, "Button1", "Стрела"},
                                {&Button2, "Button2", "Датчики"},
                                {&Button3, "Button3", "Гидроцилиндр"}});
    GroupBox3 = AddButtonGroup(Panel1, column, "GroupBox3", "Юстировка",
                               {{&Button4, "Button4", "Длина стрелы"},
                                {&Button5, "Button5", "Угол стрелы"},
                                {&Button6, "Button6", "Азимут"},
                                {&Button7, "Button7", "Вес груза"},
                                {&Button9, "Button9", "Вылет"}});

    AddButton(Panel1, column, {&Button12, "Button12", "Проверка юстировки"});
    AddButton(Panel1, column, {&Button10, "Button10", "Служебная информация"});
    AddButton(Panel1, column, {&Button11, "Button11", "Проверка регистрации параметров"});
    // These three stand outside the groups, so HoldCalibration does not reach them. Button11 is
    // switched on through AllowRegistrationCheck.
    for (QPushButton* b : {Button10, Button11, Button12}) b->setEnabled(false);
}

// Over the crane picture, beside the buttons: red, so that it is seen from
// the crane as well.
void TForm1::BuildLinkNotice() {
    LinkNotice = new QLabel(centralWidget());
    NameDataLabel(*LinkNotice, "LinkNotice", QString());
    LinkNotice->setText(LinkWatch::LostNotice);
    LinkNotice->setWordWrap(true);
    LinkNotice->setAlignment(Qt::AlignCenter);
    LinkNotice->setMargin(8);
    LinkNotice->setStyleSheet(QStringLiteral("background: #c00000; color: white; font-weight: bold;"));
    LinkNotice->setGeometry(PanelWidth + 10, 10, width() - PanelWidth - 20, 170);
    // The watch gets the label by reference, so the label is fully set up first and must outlive
    // it.
    LinkWatch1 = new LinkWatch(*LinkNotice, this);
}

// Uses Status, so it must not be called before the constructor has created the status line.
void TForm1::TellDone(const QString& done) {
    Status->Tell(done);
    Announce(done);
}

void TForm1::BuildMenu() {
    // The & marks the letter that picks an entry from the keyboard. The letters within one menu
    // are all different, and a new item should keep it so.
    N1 = menuBar()->addMenu(QStringLiteral("&Файл"));
    NameControl(*N1, "N1", QStringLiteral("Файл"));
    N2 = AddItem(N1, "N2", "Загрузить установки из &регистратора", [] { ReadSettingsFromRecorder(); });
    N3 = AddItem(N1, "N3", "Загрузить установки из &файла", [] { LoadSettingsFile(); });
    N5 = AddItem(N1, "N5", "&Сохранить установки в файле", [] { SaveSettingsFile(); });
    // Writes only after a yes to the question; any other answer ends here with nothing sent.
    N4 = AddItem(N1, "N4", "&Записать установки в регистратор", [] {
        if (TheDialogs().Ask(WriteQuestion(QStringLiteral("Вы уверены в правильности установок ?"))))
            WriteSettingsToRecorder();
    });
    N8 = AddItem(N1, "N8", "&Прочитать данные накопителя в файл", [] { ReadStorageToFile(); });
    N1->addSeparator();
    N9 = AddItem(N1, "N9", "&Отчёт о юстировке…", [] { MakeCalibrationReport(); });
    N11 = AddItem(N1, "N11", "Про&токол юстировки…", [] { MakeCalibrationProtocol(); });
    N10 = AddItem(N1, "N10", "&Архив крана…", [this] { ShowBehind(*TheForms().Archive_Form); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
    NameControl(*help, "N6", QStringLiteral("Справка и о программе"));
    N7 = AddItem(help, "N7", "&Справка", [] { ShowHelp(); });
    // F10 opens the menu bar, as on the engineer's other programs: no step needs the mouse.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(N1->menuAction()); });
    About1 = AddItem(help, "About1", "&О программе", [] { TheForms().About_Form->ShowAndWait(); });
}

void TForm1::ConnectButtons() {
    // The windows are made after this one, so each is looked up when its button is pressed.
    const auto opens = [this](QPushButton* button, auto Forms::*window, bool centre) {
        connect(button, &QPushButton::clicked, this, [this, window, centre] {
            QWidget* w = TheForms().*window;
            // Placed while still hidden, so that it does not appear in one spot and jump to
            // another. On a 1024 × 600 screen a frame of 420 × 300 goes to left (1024 - 420) / 2 =
            // 302 and top (600 - 300 - 30) / 2 = 135.
            if (centre) CentreOnScreen(*w);
            ShowBehind(*w);
        });
    };
    opens(Button8, &Forms::MaxVes_Form, false);
    opens(Button1, &Forms::Geometry_Form, true);
    opens(Button2, &Forms::Sens_Form, false);
    opens(Button3, &Forms::Gidro_Form, false);
    opens(Button4, &Forms::Just_Dlina_Form, true);
    opens(Button5, &Forms::Just_Ugol_Form, true);
    opens(Button6, &Forms::Just_Azimut_Form, false);
    opens(Button7, &Forms::Ves_Form, false);
    opens(Button12, &Forms::Test_Form, false);
    connect(Button9, &QPushButton::clicked, this, [this] {
        // Each press puts the geometry window back at this corner, even if it was dragged
        // elsewhere. Vylet_Form is shown after it, without lowering the main window a second time.
        TheForms().Geometry_Form->move(30, 20);
        ShowBehind(*TheForms().Geometry_Form);
        TheForms().Vylet_Form->show();
    });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
}

// Paired changes share one body, and the comparison picks the state: Telescopic enables Button4,
// ConstantLength disables it. This only governs opening a window; one already open has to follow
// the change itself, as TThreePointForm does. There is no default, so a compiler that checks enum
// switches can point out a new change not handled here.
void TForm1::FollowCraneChange(CraneChange change) {
    switch (change) {
        case CraneChange::Telescopic:
        case CraneChange::ConstantLength: Button4->setEnabled(change == CraneChange::Telescopic); break;
        case CraneChange::AzimuthFitted:
        case CraneChange::NoAzimuth: Button6->setEnabled(change == CraneChange::AzimuthFitted); break;
        case CraneChange::ByPressure:
        case CraneChange::ByRopeForce: Button3->setEnabled(change == CraneChange::ByPressure); break;
        case CraneChange::RodCompensated:
        case CraneChange::Points: break;
    }
}

// Disabling the group disables every button in it, but Qt remembers which ones were disabled on
// their own. When the hold ends, a Button4 or Button6 that FollowCraneChange switched off
// therefore stays off.
void TForm1::HoldCalibration(bool held) { GroupBox3->setEnabled(!held); }

void TForm1::AllowRegistrationCheck(bool allowed) { Button11->setEnabled(allowed); }

void TForm1::ShowPort(int number) { Status->SetPort(number); }

// The main window steps behind the others, then the window comes up without waiting.
void TForm1::ShowBehind(QWidget& window) {
    lower();
    // For a window already open show() does nothing, so its Shown() does not run again and it
    // keeps its contents; raise() is what brings it forward.
    window.show();
    window.raise();
}

void TForm1::Button10Click() {
    if (!AskToWritePending()) return;
    ShowBehind(*TheForms().Info_Form);
}

// The question comes first: if it returns false, the setup windows stay open and nothing changes.
// They are closed before Gist_Form comes up.
void TForm1::Button11Click() {
    if (!AskToWritePending()) return;
    CloseSetupWindows();
    ShowBehind(*TheForms().Gist_Form);
}

void TForm1::CloseSetupWindows() {
    const Forms& f = TheForms();
    // A setup window added to the program must be listed here too, or it stays open during the
    // registration check.
    QWidget* windows[] = {f.Geometry_Form,    f.Sens_Form,       f.MaxVes_Form, f.Gidro_Form, f.Just_Azimut_Form,
                          f.Just_Dlina_Form,  f.Just_Ugol_Form,  f.Ves_Form,    f.Vylet_Form, f.MaxVesView_Form};
    for (QWidget* w : windows)
        if (w->isVisible()) w->close();
}

// The hidden erase: Shift, Alt and Ctrl held with the right mouse button on the panel.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto needed = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
        // Masking lets other modifiers, such as the keypad's, be held too. buttons() tells what is
        // down at the moment, so a press of another button counts while the right one is held. The
        // question stands last, so it appears only when the whole combination matches.
        if ((mouse->modifiers() & needed) == needed && (mouse->buttons() & Qt::RightButton) &&
            TheDialogs().Ask(QStringLiteral("AT24WP = $FF. Вы уверены?"))) {
            // The image is erased before ShowNewImage is called, so that what is shown comes from
            // the erased state.
            EraseSettingsImage(Settings());
            ShowNewImage();
        }
    }
    // The press is passed on in every case, whether the erase was confirmed, declined or never
    // asked for.
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    // The rectangle is in main window coordinates, which include the menu bar, unlike the
    // notice's, which start at the central widget. With a 230-pixel panel in the 720 × 535 window
    // it starts at 240, 40 and measures 470 × 475, leaving 10 pixels at the right and 20 at the
    // bottom.
    DrawCrane(painter, QRect(PanelWidth + 10, 40, width() - PanelWidth - 20, height() - 60));
}

}  // namespace kbln
