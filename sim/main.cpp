// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04-sim: a simulated КБ-ЛН-04 recorder on a pseudo-terminal.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "sim/ControlSocket.h"
#include "sim/PtyServer.h"
#include "ProgramVersion.h"
#include "link/Commands.h"
#include "settings/FileIo.h"
#include "sim/SimState.h"

namespace {

using namespace kbln::sim;

// Reads the command line, prepares a recorder model from it and serves the model on a
// pseudo-terminal until a signal or a hang-up fault ends the run. `Parse` only gathers and checks
// options, `Prepare` applies them to the model, and `main` then adds saving, signals, the control
// socket and the server. Errors up to `Prepare` leave through `Fail`, which exits on the spot;
// later ones return from `main`, so that destructors run. `gStop` is the one link between the
// signal handler and the server's loop.
constexpr const char* kUsage =
    "usage: kbln04-sim [--com N] [--blank | --settings FILE.krn] [--state FILE]\n"
    "                  [--firmware HHLL] [--pace BAUD] [--silent] [--fault SPEC]... [--trace FILE]\n"
    "                  [--control PATH] [--speed FACTOR] [--steady]\n"
    "       kbln04-sim --help | --version\n"
    "\n"
    "A simulated recorder on a pseudo-terminal, registered as COMN in the port folder\n"
    "($KBLN04_PORT_DIR, else $XDG_RUNTIME_DIR/kbln04/ports, else a folder of the user's\n"
    "alone, /tmp/kbln04-UID/ports). It answers every frame of the recorder's line, with\n"
    "a crane that works and registration that counts.\n"
    "\n"
    "  --com N            register as COM N (default 3)\n"
    "  --blank            start erased: settings and storage all 0xFF, clock stopped\n"
    "                     (else the clock starts at the computer's time, or the state's)\n"
    "  --settings FILE    put a .krn settings file into the settings area\n"
    "  --state FILE       keep the recorder's memory and clock in FILE between runs\n"
    "  --firmware HHLL    the recorder's firmware version word in hex (default 0103)\n"
    "  --pace BAUD        take as long as the line would at BAUD (echo after 11 byte\n"
    "                     times, reply 11 byte times later)\n"
    "  --silent           a present port that never answers\n"
    "  --fault SPEC       KIND[:key=value,...]; kinds silent, noreply, checksum, marker,\n"
    "                     short-echo, bad-echo, late, hangup, unstored; keys code, addr,\n"
    "                     after (only from request after+1 on), times (at most so often)\n"
    "  --trace FILE       write every frame to FILE\n"
    "  --control PATH     take the operator's commands on a Unix socket at PATH, one a\n"
    "                     line, each answered with a JSON line: pose LENGTH ANGLE\n"
    "                     [AZIMUTH], load TONNES, hold, work, truth\n"
    "  --speed FACTOR     run the crane and the recorder's clock FACTOR (1..1000) times\n"
    "                     faster than real time\n"
    "  --steady           the crane stands where it starts (the control still moves it),\n"
    "                     read without converter noise or supply wander, and nothing\n"
    "                     is registered: every reading gives the same words and the\n"
    "                     same storage\n"
    "\n"
    "  -h, --help         this text\n"
    "  -V, --version      the program's version\n"
    "\n"
    "It ends on SIGINT or SIGTERM (or after a hangup fault) and removes its registration\n"
    "and its control socket.\n";

// The handler does no more than set this flag, as little else is allowed inside a signal handler;
// the server gets it by way of `Run`.
std::atomic<bool> gStop{false};
void OnSignal(int) { gStop = true; }

// `pty` is handed to the server as a whole, and `main` still adds the save callback and the
// control socket to it. An empty file name or control path means the option was not given.
struct Options {
    PtyOptions pty;
    bool blank = false;
    std::string settingsFile, stateFile;
    std::uint16_t version = RecorderModel::DefaultVersion;
    bool silent = false;
    std::vector<Fault> faults;
    std::string controlPath;
    double speed = 1.0;
    bool steady = false;
};

// The usage text names this limit too, so the two must change together.
constexpr double kMaxSpeed = 1000.0;

void Say(const std::string& message) { std::fprintf(stderr, "kbln04-sim: %s\n", message.c_str()); }

// Code 2 stands for a bad command line; `Prepare` passes 1 for a file that cannot be used.
// `std::exit` does not destroy the locals of `main`, so this must not be called once the socket or
// the server exists.
[[noreturn]] void Fail(const std::string& message, int code = 2) {
    Say(message);
    std::exit(code);
}

// `errno` is cleared first because `strtol` sets it only on failure. The whole text must be used
// up: "3x" and "" are refused, as is 256 for a port number limited to 1..255.
long Number(const char* text, int base, long low, long high, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, base);
    if (errno || !*text || *end || value < low || value > high) Fail(std::string("bad ") + what + " '" + text + "'");
    return value;
}

double Real(const char* text, double low, double high, const char* what) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    // The range test is written as a negation so that "nan", which `strtod` accepts, fails it:
    // each comparison with NaN is false.
    if (errno || !*text || *end || !(value >= low && value <= high))
        Fail(std::string("bad ") + what + " '" + text + "'");
    return value;
}

