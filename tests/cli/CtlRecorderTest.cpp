// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl with a recorder: the search, the settings transfers, the storage
// dump, and what it says when the recorder or a file fails.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "link/COM_PORT.h"
#include "link/PosixSerialPort.h"
#include "settings/Layout.h"
#include "sim/RecorderModel.h"
#include "sim/SimState.h"
#include "CtlTestSupport.h"

namespace kbln::test {
namespace {

constexpr int kCom = 4;
const std::string kPort = std::to_string(kCom);
constexpr std::size_t kArea = 4946;  // the settings image; the recorder's area is at least this long

const char* const kNoLink = "Не удается установить связь с регистратором ! Проверьте правильность соединений !";
const char* const kReadFailed = "Ошибка чтения установок !";
const char* const kWriteFailed = "Ошибка записи данных в регистратор !";
const char* const kStorageFailed = "Ошибка чтения из накопителя !";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CtlRecorderTest : public CtlTest {
protected:
    // A recorder whose settings area holds `settings`, its memory kept in the state file.
    std::unique_ptr<sim::SimProcess> StartRecorder(const Bytes& settings, std::vector<std::string> more = {}) {
        WriteBytes(Path("recorder.krn"), settings);
        std::vector<std::string> args{"--settings", Path("recorder.krn"), "--state", Path("recorder.state")};
        args.insert(args.end(), more.begin(), more.end());
        return StartSim(kCom, args);
    }
    // The recorder's memory as it kept it when it ended.
    sim::RecorderMemory Memory(sim::SimProcess& recorder) {
        recorder.Stop();
        sim::RecorderModel model;
        std::string error;
        EXPECT_TRUE(sim::LoadState(Path("recorder.state"), model, error)) << error;
        return model.Memory();
    }
};

// The search log is for people, on stderr; stdout holds the port alone.
TEST_F(CtlRecorderTest, FindPrintsTheSearchLogAndThePort) {
    auto silent = StartSim(2, {"--silent"});
    auto recorder = StartSim(3, {});
    const std::string log =
        "Проверка наличия COM1\n COM1 недоступен\n"
        "Проверка наличия COM2\n COM2 открыт\n  Поиск прибора на COM2\n   Прибор на COM2 не обнаружен\n"
        "Проверка наличия COM3\n COM3 открыт\n  Поиск прибора на COM3\n   ПРИБОР ПОДКЛЮЧЕН К COM3\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"find"}, "COM3\n"},
        {{"find", "--json"}, "{\"port\":3,\"port_name\":\"COM3\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, log);
    }
}

TEST_F(CtlRecorderTest, FindWithoutARecorderPrintsNoResult) {
    auto silent = StartSim(2, {"--silent"});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"find"}, {"find", "--json"}}) {
        SCOPED_TRACE(args.back());
        const CtlResult r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("Проверка наличия COM1\n COM1 недоступен\nПроверка наличия COM2\n")) << r.err;
        EXPECT_TRUE(r.err.ends_with(std::string("kbln04ctl: ") + kNoLink + "\n")) << r.err;
    }
}

TEST_F(CtlRecorderTest, ReadSettingsSavesTheRecorderAreaByteForByte) {
    const Bytes area = Pattern(kArea, 1);
    auto recorder = StartRecorder(area);
    for (const std::vector<std::string>& how : {std::vector<std::string>{}, {"--port", kPort}}) {
        WriteBytes(Path("crane.krn"), Bytes(100, 0xAB));  // an older file, replaced
        std::vector<std::string> args{"read-settings", Path("crane")};
        args.insert(args.end(), how.begin(), how.end());
        const CtlResult r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(ReadBytes(Path("crane.krn")), Bytes(area.begin(), area.begin() + SettingsAddr::FileBytes));
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"crane.krn"});
    }
}

