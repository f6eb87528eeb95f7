// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's files read back: the JSON files into the session's structs,
// member by member as the writers in Archive.cpp write them, and the names
// of the session folders into their order.

#include "report/Archive.h"
#include "report/JsonReader.h"

namespace kbln::report {

namespace {

using Kind = JsonValue::Kind;

// Far beyond any session's files: a verification row takes some 300 bytes.
constexpr std::size_t kJsonFileLimit = 4u << 20;

// Turns a session's two JSON files into structs and session folder names into keys.
// ReadSessionInfo and ReadVerification go through ReadSessionFile, which has ReadJson load and
// parse the file and then hands the value to a decoder. The decoders take their members through
// Members, which throws SchemaFailure at the first one that is absent or of the wrong kind;
// ReadSessionFile catches it, so no half-filled struct is returned. The SessionFileError passed
// along describes a failure only when the result is empty.
struct SchemaFailure {
    std::string detail;
};

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "true or false";
        case Kind::Number: return "a number";
        case Kind::String: return "a text";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "";
}

// Whether `text` begins with `pattern`, each 0 of it standing for a digit.
bool StartsLike(std::string_view text, std::string_view pattern) {
    // The loop below indexes the text up to the pattern's size, so this test has to come first. A
    // longer text passes, and callers look at the rest themselves.
    if (text.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '0' ? text[i] < '0' || text[i] > '9' : text[i] != pattern[i]) return false;
    return true;
}

// "2027-01-04T12:05:00", as the writers give a time.
std::optional<DateTime> IsoTime(const std::string& text) {
    static constexpr std::string_view kPattern = "0000-00-00T00:00:00";
    // StartsLike accepts a longer text, so the sizes are compared too. Once both tests hold, the
    // substrings taken below are digits alone and std::stoi cannot throw.
    if (text.size() != kPattern.size() || !StartsLike(text, kPattern)) return std::nullopt;
    const auto at = [&text](std::size_t from, std::size_t digits) { return std::stoi(text.substr(from, digits)); };
    const DateTime t{at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2)};
    // The pattern checks digits only and lets a month 13 through, so the values need a check of
    // their own.
    if (!IsValidDateTime(t)) return std::nullopt;
    return t;
}

// The members of one object, each taken by its name and kind; `name` names
// the object in what is said of a wrong one ("rows[2]"), empty for the file's own.
class Members {
public:
    // Keeps a reference to the object, not a copy, so the JSON value must outlive this reader.
    Members(const JsonValue& object, std::string name) : object_(object), name_(std::move(name)) {
        if (object.kind != Kind::Object) Fail(name_.empty() ? "the file" : name_, Kind::Object, object);
    }

    const JsonValue& Get(const char* key, Kind kind) const {
        const JsonValue* value = object_.Find(key);
        if (!value) throw SchemaFailure{"no member \"" + Name(key) + "\""};
        if (value->kind != kind) Fail(Name(key), kind, *value);
        return *value;
    }
    std::string Text(const char* key) const { return Get(key, Kind::String).text; }
    double Number(const char* key) const { return Get(key, Kind::Number).number; }
    // An explicit null gives an empty optional, but an absent member still fails: it falls through
    // to Number, whose Get throws.
    std::optional<double> NumberOrNull(const char* key) const {
        const JsonValue* value = object_.Find(key);
        if (value && value->kind == Kind::Null) return std::nullopt;
        return Number(key);
    }
    DateTime Time(const char* key) const {
        const std::string text = Text(key);
        const auto time = IsoTime(text);
        if (!time) throw SchemaFailure{Name(key) + ": \"" + text + "\" is no date and time YYYY-MM-DDTHH:MM:SS"};
        return *time;
    }

private:
    // "rows[2]" and "time" give "rows[2].time"; with an empty name the key stands alone.
    std::string Name(const char* key) const { return name_.empty() ? key : name_ + "." + key; }
    [[noreturn]] static void Fail(const std::string& name, Kind wanted, const JsonValue& found) {
        throw SchemaFailure{name + ": " + KindName(found.kind) + " where " + KindName(wanted) + " belongs"};
    }
    const JsonValue& object_;
    std::string name_;
};

SessionInfo SessionInfoOf(const JsonValue& json) {
    const Members m(json, "");
    SessionInfo info;
    info.started = m.Time("started");
    info.firmware = m.Text("firmware");
    const std::pair<const char*, std::string*> texts[] = {
        {"crane_make", &info.craneMake},           {"crane_serial", &info.craneSerial},
        {"crane_reg_number", &info.craneRegNumber}, {"limiter_type", &info.limiterType},
        {"limiter_serial", &info.limiterSerial},   {"owner", &info.owner},
        {"service_company", &info.serviceCompany}, {"permit_number", &info.permitNumber},
        {"engineer", &info.engineer},
    };
    // The pointers lead into the local info, so they are written through before it is returned.
    // Each listed member must be present as a text; one that is absent fails the whole file.
    for (const auto& [key, text] : texts) *text = m.Text(key);
    return info;
}

