// SPDX-License-Identifier: GPL-3.0-or-later
// COM n on a machine without a named port folder: the per-user registrations
// and the present serial devices, on a small fake device and sysfs tree.

#include "link/PortNames.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/TempFolder.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;

// Checks how a COM number becomes a device path and which port folders are accepted. The first
// fixture builds devices, sysfs entries and a registry in a temporary folder and passes them as a
// PortTree, so the machine's own ports play no part. The second puts the fallback folder and its
// parent into different states of mode, owner and file type, and compares the fault and the path
// reported.
class PortNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = {folder_ / "dev", folder_ / "sys/class/tty", folder_ / "run/kbln04/ports"};
        // Among these are names that must be passed over: ttyACM has no number, ttyACMx and
        // ttyUSB0.old do not end in one, and tty1 and console are of another kind.
        for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB1", "ttyUSB0", "ttyACM10", "ttyACM2",
                                 "ttyACM0", "ttyACM", "ttyACMx", "ttyUSB0.old", "tty1", "console"})
            Make(tree_.devices + "/" + name);
        // ttyS1 has no UART behind it, ttyS2 says nothing.
        for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS10", "4"}})
            Make(tree_.ttyClass + "/" + name + "/type", type);
        fs::create_directories(tree_.registry);
    }
    static void Make(const std::string& path, const std::string& text = "") {
        // An output stream creates the file but not the folders above it.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    void Register(int number) {
        // The target is only text in the link and need not exist.
        fs::create_symlink("/dev/pts/99", tree_.registry + "/COM" + std::to_string(number));
    }
    std::string Device(const std::string& name) const { return tree_.devices + "/" + name; }
    std::string Registered(int number) const { return tree_.registry + "/COM" + std::to_string(number); }

    test::TempFolder folder_;
    PortTree tree_;
};

TEST_F(PortNamesTest, UsbAdaptersComeFirstThenOnBoardPortsWithAUart) {
    // Within each kind the order is by number, so ttyACM10 follows ttyACM2, although as text it
    // would come first. ttyS1 and ttyS2 are missing because a type of 0 or no type file rules a
    // port out.
    const std::vector<std::string> expected{Device("ttyACM0"), Device("ttyACM2"), Device("ttyACM10"),
                                            Device("ttyUSB0"), Device("ttyUSB1"), Device("ttyS0"),
                                            Device("ttyS10")};
    EXPECT_EQ(PresentSerialDevices(tree_), expected);
    // COM numbers start at 1, so COM n is entry n - 1. COM8 lies past the seven devices and gives
    // an empty path.
    for (std::size_t n = 1; n <= expected.size(); ++n) EXPECT_EQ(ResolvePortPath(static_cast<int>(n), tree_), expected[n - 1]);
    EXPECT_EQ(ResolvePortPath(8, tree_), "");
}

// A registered alias takes its number; the devices keep their order on the
// numbers that are left.
TEST_F(PortNamesTest, ARegisteredPortWinsItsNumber) {
    Register(2);  // a dangling link counts too: it is what the user set up
    Register(9);
    // The seven devices take the free numbers 1 and 3 to 8. COM2 and COM9 are the links, and
    // nothing is left for COM10.
    const std::string expected[] = {Device("ttyACM0"), Registered(2),   Device("ttyACM2"), Device("ttyACM10"),
                                    Device("ttyUSB0"), Device("ttyUSB1"), Device("ttyS0"), Device("ttyS10"),
                                    Registered(9),     ""};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(ResolvePortPath(n, tree_), expected[n - 1]) << "COM" << n;
}

TEST_F(PortNamesTest, AMachineWithoutSerialDevices) {
    // A missing device folder has to give an empty list and not an error, and registered ports
    // must still resolve.
    tree_.devices = folder_ / "absent";
    Register(3);
    EXPECT_TRUE(PresentSerialDevices(tree_).empty());
    EXPECT_EQ(ResolvePortPath(1, tree_), "");
    EXPECT_EQ(ResolvePortPath(3, tree_), Registered(3));
}

