// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/OperatorControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "report/Json.h"
#include "settings/Layout.h"
#include "sim/CraneModel.h"

namespace kbln::sim {

namespace {

using Numbers = std::vector<double>;

// Executes the operator's one-line text commands on the simulated crane and answers in JSON. A
// line is split into words, its command looked up in a table, and its numbers checked for count
// and range before the command's function touches the model. An answer is either text at once or a
// callable that yields nothing until the crane has arrived or another command has changed the
// target. Moving and loading answer the second way, the other commands the first. The truth report
// only reads the model, setting the crane's state beside the words in the recorder's RAM.
std::string NumberText(double value) {
    char text[32];
    // Ten significant digits hide binary rounding: 20.000000000000004 comes out as "20". The
    // longest result, with sign, point and exponent, fits well within the 32 bytes.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string Ok() {
    JsonWriter json;
    json.BeginObject().Key("ok").Bool(true).EndObject();
    return json.Text();
}

// --- Waiting for the crane ------------------------------------------------

// What a command waits for: its part of the operator's target to stay as it
// was given, and the crane to get there.
struct Wait {
    // Compares just the part of the target this command set, so hanging a load does not interrupt
    // a pose still being approached.
    bool (*same)(const CraneCommand&, const CraneCommand&);
    bool (LiveCrane::*reached)() const;
    const char* interrupted;
};

// Exact comparison works because both sides are copies of a stored target, not the results of
// separate calculations.
bool SamePose(const CraneCommand& a, const CraneCommand& b) {
    return a.boomLength == b.boomLength && a.boomAngle == b.boomAngle && a.azimuth == b.azimuth;
}
bool SameLoad(const CraneCommand& a, const CraneCommand& b) { return a.load == b.load; }

constexpr Wait kPoseWait{SamePose, &LiveCrane::StandsAsCommanded,
                         "interrupted by another command before the crane stood there"};
constexpr Wait kLoadWait{SameLoad, &LiveCrane::HoldsCommandedLoad,
                         "interrupted by another command before the load hung there"};

// Needs a target already set, since it dereferences Command(); MoveTo() and HangLoad() both leave
// one. The callable keeps references to the model and the wait, so both must outlive it; the two
// waits above are constants with static lifetime.
LaterAnswer Await(RecorderModel& model, const Wait& wait) {
    // Copied from the crane and not from the arguments, because MoveTo() stores the azimuth
    // reduced: 360 is kept as 0 and would otherwise never compare equal.
    const CraneCommand target = *model.Crane().Command();
    return [&model, &wait, target]() -> std::optional<std::string> {
        const LiveCrane& crane = model.Crane();
        // Checked before arrival, because `reached` tests against the crane's present target:
        // without this, an old command would report success once the crane met a newer one.
        if (!crane.Command() || !wait.same(*crane.Command(), target)) return ErrorAnswer(wait.interrupted);
        if (!(crane.*wait.reached)()) return std::nullopt;
        return Ok();
    };
}

// --- The commands ---------------------------------------------------------

ControlAnswer Pose(RecorderModel& model, const Numbers& n) {
    LiveCrane& crane = model.Crane();
    // Without an azimuth the crane stays turned as it is, or as it was told.
    const double azimuth = n.size() > 2 ? n[2] : crane.Command() ? crane.Command()->azimuth : crane.Pose().azimuth;
    crane.MoveTo(n[0], n[1], azimuth);
    return {{}, Await(model, kPoseWait)};
}

ControlAnswer Load(RecorderModel& model, const Numbers& n) {
    // If the crane was working by itself, this also holds it where it stands. Asking for the load
    // already on the hook is fulfilled at once.
    model.Crane().HangLoad(n[0]);
    return {{}, Await(model, kLoadWait)};
}

ControlAnswer Hold(RecorderModel& model, const Numbers&) {
    // The target becomes the crane's present pose and load, which ends a pending wait as
    // interrupted unless the crane had already reached what that wait asked for.
    model.Crane().Hold();
    return {Ok(), {}};
}

ControlAnswer Work(RecorderModel& model, const Numbers&) {
    // Clears the target, so pending pose and load waits end as interrupted.
    model.Crane().Work();
    return {Ok(), {}};
}

ControlAnswer Truth(RecorderModel& model, const Numbers&) { return {CraneTruth(model), {}}; }

// A number a command takes and the range the crane allows it.
struct Argument {
    const char* name;
    // Both bounds are themselves allowed.
    double low, high;
    const char* unit;
};

constexpr Argument kLength{"length", crane::MinBoomLength, crane::MaxBoomLength, "m"};
constexpr Argument kAngle{"angle", 0.0, crane::MaxWorkAngle, "degrees"};
constexpr Argument kAzimuth{"azimuth", 0.0, 360.0, "degrees"};
constexpr Argument kLoad{"load", 0.0, crane::MaxHookLoad, "t"};

struct Command {
    const char* name;
    const char* usage;
    // In the order they are typed; `run` receives the numbers by the same positions.
    std::vector<Argument> arguments;
    std::size_t required;  // the rest may be left out
    // Indexes its numbers without checking, relying on Arguments() having enforced `required` and
    // the ranges.
    ControlAnswer (*run)(RecorderModel&, const Numbers&);
};

const Command kCommands[] = {
    {"pose", "pose LENGTH ANGLE [AZIMUTH]", {kLength, kAngle, kAzimuth}, 2, Pose},
    {"load", "load TONNES", {kLoad}, 1, Load},
    {"hold", "hold", {}, 0, Hold},
    {"work", "work", {}, 0, Work},
    {"truth", "truth", {}, 0, Truth},
};

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) return words;
        // The last word has no separator after it; min turns the resulting npos into the end of
        // the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
}

