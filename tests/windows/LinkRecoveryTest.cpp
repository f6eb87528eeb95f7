// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/LinkWatch.cpp and windows/StatusLine.cpp, with windows/ThreePointForm.cpp's
// recordings over a lost link; its first suites drive the core's search (link/Discovery) alone.
// A recorder whose adapter drops out and comes back: the link is known as lost
// at once, the engineer is told without a box, the recorder is looked for in
// the background and taken up again, and nothing of the work is lost.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <list>
#include <thread>

#include "link/Commands.h"
#include "link/Discovery.h"
#include "link/RecorderIdentity.h"
#include "settings/Layout.h"
#include "settings/Transfers.h"
#include "sim/PtyServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/AccessibilityEvents.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Just_Ugol_.h"
#include "windows/LinkWatch.h"
#include "windows/Progress_.h"
#include "windows/Sensor_.h"
#include "windows/StatusLine.h"
#include "windows/ThreePointForm.h"

namespace kbln::test {
namespace {

using sim::Fault;
using sim::FaultKind;

// The adapter pulled from request number `from` (counted from 1) on: the line
// hangs up at once and at every try, until it is plugged in again.
Fault PulledFrom(std::uint64_t from) {
    Fault f = Fault::Always(FaultKind::HangUp);
    f.after = from - 1;
    return f;
}

// ---- the core: the link state and the search, on the real and the in-process ports

class RealPortLoss : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KBLN04_PORT_DIR", folder_.Path().c_str(), 1);
        InstallSerialPort(nullptr);
        InstallDelay([](int) {});
        ResetLink();
        Link().LineLost = [this] { ++told_; };
    }
    void TearDown() override {
        PortClose();
        for (auto& r : recorders_) r.Stop();
        InstallDelay(nullptr);
        ResetLink();
        ::unsetenv("KBLN04_PORT_DIR");
    }

    // A simulated recorder answering on its own pseudo-terminal, registered as COM n.
    struct Recorder {
        std::unique_ptr<sim::PtyServer> server;
        std::atomic<bool> stop{false};
        std::thread thread;
        void Stop() {
            stop = true;
            if (thread.joinable()) thread.join();
            server.reset();
        }
    };
    void Serve(int com) { Serve(com, model_); }
    void Serve(int com, sim::RecorderModel& model) {
        sim::PtyOptions options;
        options.com = com;
        auto& r = recorders_.emplace_back();
        r.server = std::make_unique<sim::PtyServer>(model, options);
        std::string error;
        ASSERT_TRUE(r.server->Start(error)) << error;
        r.thread = std::thread([&r] { r.server->Run(r.stop); });
    }

    TempFolder folder_;
    sim::RecorderModel model_;
    std::list<Recorder> recorders_;
    int told_ = 0;
};

TEST_F(RealPortLoss, AHungUpPortLosesTheLinkAtOnceAndTheSearchFindsTheRecorderOnAnotherPort) {
    model_.Faults().Add(Fault::OnRequest(FaultKind::HangUp, 2));
    Serve(4);
    ASSERT_TRUE(PortOpen(4, 38400, true, false));
    Link().LinkOpen = true;
    ASSERT_TRUE(Transact(Cmd::ReadRam, RamAddr::Probe, 0));

    EXPECT_FALSE(Transact(Cmd::ReadRam, RamAddr::Probe, 0));  // the far end closes the line
    EXPECT_TRUE(Link().LinkLost);
    EXPECT_FALSE(Link().LinkOpen);
    EXPECT_FALSE(CurrentSerialPort().IsOpen()) << "the dead port is given up, not kept";
    EXPECT_FALSE(Transact(Cmd::ReadRam, RamAddr::Probe, 0));
    EXPECT_EQ(told_, 1) << "told once";

    // The adapter comes back under another device and another number.
    recorders_.front().Stop();  // its simulator ended with its line
    Serve(9);
    RecorderSearch search;
    int steps = 0;
    while (!search.Step() && steps < 100) ++steps;
    EXPECT_EQ(search.Port(), 9);
    EXPECT_TRUE(Link().LinkOpen);
    EXPECT_FALSE(Link().LinkLost);
    std::uint16_t version = 0;
    EXPECT_TRUE(ReadVersion(version));
    EXPECT_EQ(told_, 1);
}