// A settings file goes in as far as it goes; the write covers 0..4939, so what
// the file does not cover keeps the recorder's own bytes. A file of another
// length than a settings file's goes in only with --force, and then says so.
TEST_F(CtlRecorderTest, WriteSettingsPutsTheFileIntoTheArea) {
    const struct {
        std::size_t size;
        bool force;
        std::string warning;
    } cases[] = {
        {4938, false, ""},
        {4946, false, ""},
        {0, true, "has 0 bytes: settings addresses 0 to 4939 keep what the recorder held"},
        {100, true, "has 100 bytes: settings addresses 100 to 4939 keep what the recorder held"},
        {5000, true, "has more than 4946 bytes: only its first 4946 bytes were taken, the rest is ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::remove(Path("recorder.state"));
        const Bytes before = Pattern(kArea, 2), file = Pattern(c.size, 3);
        auto recorder = StartRecorder(before);
        WriteBytes(Path("new.krn"), file);
        std::vector<std::string> args{"write-settings", Path("new.krn")};
        if (c.force) args.push_back("--force");
        const CtlResult r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, c.warning.empty() ? "" : "kbln04ctl: warning: " + Path("new.krn") + " " + c.warning + "\n");
        const auto memory = Memory(*recorder);
        for (std::size_t a = 0; a < kArea; ++a) {
            const std::uint8_t expected = a < std::min<std::size_t>(c.size, 4940) ? file[a] : before[a];
            ASSERT_EQ(memory.settings[a], expected) << "settings address " << a;
        }
    }
}

// Not a byte of a file that is not a settings file goes into the crane.
TEST_F(CtlRecorderTest, WriteSettingsRefusesAFileOfAnotherLength) {
    const Bytes before = Pattern(kArea, 2);
    auto recorder = StartRecorder(before);
    for (const std::size_t size : {0u, 100u, 4937u, 4947u, 10000u}) {
        SCOPED_TRACE(size);
        WriteBytes(Path("x.krn"), Pattern(size, 3));
        const CtlResult r = Run({"write-settings", "--verify", Path("x.krn")});
        EXPECT_EQ(r.code, 1);
        const std::string length = size > kArea ? "more than 4946 bytes" : std::to_string(size) + " bytes";
        EXPECT_EQ(r.err, "kbln04ctl: " + Path("x.krn") + " is not a settings file: it has " + length +
                             ", a settings file 4938 (up to 4946); --force writes it all the same\n");
    }
    const auto memory = Memory(*recorder);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), memory.settings.begin()));
}