// The recorder's version word as it is given: four hex digits, "0103".
bool IsVersionWord(const char* text) {
    // `strtol` alone would also take "1", "+103" or "0x1F"; the length and the digit test together
    // shut these out.
    return std::strlen(text) == 4 && std::strspn(text, "0123456789abcdefABCDEF") == 4;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each call moves `i` on, so an option must call it just once. The next argument is taken
        // as it is, even when it begins with a dash.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--com") {
            o.pty.com = static_cast<int>(Number(value(), 10, 1, 255, "port number"));
        } else if (arg == "--blank") {
            o.blank = true;
        } else if (arg == "--settings") {
            o.settingsFile = value();
        } else if (arg == "--state") {
            o.stateFile = value();
        } else if (arg == "--version" || arg == "-V") {
            // The recorder's version word was once given as --version HHLL.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                Fail(std::string("--version takes no value: it tells the program's version; the recorder's "
                                 "firmware version word is --firmware ") + argv[i + 1]);
            std::fputs(kbln::VersionText("kbln04-sim").c_str(), stdout);
            std::exit(0);
        } else if (arg == "--firmware") {
            const char* text = value();
            // The text is checked before the conversion, which then cannot go out of range: four
            // hex digits reach 0xFFFF at most.
            if (!IsVersionWord(text)) Fail(std::string("bad firmware version '") + text + "' (four hex digits)");
            o.version = static_cast<std::uint16_t>(Number(text, 16, 0, 0xFFFF, "firmware version"));
        } else if (arg == "--pace") {
            o.pty.paceBaud = static_cast<int>(Number(value(), 10, 50, 4000000, "baud rate"));
        } else if (arg == "--silent") {
            o.silent = true;
        } else if (arg == "--fault") {
            std::string error;
            const auto fault = ParseFault(value(), error);
            if (!fault) Fail(error);
            o.faults.push_back(*fault);
        } else if (arg == "--trace") {
            o.pty.traceFile = value();
        } else if (arg == "--control") {
            o.controlPath = value();
            // An empty path would later read as no control socket asked for, and the option would
            // be dropped without a word.
            if (o.controlPath.empty()) Fail("--control needs the path of a socket, not an empty one");
        } else if (arg == "--speed") {
            o.speed = Real(value(), 1.0, kMaxSpeed, "speed");
        } else if (arg == "--steady") {
            o.steady = true;
        } else {
            Fail("unknown argument '" + arg + "'\n" + kUsage);
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (o.blank && !o.settingsFile.empty()) Fail("--blank and --settings exclude each other");
    return o;
}

void Prepare(RecorderModel& model, const Options& o) {
    std::string error;
    // A missing state file is no error: the recorder starts afresh and the file is used for
    // saving. `--blank` passes over an existing state, which later saves then replace.
    const bool fromState = !o.stateFile.empty() && !o.blank && std::filesystem::exists(o.stateFile);
    if (fromState && !LoadState(o.stateFile, model, error)) Fail(error, 1);
    // A recorder in service keeps time: its log records come in order and
    // stamped now, even when nothing but the companion ever talks to it.
    if (!fromState && !o.blank) model.StartClock(kbln::PcNow());
    if (!o.settingsFile.empty()) {
        std::vector<std::uint8_t> bytes;
        // Reads no more than the settings area holds. Coming after the state, the file's settings
        // replace those loaded from it.
        if (kbln::ReadFilePrefix(o.settingsFile, RecorderMemory::SettingsSize, bytes, error) != kbln::FileStatus::Ok)
            Fail(error, 1);
        model.LoadSettings(bytes);
    }
    // The version and the faults are set from the command line on each run, whether or not a state
    // was loaded.
    model.SetVersion(o.version);
    // Silence is itself a fault that holds for every request, added ahead of those from `--fault`.
    if (o.silent) model.Faults().Add(Fault::Always(FaultKind::Silent));
    for (const Fault& f : o.faults) model.Faults().Add(f);
    if (o.steady) {
        model.Crane().Hold();
        model.Crane().Steady();
    }
}

// The model's time: the wall's, or faster when asked.
RecorderModel::Seconds ModelClock(double speed) {
    // The start is taken once and captured, so the model's time begins near 0: at speed 60, two
    // real seconds give 120. A steady clock keeps changes of the computer's time out of it.
    const auto start = std::chrono::steady_clock::now();
    return [start, speed] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * speed;
    };
}

// Returns the exit code where `Fail` would exit, so that `main` can leave by a plain return.
int Refuse(const std::string& message) {
    Say(message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = Parse(argc, argv);
    RecorderModel model(ModelClock(options.speed));
    Prepare(model, options);
    // The callback holds the model by reference and its own copy of the path. A save that fails is
    // reported and the run goes on.
    if (!options.stateFile.empty())
        options.pty.save = [&model, path = options.stateFile] {
            std::string error;
            if (!SaveState(path, model, error)) Say(error);
        };
    // Set before the socket and the registration are made, so a signal from here on leads to an
    // orderly end and not to sudden death that leaves them behind.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // Writing to a socket whose other end has closed then gives an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // From here on the way out is a return: the control socket and the port
    // registration are removed on every way out.
    std::string error;
    // Declared before the server and so destroyed after it: the raw pointer in `guest` stays valid
    // for the server's whole life.
    std::unique_ptr<ControlSocket> control;
    if (!options.controlPath.empty()) {
        control = std::make_unique<ControlSocket>(
            options.controlPath, [&model](std::string_view line) { return ExecuteControl(model, line); });
        if (!control->Open(error)) return Refuse(error);
        // Must be set before the server is built from `options.pty` below.
        options.pty.guest = control.get();
    }
    PtyServer server(model, options.pty);
    // On failure the return still destroys the server and then the control socket.
    if (!server.Start(error)) return Refuse(error);
    std::fprintf(stderr, "kbln04-sim: recorder %s on COM%d (%s -> %s)\n", kbln::FormatVersion(options.version).c_str(),
                 options.pty.com, server.RegisteredPath().c_str(), server.DevicePath().c_str());
    if (control) Say("control on " + options.controlPath);
    // Control stays here for the whole run; the return after it destroys the server first, then
    // the control socket, then the model both refer to.
    server.Run(gStop);
    return 0;
}