// Crane A's adapter pulled, crane B's simulator (other settings) on another
// port: the search takes B up, the check tells it from A; A back is A.
TEST_F(RealPortLoss, AnotherSimulatorTakenUpIsToldFromTheFirst) {
    sim::RecorderModel craneB;
    for (std::size_t i = 0; i < 4946; ++i) {
        model_.Memory().settings[i] = static_cast<std::uint8_t>(i % 11);
        craneB.Memory().settings[i] = static_cast<std::uint8_t>(i % 11);
    }
    craneB.Memory().settings[SettingsAddr::LoadNorm] ^= 0x10;
    model_.Faults().Add(PulledFrom(2 + SettingsReadRequests + 8 + 1));
    Serve(4);
    ASSERT_TRUE(PortOpen(4, 38400, true, false));
    Link().LinkOpen = true;
    ASSERT_TRUE(Transact(Cmd::ReadRam, RamAddr::Probe, 0));
    SettingsImage image;
    ASSERT_TRUE(ReadSettingsAtStartup(image, {}) == StartupRead::Read);
    LearnServiceSerials();
    EXPECT_FALSE(Transact(Cmd::ReadRam, RamAddr::Probe, 0));
    ASSERT_TRUE(Link().LinkLost);

    const auto takeUp = [] {
        RecorderSearch search;
        for (int steps = 0; !search.Step(); ++steps) EXPECT_LT(steps, 100);
        return search.Port();
    };
    recorders_.front().Stop();
    Serve(9, craneB);
    EXPECT_EQ(takeUp(), 9);
    EXPECT_EQ(RecorderCheck().Finish(), RecorderCheck::Verdict::Other);

    recorders_.back().Stop();
    model_.Faults().Clear();
    Serve(6);
    Link().LinkOpen = false;
    Link().LinkLost = true;
    EXPECT_EQ(takeUp(), 6);
    EXPECT_EQ(RecorderCheck().Finish(), RecorderCheck::Verdict::Same);
}

class BackgroundSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLink();
        auto ports = std::make_unique<sim::SimulatedPorts>();
        ports_ = ports.get();
        InstallSerialPort(std::move(ports));
        InstallDelay([this](int ms) { delays_.push_back(ms); });
        Link().LinkLost = true;
    }
    void TearDown() override {
        InstallSerialPort(nullptr);
        InstallDelay(nullptr);
        ResetLink();
    }
    // The command codes sent, in order.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (std::size_t at = 0; at < ports_->Written().size(); at += FrameSize) codes.push_back(ports_->Written()[at]);
        return codes;
    }

    sim::SimulatedPorts* ports_ = nullptr;
    std::vector<int> delays_;
};

// The ports of the start-up search in its order, each probed and asked for
// its version; a recorder of another firmware is passed by.
TEST_F(BackgroundSearchTest, GoesThroughThePortsInOrderWithTheProbeAndTheVersionCheck) {
    sim::RecorderModel older, recorder;
    older.SetVersion(0x0102);
    ports_->Attach(2, nullptr);  // present, never answers
    ports_->Attach(4, &older);
    ports_->Attach(6, &recorder);
    RecorderSearch search;
    std::vector<int> portsTried;
    for (;;) {
        if (portsTried.empty() || portsTried.back() != search.Port()) portsTried.push_back(search.Port());
        if (search.Step()) break;
        ASSERT_LT(portsTried.size(), 20u);
        // Between two steps the link is closed: no other request gets through to a half-opened port.
        EXPECT_FALSE(Link().LinkOpen);
    }
    EXPECT_EQ(portsTried, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Codes(), (std::vector<int>{Cmd::ReadRam, Cmd::ReadRam, Cmd::ReadVersion, Cmd::ReadRam, Cmd::ReadVersion}));
    EXPECT_EQ(ports_->OpenNumber(), 6);
    EXPECT_TRUE(ports_->Dtr());
    EXPECT_FALSE(ports_->Rts());
    EXPECT_TRUE(Link().LinkOpen);
    EXPECT_FALSE(Link().LinkLost);
    EXPECT_TRUE(delays_.empty()) << "the pauses are the caller's ticks, never a frozen wait";
}