std::optional<double> Parse(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // Rejects a word with no number, one with something after it ("12x"), and infinities or NaN.
    // NaN matters most: it compares false with both bounds and would slip through the range check.
    if (end == word.c_str() || *end || !std::isfinite(value)) return std::nullopt;
    return value;
}

const Command* Find(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

std::string CommandNames() {
    std::string names;
    for (const Command& c : kCommands) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

// The command's numbers, or why there are none.
std::optional<Numbers> Arguments(const Command& command, const std::vector<std::string>& words,
                                 std::string& error) {
    // The first word is the command's name, so `words` must not be empty. For "pose", two or three
    // numbers pass, while one or four bring up the usage text.
    const std::size_t given = words.size() - 1;
    if (given < command.required || given > command.arguments.size()) {
        error = std::string("usage: ") + command.usage;
        return std::nullopt;
    }
    Numbers numbers;
    for (std::size_t k = 0; k < given; ++k) {
        const Argument& a = command.arguments[k];
        const auto value = Parse(words[k + 1]);
        if (!value) {
            error = std::string(a.name) + " '" + words[k + 1] + "' is not a number";
            return std::nullopt;
        }
        if (*value < a.low || *value > a.high) {
            error = std::string(a.name) + " " + words[k + 1] + " is outside " + NumberText(a.low) + ".." +
                    NumberText(a.high) + " " + a.unit;
            return std::nullopt;
        }
        numbers.push_back(*value);
    }
    return numbers;
}

// --- The truth --------------------------------------------------------------

struct Channel {
    const char* name;
    std::uint16_t address;
    // A member pointer lets one table drive both the volts and the words in the report, so their
    // keys match.
    double SensorVolts::*volts;
};

constexpr Channel kChannels[] = {
    {"ref", RamAddr::RefWord, &SensorVolts::ref},
    {"pressure", RamAddr::LoadSensorWord, &SensorVolts::pressure},
    {"length", RamAddr::LengthWord, &SensorVolts::length},
    {"angle", RamAddr::AngleWord, &SensorVolts::angle},
    {"azimuth", RamAddr::AzimuthWord, &SensorVolts::azimuth},
    {"rod", RamAddr::RodPressureWord, &SensorVolts::rod},
    {"battery", RamAddr::SpareWord1, &SensorVolts::battery},
    {"oil", RamAddr::SpareWord2, &SensorVolts::oil},
};

void PutTarget(JsonWriter& json, const std::optional<CraneCommand>& target) {
    // An explicit null keeps the "target" key present while the crane works by itself.
    if (!target) {
        json.Null();
        return;
    }
    json.BeginObject()
        .Key("length").Number(NumberText(target->boomLength))
        .Key("angle").Number(NumberText(target->boomAngle))
        .Key("azimuth").Number(NumberText(target->azimuth))
        .Key("load").Number(NumberText(target->load))
        .EndObject();
}

// --- Texts that came in -----------------------------------------------------

// What may follow a UTF-8 lead byte: the range of its first continuation byte
// (narrower after some leads, which rules out overlong forms, surrogates and
// code points past U+10FFFF) and how many continuation bytes it takes.
struct Lead {
    unsigned char low, high;
    int continuations;  // -1: no lead byte of a well-formed character
};

Lead LeadOf(unsigned char b) {
    if (b < 0x80) return {0, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {0x80, 0xBF, 1};
    if (b == 0xE0) return {0xA0, 0xBF, 2};
    // Must come before the general E1..EF case, which would otherwise accept the surrogates.
    if (b == 0xED) return {0x80, 0x9F, 2};
    if (b >= 0xE1 && b <= 0xEF) return {0x80, 0xBF, 2};
    if (b == 0xF0) return {0x90, 0xBF, 3};
    if (b >= 0xF1 && b <= 0xF3) return {0x80, 0xBF, 3};
    if (b == 0xF4) return {0x80, 0x8F, 3};
    // Reached by stray continuation bytes, by C0 and C1, and by F5 and above.
    return {0, 0, -1};
}

// `text` with each malformed part of it (the longest start of a character
// that cannot be completed, or a stray byte) as one U+FFFD: a client may send
// any bytes, and an answer that quotes them must still be JSON.
std::string WellFormedUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Lead lead = LeadOf(static_cast<unsigned char>(text[i]));
        std::size_t n = 1;
        bool whole = lead.continuations >= 0;
        for (int k = 0; whole && k < lead.continuations; ++k) {
            const unsigned char low = k == 0 ? lead.low : 0x80, high = k == 0 ? lead.high : 0xBF;
            // Past the end of the text the next byte counts as 0, below any allowed range, so a
            // cut-off character is malformed.
            const auto next = i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0;
            whole = next >= low && next <= high;
            // Counts a byte only if it fitted, so the one that broke the character is examined
            // again as a new start: E2 82 41 gives one U+FFFD for the first two bytes, then "A".
            n += whole;
        }
        out += whole ? text.substr(i, n) : "\xEF\xBF\xBD";
        i += n;
    }
    return out;
}

}  // namespace