// A tree whose registry is left out registers nothing, wherever the
// program happens to stand.
TEST_F(PortNamesTest, NoRegistryRegistersNothing) {
    const fs::path before = fs::current_path();
    // From inside the registry folder a bare COM1 exists, so a lookup that took an empty registry
    // for the current folder would find it. Register(1) has to run before the clear, as it needs
    // the path.
    fs::current_path(tree_.registry);
    Register(1);
    tree_.registry.clear();
    const std::string first = ResolvePortPath(1, tree_);
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes away.
    fs::current_path(before);
    EXPECT_EQ(first, Device("ttyACM0"));
}

// The fallback folder under /tmp, as another user could have prepared it.
class FallbackPortFolderTest : public ::testing::Test {
public:  // the cases' own steps make folders too
    std::string Parent() const { return folder_ / "kbln04-1000"; }
    std::string Ports() const { return Parent() + "/ports"; }
    static void MakeFolder(const std::string& path, mode_t mode) {
        fs::create_directory(path);
        // The mode is set separately because the umask can take bits away when a folder is
        // created, and 0777 would then not be what the case asks for.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    // The starting point that several cases spoil in a single respect. The parent has to be made
    // first.
    void MakeSound() {
        MakeFolder(Parent(), 0700);
        MakeFolder(Ports(), 0700);
    }

    test::TempFolder folder_;
};

TEST_F(FallbackPortFolderTest, IsTakenOnlyWhenItIsTheUsersAlone) {
    // `make` builds the state from nothing, and `parentAtFault` tells whether the refusal must
    // name the parent or the ports folder itself.
    struct Case {
        const char* name;
        std::function<void(FallbackPortFolderTest&)> make;
        FolderFault fault;
        bool parentAtFault;
    } cases[] = {
        {"not made yet", [](auto&) {}, FolderFault::None, false},
        {"not made below its parent", [](auto& t) { MakeFolder(t.Parent(), 0700); }, FolderFault::None, false},
        {"private", [](auto& t) { t.MakeSound(); }, FolderFault::None, false},
        {"readable by all", [](auto& t) { MakeFolder(t.Parent(), 0755); MakeFolder(t.Ports(), 0755); },
         FolderFault::None, false},
        {"writable by all", [](auto& t) { t.MakeSound(); ::chmod(t.Ports().c_str(), 0777); },
         FolderFault::OthersMayWrite, false},
        {"writable by its group", [](auto& t) { t.MakeSound(); ::chmod(t.Ports().c_str(), 0770); },
         FolderFault::OthersMayWrite, false},
        {"in a parent writable by all", [](auto& t) { t.MakeSound(); ::chmod(t.Parent().c_str(), 01777); },
         FolderFault::OthersMayWrite, true},
        {"a link to a private folder",
         [](auto& t) {
             MakeFolder(t.Parent(), 0700);
             MakeFolder(t.folder_ / "elsewhere", 0700);
             fs::create_directory_symlink(t.folder_ / "elsewhere", t.Ports());
         },
         FolderFault::SymbolicLink, false},
        {"in a parent that is a link",
         [](auto& t) {
             MakeFolder(t.folder_ / "elsewhere", 0700);
             MakeFolder(t.folder_ / "elsewhere/ports", 0700);
             fs::create_directory_symlink(t.folder_ / "elsewhere", t.Parent());
         },
         FolderFault::SymbolicLink, true},
        {"a file", [](auto& t) { MakeFolder(t.Parent(), 0700); std::ofstream(t.Ports()) << "COM3"; },
         FolderFault::NotAFolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without either folder. Removing a symbolic link does not touch its
        // target, so the target needs a removal of its own.
        fs::remove_all(Parent());
        fs::remove_all(folder_ / "elsewhere");
        c.make(*this);
        const PortFolder folder = FallbackPortFolder(Ports());
        // The path is filled in even for a refused folder.
        EXPECT_EQ(folder.path, Ports());
        EXPECT_EQ(folder.fault, c.fault);
        if (c.fault == FolderFault::None) continue;
        EXPECT_EQ(folder.faultyPath, c.parentAtFault ? Parent() : Ports());
        EXPECT_NE(FolderRefusal(folder).find(folder.faultyPath), std::string::npos) << FolderRefusal(folder);
        // Finding the text at position 0 means that the message starts with it. It opens with the
        // ports folder even when the parent is at fault, while the faulty path is looked for in
        // the other message.
        EXPECT_EQ(FolderRefusalRussian(folder).rfind("Папка портов " + Ports() + " не используется: ", 0), 0u)
            << FolderRefusalRussian(folder);
    }
}

// Only root can give a folder to another user.
TEST_F(FallbackPortFolderTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user's";
    // No such account has to exist, since chown takes a bare number. It only has to differ from
    // the caller's.
    const uid_t stranger = ::getuid() + 4242;
    for (const bool parent : {false, true}) {
        SCOPED_TRACE(parent ? "its parent" : "the folder");
        fs::remove_all(Parent());
        // Both folders get mode 0700, so the owner is the only thing left to object to.
        MakeSound();
        const std::string theirs = parent ? Parent() : Ports();
        ASSERT_EQ(::chown(theirs.c_str(), stranger, stranger), 0);
        const PortFolder folder = FallbackPortFolder(Ports());
        EXPECT_EQ(folder.fault, FolderFault::OtherOwner);
        EXPECT_EQ(folder.faultyPath, theirs);
        EXPECT_EQ(folder.owner, stranger);
        EXPECT_NE(FolderRefusal(folder).find("uid " + std::to_string(stranger)), std::string::npos);
    }
}

// A folder the user named, or the session's own runtime folder, is taken as
// it is; only the fallback is judged.
TEST_F(FallbackPortFolderTest, NamedAndRuntimeFoldersAreTrustedAsTheyAre) {
    // Copies the text, because the pointer from getenv may not outlast a later setenv. An empty
    // optional keeps an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto named = saved("KBLN04_PORT_DIR"), runtime = saved("XDG_RUNTIME_DIR");
    // The fallback would be refused with this mode, so a usable result below shows that the mode
    // was not judged.
    MakeFolder(Parent(), 0777);
    ::setenv("KBLN04_PORT_DIR", Parent().c_str(), 1);
    const PortFolder byName = PortRegistryFolder();
    ::unsetenv("KBLN04_PORT_DIR");
    ::setenv("XDG_RUNTIME_DIR", Parent().c_str(), 1);
    // The runtime folder is only a base, to which kbln04/ports is added, while the named folder
    // above is used whole. Its variable is unset by now, so this call rests on the runtime folder.
    const PortFolder byRuntime = PortRegistryFolder();
    ::unsetenv("XDG_RUNTIME_DIR");
    const PortFolder fallback = DefaultPortFolder();
    // The environment is shared with later tests, so it is restored before the checks. A variable
    // that was not set stays unset.
    if (named) ::setenv("KBLN04_PORT_DIR", named->c_str(), 1);
    if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
    EXPECT_EQ(byName.path, Parent());
    EXPECT_TRUE(byName.Usable());
    EXPECT_EQ(byRuntime.path, Parent() + "/kbln04/ports");
    EXPECT_TRUE(byRuntime.Usable());
    EXPECT_EQ(fallback.path, "/tmp/kbln04-" + std::to_string(::getuid()) + "/ports");
}

// What the simulator makes of a fallback not there yet is the user's alone.
TEST_F(FallbackPortFolderTest, MadeFoldersAreTheUsersAlone) {
    // A zero mask takes nothing away from a requested mode, so 0700 has to come from
    // MakePrivateFolders itself. The mask is process-wide and is put back before the assertion can
    // leave the test.
    const mode_t mask = ::umask(0);
    std::string error;
    const bool made = MakePrivateFolders(Ports(), error);
    ::umask(mask);
    ASSERT_TRUE(made) << error;
    for (const std::string& path : {Parent(), Ports()}) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link to a folder would fail the check below.
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 07777 also keeps the set-id and sticky bits, which must be clear too.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << path;
    }
    EXPECT_TRUE(FallbackPortFolder(Ports()).Usable());
    EXPECT_TRUE(MakePrivateFolders(Ports(), error)) << "what is there already is kept";
}

}  // namespace
}  // namespace kbln