// A readout the drop-out broke left the recorder in its readout: its end,
// refused while the link was down, goes out as soon as the recorder answers.
TEST_F(BackgroundSearchTest, AReadoutTheDropOutBrokeIsEndedWhenTheRecorderIsTakenUp) {
    sim::RecorderModel recorder;
    ports_->Attach(3, &recorder);
    ASSERT_TRUE(PortOpen(3, 38400, true, false));
    Link().LinkOpen = true;
    Link().LinkLost = false;
    ASSERT_TRUE(BeginStorageReadout());
    ASSERT_TRUE(recorder.ReadoutActive());
    Link().LinkOpen = false;  // the port hung up under the readout
    Link().LinkLost = true;
    EXPECT_FALSE(EndStorageReadout());
    EXPECT_TRUE(recorder.ReadoutActive());
    EXPECT_TRUE(Link().ReadoutOpen);

    RecorderSearch search;
    for (int step = 0; !search.Step(); ++step) ASSERT_LT(step, 20);
    EXPECT_FALSE(recorder.ReadoutActive());
    EXPECT_FALSE(Link().ReadoutOpen);
    EXPECT_EQ(Codes().back(), Cmd::EndReadout);
    // Taken up once more, nothing is left to end.
    const auto sent = Codes().size();
    Link().LinkOpen = false;
    Link().LinkLost = true;
    RecorderSearch again;
    for (int step = 0; !again.Step(); ++step) ASSERT_LT(step, 20);
    EXPECT_EQ(Codes().size(), sent + 2) << "the probe and the version, no end";
}

TEST_F(BackgroundSearchTest, GoesRoundAgainAfterTheLastPortAndLeavesNoPortOpen) {
    sim::RecorderModel recorder;
    ports_->Attach(16, nullptr);
    RecorderSearch search;
    for (int step = 0; step < 15 + 3; ++step) EXPECT_FALSE(search.Step());
    EXPECT_EQ(search.Port(), 1) << "after COM16 the search begins again at COM1";
    EXPECT_FALSE(ports_->IsOpen());
    EXPECT_TRUE(Link().LinkLost);
    ports_->Attach(1, &recorder);
    EXPECT_FALSE(search.Step());
    EXPECT_FALSE(search.Step());
    EXPECT_TRUE(search.Step());
}

// ---- the program

class LinkRecoveryTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(RecorderHoldsTheDemoCrane());
        ports_->Attach(3, &recorder_);
        // A reference word this low makes each voltage its raw word.
        SetWord(RamAddr::RefWord, 100);
        SetWord(RamAddr::AngleWord, 3);
    }

    void SetWord(std::uint16_t address, std::uint16_t value) { sim::PutLe(recorder_.Memory().ram, address, value, 2); }

    // The program at work: started up, the clock shown, an edit not yet
    // saved or written, the sensors and the angle calibration windows open.
    void StartWorking() {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
        ASSERT_TRUE(RunUntil([this] { return ClockShowsATime(); }));
        Settings().PutReal24(SettingsAddr::LoadNorm, 1.25L);
        Main().Button2->click();
        Main().Button5->click();
        ASSERT_TRUE(RunUntil([this] { return AngleVolts().text() == QStringLiteral("  3.00 V "); }));
        image_ = Settings().Bytes();
        beeps_ = dialogs_->beeps;
        dialogs_->shown.clear();
    }

    bool ClockShowsATime() { return Main().StaticText1->text() != QStringLiteral("???"); }
    TExtText& AngleVolts() { return *TheForms().Sens_Form->ExtText3; }
    TExtText& MeasuredAngle() { return *TheForms().Just_Ugol_Form->Y; }
    static bool ShowsNoData(const TExtText& display) { return display.text().contains(TExtText::NoDataText); }
    bool NoticeShown() { return Main().LinkNotice->isVisible(); }
    QString Title() { return QGuiApplication::applicationDisplayName(); }

    // Lost and told: the notice and the title say so, the clock and the live
    // displays show that nothing is read, no box has come up.
    void ExpectToldOnceWithoutABox() {
        ASSERT_TRUE(RunUntil([this] { return NoticeShown(); }));
        EXPECT_TRUE(Link().LinkLost);
        EXPECT_EQ(Title(), QStringLiteral("НЕТ СВЯЗИ — Юстировка КБ-ЛН 04"));
        ASSERT_TRUE(RunUntil([this] { return !ClockShowsATime(); }, 2500));
        ASSERT_TRUE(RunUntil([this] { return ShowsNoData(AngleVolts()) && ShowsNoData(MeasuredAngle()); }));
        EXPECT_TRUE(TheCraneState().Stale);
        RunUntil([] { return false; }, 1200);  // the search goes round meanwhile
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ(dialogs_->beeps, beeps_ + 1);
    }

    // Back: the notice goes, the clock and the live values come again.
    void ExpectTakenUpAgain() {
        ASSERT_TRUE(RunUntil([this] { return !NoticeShown(); }));
        EXPECT_FALSE(Link().LinkLost);
        EXPECT_EQ(Title(), ApplicationTitle);
        SetWord(RamAddr::AngleWord, 4);
        ASSERT_TRUE(RunUntil([this] { return ClockShowsATime(); }, 2500));
        ASSERT_TRUE(RunUntil([this] { return AngleVolts().text() == QStringLiteral("  4.00 V "); }));
        ASSERT_TRUE(RunUntil([this] { return !ShowsNoData(MeasuredAngle()); }));
        EXPECT_FALSE(TheCraneState().Stale);
    }

    // The image, its flags and the windows as they were before the drop-out.
    void ExpectTheWorkKept() {
        EXPECT_EQ(Settings().Bytes(), image_);
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_TRUE(Settings().SettingsPending);
        EXPECT_TRUE(TheForms().Sens_Form->isVisible());
        EXPECT_TRUE(TheForms().Just_Ugol_Form->isVisible());
        EXPECT_TRUE(Main().Panel1->isVisible());
        EXPECT_TRUE(Main().N1->isEnabled());
    }

    // The menu's write, agreed to; true when the recorder took the image.
    void WriteFromTheMenu() {
        dialogs_->asks.push_back(true);
        Main().N4->trigger();
    }
    bool RecorderHoldsTheImage() {
        const auto& area = recorder_.Memory().settings;
        return std::equal(area.begin(), area.begin() + 4938, Settings().Bytes().begin());
    }

    std::array<std::uint8_t, SettingsImage::Size> image_{};
    int beeps_ = 0;
};

const QString kAskWrite = QStringLiteral("Вы уверены в правильности установок ?");
const QString kWriteFailed = QStringLiteral("Ошибка записи данных в регистратор !");

TEST_F(LinkRecoveryTest, AnAdapterPulledMidSessionComesBackOnAnotherPortAndTheWorkGoesOn) {
    StartWorking();
    recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
    ExpectToldOnceWithoutABox();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();

    // Plugged in again, where the system now puts it: COM5; COM3 is a silent device now.
    recorder_.Faults().Clear();
    ports_->Attach(3, nullptr);
    ports_->Attach(5, &recorder_);
    ExpectTakenUpAgain();
    EXPECT_EQ(ports_->OpenNumber(), 5);
    ExpectTheWorkKept();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << "no box for the drop-out or the return";

    WriteFromTheMenu();
    EXPECT_EQ(dialogs_->shown, QStringList{kAskWrite});
    EXPECT_TRUE(RecorderHoldsTheImage());
    EXPECT_FALSE(Settings().SettingsPending);
}

// A recorder that stops answering while its port stays open (frozen, or its
// cable cut behind a powered adapter): from the first unanswered measurement
// the live values show no reading and "ЗАПИСАТЬ !" records nothing of the last
// one; a second later the link is lost and told as a pulled adapter's is, and
// the recorder is taken up again once it answers.
TEST_F(LinkRecoveryTest, AFrozenRecorderIsLostAndItsLastValuesAreNeverRecorded) {
    StartWorking();
    Fault frozen = Fault::Always(FaultKind::Silent);
    frozen.after = recorder_.Requests();
    recorder_.Faults().Add(frozen);
    TThreePointForm& angle = *TheForms().Just_Ugol_Form;
    ASSERT_TRUE(RunUntil([&] { return ShowsNoData(*angle.ExtText1); }));
    const long double kept = angle.X1->Value();
    dialogs_->asks = {true};
    angle.Button1->click();
    EXPECT_EQ(dialogs_->shown, QStringList{LinkWatch::NothingToRecord});
    EXPECT_EQ(angle.X1->Value(), kept);
    EXPECT_EQ(Settings().Bytes(), image_);
    dialogs_->shown.clear();

    ExpectToldOnceWithoutABox();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    recorder_.Faults().Clear();
    ExpectTakenUpAgain();
    EXPECT_EQ(ports_->OpenNumber(), 3);
    ExpectTheWorkKept();
}