TEST_F(CtlRecorderTest, WriteSettingsVerifiesWhatItWrote) {
    auto recorder = StartRecorder(Pattern(kArea, 4));
    WriteBytes(Path("new.krn"), Pattern(4938, 5));
    const CtlResult r = Run({"write-settings", "--verify", "--port", kPort, Path("new")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto memory = Memory(*recorder);
    EXPECT_TRUE(std::equal(memory.settings.begin(), memory.settings.begin() + 4938, Pattern(4938, 5).begin()));
}

// The file is checked before the recorder is looked for: no recorder is running here.
TEST_F(CtlRecorderTest, WriteSettingsRefusesAFileItCannotRead) {
    std::filesystem::create_directory(Path("folder.krn"));
    const struct {
        std::string name, message;
    } cases[] = {{"missing.krn", "Такого файла нет !"}, {"folder.krn", "Is a directory"}};
    for (const auto& c : cases) {
        const CtlResult r = Run({"write-settings", Path(c.name)});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_FALSE(Contains(r.err, kNoLink)) << r.err;
    }
}

TEST_F(CtlRecorderTest, AFileInAFolderThatDoesNotExistFails) {
    auto recorder = StartSim(kCom, {});
    for (const char* command : {"read-settings", "dump"}) {
        const CtlResult r = Run({command, Path("nowhere/crane")});
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_TRUE(Contains(r.err, "No such file or directory")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
    }
}

// No recorder is running: the target is checked before anything is asked of one.
TEST_F(CtlRecorderTest, ReadSettingsRefusesATargetItCannotWriteBeforeAsking) {
    WriteBytes(Path("locked.krn"), Bytes(100, 0xAB));
    std::filesystem::permissions(Path("locked.krn"), std::filesystem::perms::owner_read);
    std::filesystem::create_directory(Path("folder.krn"));
    struct Case {
        std::string name, message;
    };
    std::vector<Case> cases{{"locked.krn", "locked.krn: Permission denied"}, {"folder.krn", "folder.krn: Is a directory"}};
    // Root writes into any folder; only an ordinary user meets one it cannot write.
    if (::geteuid() != 0) {
        std::filesystem::create_directory(Path("closed"));
        std::filesystem::permissions(Path("closed"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({"closed/crane.krn", "closed/crane.krn: Permission denied"});
    }
    for (const auto& c : cases) {
        const CtlResult r = Run({"read-settings", Path(c.name)});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.err, "kbln04ctl: " + Path(c.message) + "\n");
    }
    EXPECT_EQ(ReadBytes(Path("locked.krn")), Bytes(100, 0xAB));
    for (const std::string& name : FolderEntries()) EXPECT_EQ(name.find(".part~"), std::string::npos) << name;
}

// A file that is replaced keeps its mode, as cp leaves it; one that may not
// be written is refused and stays as it was.
TEST_F(CtlRecorderTest, AReplacedFileKeepsItsMode) {
    namespace fs = std::filesystem;
    auto recorder = StartSim(kCom, {});
    const struct {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {{{"read-settings", Path("crane")}, Path("crane.krn")}, {{"dump", Path("storage")}, Path("storage.nkp")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        WriteBytes(c.file, Bytes(10, 1));
        fs::permissions(c.file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const CtlResult replaced = Run(c.args);
        ASSERT_EQ(replaced.code, 0) << replaced.err;
        EXPECT_GT(ReadBytes(c.file).size(), 10u);
        EXPECT_EQ(fs::status(c.file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        WriteBytes(c.file, Bytes(10, 1));
        fs::permissions(c.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const CtlResult refused = Run(c.args);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(Contains(refused.err, c.file + ": Permission denied")) << refused.err;
        EXPECT_EQ(ReadBytes(c.file), Bytes(10, 1));
    }
}

// The recorder keeps its memory in a state file; it hangs up instead of
// ending the readout, so nothing moves in its storage after the dump.
TEST_F(CtlRecorderTest, DumpEqualsTheRecorderStorage) {
    sim::RecorderModel before;
    const Bytes storage = Pattern(StorageAddr::StorageSize, 6);
    std::copy(storage.begin(), storage.end(), before.Memory().storage.begin());
    std::string error;
    ASSERT_TRUE(sim::SaveState(Path("recorder.state"), before, error)) << error;
    auto recorder = StartSim(kCom, {"--state", Path("recorder.state"), "--fault", "hangup:code=18"});

    // The end of the readout goes unanswered: the dump is whole, but the
    // recorder is still held in its readout, which is a failure to tell.
    const CtlResult r = Run({"dump", Path("storage")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kbln04ctl: the recorder did not take the end of the readout: it is still held in it\n");
    const Bytes dump = ReadBytes(Path("storage.nkp"));
    ASSERT_EQ(dump.size(), StorageAddr::StorageSize);
    const auto after = Memory(*recorder).storage;
    // What the readout resets once the dump is complete.
    auto resetAfterDump = [](std::size_t a) {
        return (a >= 792 && a < 796) || (a >= 826 && a < 830) || (a >= 902 && a < 966);
    };
    for (std::size_t a = 0; a < dump.size(); ++a)
        if (!resetAfterDump(a)) {
            ASSERT_EQ(dump[a], after[a]) << "storage address " << a;
        }
    for (std::size_t a = 902; a < 958; ++a) EXPECT_EQ(after[a], 0) << a;
    // Between the channel name copies and the log nothing writes: the pattern is there.
    EXPECT_TRUE(std::equal(dump.begin() + 1162, dump.begin() + 2048, storage.begin() + 1162));
}

TEST_F(CtlRecorderTest, ARecorderOfAnotherVersionIsRefused) {
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {{"0102", "01.02"}, {"0A1F", "0A.1F"}};
    for (const auto& c : cases) {
        auto recorder = StartSim(kCom, {"--firmware", c.version});
        const CtlResult r = Run({"read-settings", Path("crane.krn")});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, std::string("kbln04ctl: Несоответствие версий юстировочной программы: 01.03 и регистратора: ") +
                             c.shown + " !\n");
        EXPECT_FALSE(std::filesystem::exists(Path("crane.krn")));
    }
}

TEST_F(CtlRecorderTest, NoRecorderIsReported) {
    const CtlResult none = Run({"dump", Path("storage")});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, std::string("kbln04ctl: ") + kNoLink + "\n");
    EXPECT_EQ(Run({"find"}).code, 1);

    auto silent = StartSim(kCom, {"--silent"});
    const CtlResult named = Run({"read-settings", "--port", kPort, Path("crane")});
    EXPECT_EQ(named.code, 1);
    EXPECT_TRUE(Contains(named.err, kNoLink)) << named.err;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

TEST_F(CtlRecorderTest, AFailedSettingsReadKeepsTheOldFile) {
    auto recorder = StartSim(kCom, {"--fault", "silent:code=12,addr=800"});
    const Bytes old = Pattern(4938, 7);
    WriteBytes(Path("crane.krn"), old);
    const CtlResult r = Run({"read-settings", Path("crane.krn")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Contains(r.err, std::string("kbln04ctl: ") + kReadFailed + "\n")) << r.err;
    EXPECT_TRUE(Contains(r.err, "address 800")) << r.err;
    EXPECT_EQ(ReadBytes(Path("crane.krn")), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"crane.krn"});
}

TEST_F(CtlRecorderTest, ARecorderThatVanishesMidTransfer) {
    WriteBytes(Path("new.krn"), Pattern(4938, 8));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {{{"read-settings", Path("crane")}, kReadFailed},
                 {{"write-settings", Path("new")}, kWriteFailed},
                 {{"dump", Path("storage")}, kStorageFailed}};
    std::string dumpErr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto recorder = StartSim(kCom, {"--fault", "hangup:after=300"});
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Contains(r.err, "kbln04ctl: " + c.message)) << r.err;
        if (c.args[0] == "dump") dumpErr = r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("crane.krn")));
    // A dump that breaks off keeps what it read, up to the address it names, and says so.
    std::smatch address;
    ASSERT_TRUE(std::regex_search(dumpErr, address, std::regex(std::string(kStorageFailed) + " (\\d+)\n")));
    const Bytes kept = ReadBytes(Path("storage.nkp"));
    EXPECT_EQ(kept.size(), std::stoul(address[1]));
    EXPECT_TRUE(Contains(dumpErr, "kbln04ctl: " + Path("storage.nkp") + " keeps the " + address[1].str() +
                                      " bytes read before the failure\n"))
        << dumpErr;
    // A file that was there before is kept whole instead.
    auto recorder = StartSim(kCom, {"--fault", "hangup:after=300"});
    const CtlResult again = Run({"dump", Path("storage")});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(Contains(again.err, "kbln04ctl: " + Path("storage.nkp") + " is left as it was\n")) << again.err;
    EXPECT_EQ(ReadBytes(Path("storage.nkp")), kept);
}

// A write refused at a settings address left the new settings below it and
// the old ones from there on: the engineer is told that they do not fit
// together and that the write must be made again.
TEST_F(CtlRecorderTest, AWriteThatFailsHalfWaySaysTheRecorderHoldsAMix) {
    WriteBytes(Path("new.krn"), Pattern(4938, 8));
    auto recorder = StartSim(kCom, {"--fault", "checksum:code=16,addr=2000"});
    const CtlResult r = Run({"write-settings", Path("new")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("kbln04ctl: ") + kWriteFailed +
                         "\nkbln04ctl: the request at settings address 2000 failed"
                         "\nkbln04ctl: the recorder now holds the new settings below address 2000 and its old ones "
                         "from there on, which do not fit together: write the settings again\n");
}

// The write that was cut off is remembered on this computer: a read of that
// recorder says so, and exits 1 with the file saved all the same; `check`
// finds the saved file faulty; a write that goes through ends it.
TEST_F(CtlRecorderTest, AReadAfterACutOffWriteSaysSoUntilTheWriteIsRepeated) {
    WriteBytes(Path("new.krn"), Pattern(4938, 8));
    const std::string state = Path("recorder.state");
    {
        auto recorder = StartSim(kCom, {"--state", state, "--fault", "silent:code=16,addr=2000"});
        ASSERT_EQ(Run({"write-settings", Path("new")}).code, 1);
    }
    const std::string cutOff =
        "kbln04ctl: the settings write was cut off: the recorder holds the settings being written below address 2000 "
        "and others from there on, which do not fit together: write the settings again\n";
    {
        auto recorder = StartSim(kCom, {"--state", state});
        const CtlResult read = Run({"read-settings", Path("read")});
        EXPECT_EQ(read.code, 1);
        EXPECT_EQ(read.err, cutOff);
        ASSERT_EQ(ReadBytes(Path("read.krn")).size(), SettingsAddr::FileBytes) << "saved all the same";
        const CtlResult check = Run({"check", Path("read.krn")});
        EXPECT_EQ(check.code, 1);
        EXPECT_NE(check.out.find("file at 2000 = "), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("(settings write cut off)"), std::string::npos) << check.out;
        EXPECT_EQ(Run({"check", Path("new.krn")}).out.find("(settings write cut off)"), std::string::npos)
            << "the file that was being written is not what the cut-off left";

        ASSERT_EQ(Run({"write-settings", Path("new")}).code, 0);
        const CtlResult again = Run({"read-settings", Path("read")});
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(again.err, "");
    }
}

// The engineer named the port: the failure names it too, and says why.
TEST_F(CtlRecorderTest, ANamedPortSaysWhyItFailed) {
    auto silent = StartSim(kCom, {"--silent"});
    auto held = StartSim(kCom + 1, {});
    PosixSerialPort holder;  // another program has COM5 open
    ASSERT_TRUE(holder.OpenPath(ports_ + "/COM5", 38400, TimeoutsForBaud(38400)));
    const struct {
        int port;
        std::vector<std::string> lines;
    } cases[] = {
        {7, {"COM7 cannot be opened: " + ports_ + "/COM7: No such file or directory"}},
        {kCom, {"COM4 is open, but no recorder answers on it"}},
        {kCom + 1,
         {"COM5 cannot be opened: " + ports_ + "/COM5: Device or resource busy", ports_ + "/COM5 is held by another program"}},
    };
    for (const auto& c : cases) {
        const CtlResult r = Run({"read-settings", "--port", std::to_string(c.port), Path("crane")});
        EXPECT_EQ(r.code, 1);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back("kbln04ctl: " + line);
        expected.push_back(std::string("kbln04ctl: ") + kNoLink);
        EXPECT_EQ(Lines(r.err), expected);
    }
}

TEST_F(CtlRecorderTest, InterruptingADumpEndsTheReadoutAndLeavesNoFile) {
    auto recorder = StartSim(kCom, {"--pace", "38400"});
    const pid_t ctl = Spawn({"dump", Path("storage")});
    // The whole dump takes close to a minute at this pace.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(ctl, SIGINT);
    const CtlResult r = Wait(ctl);
    EXPECT_EQ(r.ShellStatus(), 130);
    EXPECT_TRUE(Contains(r.err, "interrupted")) << r.err;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kbln::test