std::string ErrorAnswer(const std::string& message) {
    JsonWriter json;
    // Cleaned here, so callers can quote the client's words as they came.
    json.BeginObject().Key("error").String(WellFormedUtf8(message)).EndObject();
    return json.Text();
}

ControlAnswer ExecuteControl(RecorderModel& model, std::string_view line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return {ErrorAnswer("empty command; the commands are " + CommandNames()), {}};
    const Command* command = Find(words[0]);
    if (!command) return {ErrorAnswer("unknown command '" + words[0] + "'; the commands are " + CommandNames()), {}};
    std::string error;
    const auto numbers = Arguments(*command, words, error);
    if (!numbers) return {ErrorAnswer(error), {}};
    // Reached only after all checks have passed; a refused line leaves the crane's target as it
    // was.
    return command->run(model, *numbers);
}

std::string CraneTruth(const RecorderModel& model) {
    const LiveCrane& crane = model.Crane();
    const CranePose& pose = crane.Pose();
    const CraneReading reading = crane.Reading();
    JsonWriter json;
    auto number = [&json](const char* key, double value) { json.Key(key).Number(NumberText(value)); };
    json.BeginObject();
    number("length", pose.boomLength);
    number("angle", pose.boomAngle);
    number("radius", reading.radius);
    number("azimuth", pose.azimuth);
    number("load", pose.load);
    number("capacity", crane::RatedCapacity(pose.boomLength, reading.radius));
    number("loadPercent", reading.loadPercent);
    json.Key("working").Bool(!crane.Command());
    json.Key("target");
    PutTarget(json, crane.Command());
    json.Key("readout").Bool(model.ReadoutActive());
    number("pistonPressure", crane::PistonPressureMpa(pose.boomLength, pose.boomAngle, pose.load, pose.rodPressure));
    number("rodPressure", pose.rodPressure);
    number("oilCelsius", pose.oilCelsius);
    number("inputs", pose.inputs);
    // Calculated now from the pose, without converter noise, whereas the words below are those
    // last written to RAM and may carry it.
    const SensorVolts volts = crane.Volts();
    json.Key("volts").BeginObject();
    for (const Channel& c : kChannels) number(c.name, volts.*c.volts);
    json.EndObject().Key("words").BeginObject();
    for (const Channel& c : kChannels) number(c.name, GetLe(model.Memory().ram, c.address, 2));
    json.EndObject().EndObject();
    return json.Text();
}

}  // namespace kbln::sim