// A recorder that freezes while a point is being sampled: the sample is
// lost, nothing is recorded, and the engineer is told why.
TEST_F(LinkRecoveryTest, ARecorderThatFreezesWhileAPointIsSampledRecordsNothing) {
    StartWorking();
    TThreePointForm& angle = *TheForms().Just_Ugol_Form;
    const long double kept = angle.X1->Value();
    dialogs_->asks = {true};
    angle.Button1->click();
    ASSERT_TRUE(angle.Recording());
    Fault frozen = Fault::Always(FaultKind::Silent);
    frozen.after = recorder_.Requests();
    recorder_.Faults().Add(frozen);
    ASSERT_TRUE(RunUntil([&] { return !angle.Recording(); }));
    EXPECT_EQ(dialogs_->shown, (QStringList{QStringLiteral("Вы уверены в правильности угла стрелы ?"),
                                            LinkWatch::NothingToRecord}));
    EXPECT_EQ(angle.X1->Value(), kept);
    EXPECT_EQ(Settings().Bytes(), image_);
    recorder_.Faults().Clear();
    ExpectTakenUpAgain();
}

// While the measurement rests (as it does for the registration check), the
// values it measured last grow old: within a second or so the displays show
// no reading and nothing is recorded of them; they come back with it.
TEST_F(LinkRecoveryTest, ValuesOfAMeasurementThatRestsGrowOldAndAreNotRecorded) {
    StartWorking();
    TThreePointForm& angle = *TheForms().Just_Ugol_Form;
    ASSERT_FALSE(ShowsNoData(*angle.ExtText1));
    Main().Timer3->stop();
    ASSERT_TRUE(RunUntil([&] { return ShowsNoData(*angle.ExtText1) && ShowsNoData(AngleVolts()); }, 3000));
    EXPECT_FALSE(TheCraneState().Stale) << "the link itself is sound";
    dialogs_->asks = {true};
    angle.Button1->click();
    EXPECT_EQ(dialogs_->shown, QStringList{LinkWatch::NothingToRecord});
    EXPECT_EQ(Settings().Bytes(), image_);
    Main().Timer3->start();
    EXPECT_TRUE(RunUntil([&] { return !ShowsNoData(*angle.ExtText1) && !ShowsNoData(AngleVolts()); }));
}

TEST_F(LinkRecoveryTest, AWriteThatTheDropOutBreaksFailsWithItsOwnMessageAndWorksOnceTheRecorderIsBack) {
    StartWorking();
    recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 100));
    WriteFromTheMenu();
    // Broken off half-way: the message says the recorder holds a mix.
    ASSERT_EQ(dialogs_->shown.size(), 2);
    EXPECT_EQ(dialogs_->shown[0], kAskWrite);
    EXPECT_TRUE(dialogs_->shown[1].startsWith(kWriteFailed + "\n\nРегистратор получил новые установки только до адреса "))
        << dialogs_->shown[1].toStdString();
    const QStringList told = dialogs_->shown;
    EXPECT_FALSE(RecorderHoldsTheImage()) << "the write broke off half-way";
    ExpectToldOnceWithoutABox();
    EXPECT_EQ(dialogs_->shown, told) << "the drop-out itself brings no box";

    // A write tried while the recorder is away fails at once with the same words.
    WriteFromTheMenu();
    EXPECT_EQ(dialogs_->shown.mid(2), (QStringList{kAskWrite, kWriteFailed}));
    EXPECT_TRUE(NoticeShown());
    // The progress window gives its title back as it closes; the loss keeps its own.
    EXPECT_TRUE(RunUntil([this] { return Title() == LinkWatch::LostTitle(); }));

    recorder_.Faults().Clear();
    ExpectTakenUpAgain();
    EXPECT_EQ(ports_->OpenNumber(), 3);
    ExpectTheWorkKept();

    dialogs_->shown.clear();
    WriteFromTheMenu();
    EXPECT_EQ(dialogs_->shown, QStringList{kAskWrite});
    EXPECT_TRUE(RecorderHoldsTheImage());
    EXPECT_FALSE(Settings().SettingsPending);
    EXPECT_TRUE(Settings().SettingsModified) << "written, still not saved in a file";
}

