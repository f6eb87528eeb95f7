// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole program in one process: its eighteen windows on the offscreen
// platform, a simulated recorder behind the in-process port back end, and
// dialogs answered from a script.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "link/COM_PORT.h"
#include "link/ClockRecord.h"
#include "link/Pribor_Fun.h"
#include "measure/CraneState.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "sim/SimulatedPorts.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/ScriptedDialogs.h"
#include "windows/ArchiveSession.h"
#include "windows/Forms.h"
#include "windows/Measurements.h"
#include "windows/SettingsFlows.h"
#include "windows/Unit1.h"

namespace kbln::test {

// The settings image's two change flags, as the windows leave them.
struct Flags {
    bool modified, pending;
    bool operator==(const Flags&) const = default;
};
inline Flags CurrentFlags() { return {Settings().SettingsModified, Settings().SettingsPending}; }
inline void ClearFlags() { Settings().SettingsModified = Settings().SettingsPending = false; }

// A home of the test's own while the object lives, with the documents folder
// in which the file dialogs first open.
class OwnHome {
public:
    OwnHome() : saved_(qgetenv("HOME")) {
        qputenv("HOME", folder_.Path().string().c_str());
        std::filesystem::create_directory(Documents());
    }
    ~OwnHome() { qputenv("HOME", saved_); }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    std::filesystem::path Documents() const { return folder_.Path() / "Documents"; }

private:
    TempFolder folder_;
    QByteArray saved_;
};

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLink();
        ResetSettings();
        ResetCraneState();
        ResetArchiveSession();
        auto ports = std::make_unique<sim::SimulatedPorts>();
        ports_ = ports.get();
        InstallSerialPort(std::move(ports));
        InstallDelay([](int) {});
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        InstallDialogs(std::move(dialogs));
        // A recorder that has its settings: the area is read at start-up.
        for (std::size_t i = 0; i < 4946; ++i) recorder_.Memory().settings[i] = static_cast<std::uint8_t>(i % 7);
        recorder_.Memory().storage[1126] = 0;
        CreateForms();
    }
    void TearDown() override {
        InstallPcClock(nullptr);
        DestroyForms();
        InstallDialogs(nullptr);
        InstallSerialPort(nullptr);
        InstallDelay(nullptr);
        ResetLink();
        ResetSettings();
    }

    TForm1& Main() { return *TheForms().Form1; }

    // The demo crane beside the program: settings that keep every rule, so
    // that a write asks its own question and lists no findings.
    static std::vector<std::uint8_t> DemoSettings() {
        std::ifstream file((ProgramFolder() + "/_DEMO.krn").toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    void RecorderHoldsTheDemoCrane() {
        const std::vector<std::uint8_t> demo = DemoSettings();
        ASSERT_FALSE(demo.empty());
        std::copy(demo.begin(), demo.end(), recorder_.Memory().settings.begin());
    }
    // The program's image is the demo crane, as a load of its file leaves it.
    static void ImageHoldsTheDemoCrane() {
        const std::vector<std::uint8_t> demo = DemoSettings();
        ASSERT_EQ(demo.size(), SettingsAddr::FileBytes);
        std::copy(demo.begin(), demo.end(), Settings().Bytes().begin());
    }
    // A string record of a recorder's storage: its length, then its CP1251 bytes.
    static void StoreString(sim::RecorderModel& recorder, std::uint16_t address, const std::string& utf8) {
        const std::string bytes = Utf8ToCp1251(utf8);
        recorder.Memory().storage[address] = static_cast<std::uint8_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), recorder.Memory().storage.begin() + address + 1);
    }
    void StoreString(std::uint16_t address, const std::string& utf8) { StoreString(recorder_, address, utf8); }
    // The crane the recorder's service information names.
    void TheCraneIs(const std::string& make, const std::string& serial) {
        StoreString(StorageAddr::ServiceCraneMake, make);
        StoreString(StorageAddr::ServiceCraneSerial, serial);
    }

    // Lets the event loop run until `done` holds or `ms` pass; true if it holds.
    static bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
        for (int waited = 0; waited < ms; waited += 10) {
            if (done()) return true;
            QTest::qWait(10);
        }
        return done();
    }
    // `n` measurements of the crane's state as the test has set it, each told
    // as the main window tells its own; then what they set off (a recording's
    // judgement of its sample) runs.
    static void Measure(int n = 1) {
        for (int k = 0; k < n; ++k) emit TheMeasurements().Measured();
        QCoreApplication::processEvents();
    }
    // Shows the main window and waits until the start-up has run its course:
    // the panel slid in, or the window closed again.
    bool StartProgram() {
        Main().show();
        // The clock display appears on the last tick of the slide-in.
        return RunUntil([this] { return !Main().isVisible() || Main().StaticText1->isVisible(); });
    }
    bool StartedUp() { return Main().isVisible() && Main().Panel1->width() == 230; }
    // The program at work on COM1 with the PC clock standing at `now`, and
    // nothing yet shown by the start-up left in the dialogs' record.
    void StartAtWork(const DateTime& now) {
        InstallPcClock([now] { return now; });
        ports_->Attach(1, &recorder_);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
        dialogs_->shown.clear();
    }

    // Shows the window as the engineer's click does and makes it the active
    // one, so that typing and clicks reach it as on a desktop.
    static void Open(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Types over what the field holds, key by key (Cyrillic too).
    static void Type(QLineEdit& edit, const QString& text) {
        edit.setFocus();
        edit.selectAll();
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), {});
    }
    static void TypeAndEnter(QLineEdit& edit, const QString& text) {
        Type(edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }

    // Request frames of one command code sent so far.
    std::vector<Request> SentWithCode(int code) const {
        std::vector<Request> found;
        const auto& bytes = ports_->Written();
        for (std::size_t at = 0; at + FrameSize <= bytes.size(); at += FrameSize) {
            LinkFrame f;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), FrameSize, f.begin());
            if ((f[0] & 0x1F) == code) found.push_back(ParseRequest(f));
        }
        return found;
    }

    sim::RecorderModel recorder_;
    sim::SimulatedPorts* ports_ = nullptr;
    ScriptedDialogs* dialogs_ = nullptr;
};

}  // namespace kbln::test