// The index n counts from 0 and serves only the messages: a wrong member of the third row is
// reported under "rows[2]".
VerificationRow RowOf(const JsonValue& json, std::size_t n) {
    const Members m(json, "rows[" + std::to_string(n) + "]");
    VerificationRow r;
    r.time = m.Time("time");
    const std::pair<const char*, double*> numbers[] = {
        {"length_m", &r.lengthM},       {"angle_deg", &r.angleDeg},         {"radius_m", &r.radiusM},
        {"azimuth_deg", &r.azimuthDeg}, {"capacity_t", &r.capacityT},       {"load_shown_t", &r.loadShownT},
        {"load_reference_t", &r.loadReferenceT}, {"tolerance_pct", &r.tolerancePct},
    };
    for (const auto& [key, number] : numbers) *number = m.Number(key);
    r.radiusMeasuredM = m.NumberOrNull("radius_measured_m");
    return r;
}

Verification VerificationOf(const JsonValue& json) {
    const Members m(json, "");
    const Members instruments(m.Get("instruments", Kind::Object), "instruments");
    Verification v;
    v.instruments = {instruments.Text("load_certificate"), instruments.Text("tape_certificate")};
    const JsonValue& rows = m.Get("rows", Kind::Array);
    // A row that fails throws out of the loop, so one wrong row rejects the file instead of being
    // skipped.
    for (std::size_t n = 0; n < rows.items.size(); ++n) v.rows.push_back(RowOf(rows.items[n], n));
    return v;
}

// The file's JSON; nothing with the error said, Missing for a file that is not there.
std::optional<JsonValue> ReadJson(const std::string& path, SessionFileError& error) {
    std::vector<std::uint8_t> bytes;
    // Filled before the read, so the Missing case can return at once, and details left by an
    // earlier call are cleared.
    error = {SessionFileError::Kind::Missing, path, {}, {}};
    // One byte more than the limit is asked for, so that a file of exactly the limit can be told
    // from a larger one.
    switch (ReadFilePrefix(path, kJsonFileLimit + 1, bytes, error.system)) {
        case FileStatus::Missing: return std::nullopt;
        case FileStatus::Failed: error.kind = SessionFileError::Kind::Unreadable; return std::nullopt;
        case FileStatus::Ok: break;
    }
    // From here on a failure lies in the content. ReadSessionFile relies on this kind when it
    // catches a SchemaFailure, as it then sets only the detail. The kind stays Malformed on
    // success too.
    error.kind = SessionFileError::Kind::Malformed;
    if (bytes.size() > kJsonFileLimit) {
        error.detail = "larger than " + std::to_string(kJsonFileLimit >> 20) + " MiB";
        return std::nullopt;
    }
    return ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error.detail);
}

template <typename Struct>
std::optional<Struct> ReadSessionFile(const std::string& path, Struct (*decode)(const JsonValue&),
                                      SessionFileError& error) {
    const auto json = ReadJson(path, error);
    if (!json) return std::nullopt;
    try {
        return decode(*json);
    } catch (const SchemaFailure& failure) {
        error.detail = failure.detail;
        return std::nullopt;
    }
}

}  // namespace

// "2027-01-04 12-05" gives the date, the time and number 1; with " (2)" after it the number is 2.
// A name of another form gives no key.
std::optional<SessionFolderKey> SessionFolderKeyOf(const std::string& name) {
    static constexpr std::string_view kPattern = "0000-00-00 00-00";
    if (!StartsLike(name, kPattern)) return std::nullopt;
    SessionFolderKey key{name.substr(0, 10), name.substr(11, 5), 1};
    const std::string_view rest = std::string_view(name).substr(kPattern.size());
    if (rest.empty()) return key;
    // " (2)" and on: digits alone between the brackets, no leading zero.
    const bool numbered = rest.size() >= 4 && rest.size() <= 6 && rest.substr(0, 2) == " (" && rest.back() == ')' &&
                          rest[2] != '0' && StartsLike(rest.substr(2), std::string(rest.size() - 3, '0'));
    if (!numbered) return std::nullopt;
    // Four to six characters leave room for one to three digits, so the number is at most 999 and
    // std::stoi cannot fail. For " (12)" the rest has 5 characters and the two from index 2 are
    // "12".
    key.number = std::stoi(std::string(rest.substr(2, rest.size() - 3)));
    return key;
}

std::optional<SessionInfo> ReadSessionInfo(const std::string& session, SessionFileError& error) {
    return ReadSessionFile(session + "/" + archive::kSession, SessionInfoOf, error);
}

std::optional<Verification> ReadVerification(const std::string& session, SessionFileError& error) {
    auto verification = ReadSessionFile(session + "/" + archive::kVerification, VerificationOf, error);
    // A session without this file counts as one with an empty verification, not as a failure. The
    // error still says Missing then, so callers must go by the result. An unreadable or malformed
    // file does give an empty result.
    if (!verification && error.kind == SessionFileError::Kind::Missing) return Verification{};
    return verification;
}

}  // namespace kbln::report