const QString kAskOther =
    QStringLiteral("Подключён другой регистратор: установки в программе — от прежнего. Записать их в этот регистратор?");

// Crane A's adapter pulled, crane B's plugged in on another port: B is
// another recorder with other settings. The program says so, keeps A's
// image, and writes it into B only when the engineer agrees.
class AnotherRecorderTest : public LinkRecoveryTest {
protected:
    void SetUp() override {
        LinkRecoveryTest::SetUp();
        craneB_.Memory().settings = recorder_.Memory().settings;
        craneB_.Memory().ram = recorder_.Memory().ram;  // the same live values
        for (std::size_t i = 2961; i < 3000; ++i) craneB_.Memory().settings[i] ^= 0x5A;  // its own boom
        areaB_ = craneB_.Memory().settings;
    }
    // A pulled, B plugged in on COM5; B told.
    void SwapCranes() {
        StartWorking();
        recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
        ExpectToldOnceWithoutABox();
        ports_->Attach(3, nullptr);
        ports_->Attach(5, &craneB_);
        ASSERT_TRUE(RunUntil([this] { return Main().LinkNotice->text() == LinkWatch::OtherNotice(5); }));
        EXPECT_TRUE(NoticeShown());
        EXPECT_TRUE(Main().LinkNotice->text().startsWith(QStringLiteral("Подключён другой регистратор")));
        EXPECT_FALSE(Link().LinkLost);
        EXPECT_EQ(Title(), ApplicationTitle);
        EXPECT_EQ(dialogs_->beeps, beeps_ + 2) << "the loss and the other recorder";
        ASSERT_TRUE(RunUntil([this] { return AngleVolts().text() == QStringLiteral("  3.00 V "); }))
            << "B's live values are shown";
        ExpectTheWorkKept();
        EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    }
    bool BHoldsItsOwnArea() { return craneB_.Memory().settings == areaB_; }
    bool BHoldsTheImage() {
        return std::equal(Settings().Bytes().begin(), Settings().Bytes().begin() + 4940, craneB_.Memory().settings.begin());
    }

    sim::RecorderModel craneB_;
    std::vector<std::uint8_t> areaB_;
};

TEST_F(AnotherRecorderTest, IsToldAndGetsTheImageOnlyWhenTheEngineerAgrees) {
    SwapCranes();
    dialogs_->asks = {true, false};
    Main().N4->trigger();
    EXPECT_EQ(dialogs_->shown.mid(1), QStringList{kAskOther}) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_TRUE(BHoldsItsOwnArea()) << "No writes nothing";
    ExpectTheWorkKept();
    EXPECT_TRUE(NoticeShown());
    EXPECT_FALSE(TheForms().Progress_Form->isVisible());

    dialogs_->shown.clear();
    dialogs_->asks = {true, true};
    Main().N4->trigger();
    EXPECT_EQ(dialogs_->shown.mid(1), QStringList{kAskOther});
    EXPECT_TRUE(BHoldsTheImage());
    EXPECT_FALSE(Settings().SettingsPending);
    EXPECT_FALSE(NoticeShown()) << "the recorder worked with now";

    dialogs_->shown.clear();
    dialogs_->asks = {true};
    Main().N4->trigger();
    EXPECT_EQ(dialogs_->shown.size(), 1) << "the menu's own question only: "
                                         << dialogs_->shown.join(" | ").toStdString();
}

// A write asked for while the other recorder is still being checked finishes
// the check first, and the windows go on meanwhile: a timer due at once
// fires while the check still reads, not only after the write.
TEST_F(AnotherRecorderTest, AWriteDuringTheCheckFinishesItWithTheWindowsGoingOn) {
    StartWorking();
    recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
    ExpectToldOnceWithoutABox();
    // The check's first read of B goes unanswered: the check waits for its next tick.
    Fault unanswered = Fault::Always(FaultKind::NoReply);
    unanswered.address = StorageAddr::ServiceCraneSerial;
    unanswered.times = 1;
    craneB_.Faults().Add(unanswered);
    ports_->Attach(3, nullptr);
    ports_->Attach(5, &craneB_);
    ASSERT_TRUE(RunUntil([this] { return Main().LinkNotice->text() == LinkWatch::CheckingNotice; }));

    QString noticeWhenTheTimerFired;
    const QObject scope;  // a timer that has not fired by the end of the test never does
    QTimer::singleShot(0, &scope, [&] { noticeWhenTheTimerFired = Main().LinkNotice->text(); });
    dialogs_->asks = {true, false};
    Main().N4->trigger();
    EXPECT_EQ(noticeWhenTheTimerFired, LinkWatch::CheckingNotice) << "the timer fired only after the check";
    EXPECT_EQ(dialogs_->shown.mid(1), QStringList{kAskOther}) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_EQ(Main().LinkNotice->text(), LinkWatch::OtherNotice(5));
    EXPECT_TRUE(BHoldsItsOwnArea());
}

// Two recorders that took the same settings file: told by the serial
// numbers of their service information, read while the first one answered.
TEST_F(AnotherRecorderTest, WithTheSameSettingsIsToldByItsLimiterNumber) {
    craneB_.Memory().settings = recorder_.Memory().settings;
    areaB_ = craneB_.Memory().settings;
    StoreString(recorder_, StorageAddr::ServiceLimiterSerial, "118");
    StoreString(craneB_, StorageAddr::ServiceLimiterSerial, "119");
    SwapCranes();
    dialogs_->asks = {true, false};
    Main().N4->trigger();
    EXPECT_EQ(dialogs_->shown.mid(1), QStringList{kAskOther});
    EXPECT_TRUE(BHoldsItsOwnArea());
}

// Whether a status bar field stands out from one that tells nothing wrong:
// in its colour or its weight.
bool StandsOut(const QLabel& field, const QLabel& plain) {
    return field.font().bold() != plain.font().bold() ||
           field.palette().color(field.foregroundRole()) != plain.palette().color(plain.foregroundRole());
}

// The other recorder is announced with its port and what the engineer may do.
TEST_F(AnotherRecorderTest, IsAnnouncedWithItsPortAndWhatToDo) {
    AccessibilityEvents heard;
    SwapCranes();
    const QStringList said = heard.Announced();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.back().startsWith(QStringLiteral("Подключён другой регистратор (COM5). Его установки")))
        << said.back().toStdString();
    EXPECT_TRUE(said.back().endsWith(QStringLiteral("загрузите их из регистратора."))) << said.back().toStdString();
    EXPECT_FALSE(said.contains(LinkWatch::BackAnnouncement)) << "another recorder is no return of the link";
}

// The status bar names the other recorder and sets the words apart; the
// recorder worked with, once its settings are read, is a plain "Связь есть".
TEST_F(AnotherRecorderTest, TheStatusBarNamesItAsAWarning) {
    SwapCranes();
    StatusLine& status = *Main().Status;
    status.Refresh();
    EXPECT_EQ(status.Connection->text(), StatusLine::LinkOther);
    EXPECT_TRUE(StandsOut(*status.Connection, *status.Port));
    dialogs_->asks = {false};  // not saved first
    Main().N2->trigger();
    status.Refresh();
    EXPECT_EQ(status.Connection->text(), StatusLine::LinkUp);
    EXPECT_FALSE(StandsOut(*status.Connection, *status.Port));
}

// Reading the other recorder's settings makes it the one worked with.
TEST_F(AnotherRecorderTest, ReadingItsSettingsTakesItUp) {
    SwapCranes();
    dialogs_->asks = {false};  // not saved first
    Main().N2->trigger();
    EXPECT_TRUE(std::equal(areaB_.begin(), areaB_.begin() + 4944, Settings().Bytes().begin()));
    EXPECT_FALSE(NoticeShown());
    Settings().PutReal24(SettingsAddr::LoadNorm, 2.5L);
    dialogs_->shown.clear();
    dialogs_->asks = {true};
    Main().N4->trigger();
    EXPECT_EQ(dialogs_->shown.size(), 1) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_TRUE(BHoldsTheImage());
}

// Crane A back after B was refused is A again: no notice, no extra question.
TEST_F(AnotherRecorderTest, TheFirstRecorderBackIsKnownAgain) {
    SwapCranes();
    craneB_.Faults().Add(PulledFrom(craneB_.Requests() + 1));
    ASSERT_TRUE(RunUntil([this] { return Link().LinkLost; }));
    ports_->Attach(5, nullptr);
    recorder_.Faults().Clear();
    ports_->Attach(3, &recorder_);
    ExpectTakenUpAgain();
    ExpectTheWorkKept();
    dialogs_->shown.clear();
    WriteFromTheMenu();
    EXPECT_EQ(dialogs_->shown.size(), 1) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_TRUE(RecorderHoldsTheImage());
    EXPECT_TRUE(BHoldsItsOwnArea());
}

// A screen reader is told each turn of the link unasked, in the notice's
// words (what to do included), and its title command reads the title's
// words: "НЕТ СВЯЗИ" meanwhile, the caption again once the recorder is back.
TEST_F(LinkRecoveryTest, TheScreenReaderIsToldOfTheLossWhatToDoAndTheReturn) {
    StartWorking();
    AccessibilityEvents heard;
    const auto mainName = [this] { return QAccessible::queryAccessibleInterface(&Main())->text(QAccessible::Name); };
    recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
    ExpectToldOnceWithoutABox();
    EXPECT_EQ(heard.Announced(),
              QStringList{QStringLiteral("НЕТ СВЯЗИ С РЕГИСТРАТОРОМ. Проверьте кабель и адаптер. Программа ищет "
                                         "регистратор на COM1–COM16 и продолжит работу, когда он ответит. Установки "
                                         "в программе сохранены.")});
    ASSERT_TRUE(RunUntil([&] { return mainName() == LinkWatch::LostTitle(); }, 1000)) << mainName().toStdString();
    recorder_.Faults().Clear();
    ExpectTakenUpAgain();
    ASSERT_EQ(heard.Announced().size(), 3) << heard.Announced().join(" | ").toStdString();
    EXPECT_TRUE(heard.Announced()[1].startsWith(QStringLiteral("РЕГИСТРАТОР ОТВЕТИЛ. Программа сверяет")));
    EXPECT_EQ(heard.Announced()[2], LinkWatch::BackAnnouncement);
    EXPECT_TRUE(RunUntil([&] { return mainName() == StatusLine::Caption; }, 1000)) << mainName().toStdString();
}

// Two drop-outs in one session are each told and each taken up again.
TEST_F(LinkRecoveryTest, EveryDropOutIsToldAgain) {
    StartWorking();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetWord(RamAddr::AngleWord, 3);
        recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
        ExpectToldOnceWithoutABox();
        recorder_.Faults().Clear();
        ExpectTakenUpAgain();
        beeps_ = dialogs_->beeps;
    }
    EXPECT_TRUE(dialogs_->shown.isEmpty());
}

// The line lost again while the recorder that came back is being checked:
// one more loss, told with one beep and looked for by one search, which
// takes the recorder up once it answers.
TEST_F(LinkRecoveryTest, ADropOutDuringTheCheckIsToldOnceMore) {
    StartWorking();
    recorder_.Faults().Add(PulledFrom(recorder_.Requests() + 1));
    ExpectToldOnceWithoutABox();
    recorder_.Faults().Clear();
    Fault again = Fault::AtAddress(FaultKind::HangUp, StorageAddr::ServiceCraneSerial);  // the check's first read
    again.code = Cmd::ReadStorage;
    again.times = 1;
    recorder_.Faults().Add(again);
    ASSERT_TRUE(RunUntil([this] { return dialogs_->beeps > beeps_ + 1; }));
    ExpectTakenUpAgain();
    EXPECT_EQ(dialogs_->beeps, beeps_ + 2) << "the first loss and the second";
    ExpectTheWorkKept();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
}

// Before the program is at work a lost line is the start-up's own failure,
// worded as ever, and no search is started behind it.
TEST_F(LinkRecoveryTest, ALineLostDuringTheStartUpReadEndsTheProgramAsBefore) {
    recorder_.Faults().Add(PulledFrom(40));
    ASSERT_TRUE(StartProgram());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(dialogs_->shown, QStringList{"Линия связи неустойчива ! Проверьте правильность монтажа !"});
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(Main().LinkWatch1->Searching());
}

}  // namespace
}  // namespace kbln::test
