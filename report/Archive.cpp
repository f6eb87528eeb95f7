// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Archive.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "report/Json.h"
#include "report/NumberText.h"
#include "settings/FileCalls.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

// Characters no file name may hold on either system, and the controls.
bool Forbidden(unsigned char c) {
    // Bytes from 0x80 up pass, which keeps UTF-8 letters outside ASCII whole. The parameter must
    // stay unsigned: as negative chars those bytes would compare below 0x20 and be replaced.
    return c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The text as a usable piece of a folder name: " a/b. " becomes "a_b", and ".." becomes empty.
// CraneFolderName treats an empty result as not filled in.
std::string FileNamePart(const std::string& text) {
    std::string part;
    for (const char c : text) part += Forbidden(static_cast<unsigned char>(c)) ? '_' : c;
    // Windows drops trailing dots and spaces; "." and ".." name other folders.
    while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    const auto first = part.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : part.substr(first);
}

std::string Iso(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool WriteText(const std::string& path, const std::string& text, FileError& error) {
    return WriteFileAtomically(path, {text.begin(), text.end()}, error);
}

bool WriteSettings(const std::string& path, const SettingsImage& image, FileError& error) {
    const auto& b = image.Bytes();
    // Only the leading FileBytes of the image belong in a settings file.
    return WriteFileAtomically(path, {b.begin(), b.begin() + SettingsAddr::FileBytes}, error);
}

// The default argument is evaluated at each call, so errno must still be the failed call's own:
// make no other system call between the failure and this.
FileError SystemError(const std::string& path, int number = errno) { return SystemFileError(path, number); }

bool IsFolder(const std::string& path) { return filecalls::Examine(path).kind == filecalls::PathKind::Folder; }

// The folder and those above it that are missing.
bool MakeFolders(const std::string& path, FileError& error) {
    // The search starts at 1 so that a leading separator does not give an empty folder name. For
    // "/a/b/c" the loop makes "/a" and "/a/b" where missing. Failures are not looked at here,
    // since the last folder then cannot be made either and the call after the loop reports it.
    for (std::size_t at = path.find_first_of("/\\", 1); at != std::string::npos; at = path.find_first_of("/\\", at + 1))
        if (!IsFolder(path.substr(0, at))) filecalls::MakeFolder(path.substr(0, at));
    // A folder that exists already is a success, but a file of the same name is not.
    if (filecalls::MakeFolder(path) || (errno == EEXIST && IsFolder(path))) return true;
    error = SystemError(path);
    return false;
}

}  // namespace

bool VerificationRow::Pass() const {
    // Written as a negation so that a NaN capacity fails as well; it also keeps a zero capacity
    // out of the division in ErrorPctCapacity.
    if (!(capacityT > 0)) return false;
    // Judged as the protocol shows the share, to the hundredth of a per cent.
    return std::round(std::fabs(ErrorPctCapacity()) * 100) <= std::round(tolerancePct * 100);
}

std::string CraneFolderName(const std::string& make, const std::string& serial) {
    // Different texts can end as the same name: serials "1/2" and "1:2" both become "1_2" and
    // share a folder.
    const std::string m = FileNamePart(make), s = FileNamePart(serial);
    const std::string number = s.empty() ? "без номера" : "зав." + s;
    return m.empty() ? number : m + " " + number;
}

std::string SessionFolderName(const DateTime& started) {
    char text[32];
    // Fixed widths make names sort by time, and the time is joined by "-" because a colon is among
    // the forbidden characters.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d", started.year, started.month, started.day,
                  started.hour, started.minute);
    return text;
}

std::optional<std::string> CreateSession(const std::string& root, const SessionInfo& info, FileError& error) {
    const std::string crane = root + "/" + CraneFolderName(info.craneMake, info.craneSerial);
    if (!MakeFolders(crane, error)) return std::nullopt;
    const std::string name = SessionFolderName(info.started);
    // The first try uses the plain name, the second adds " (2)", up to " (9999)"; the bound keeps
    // the loop finite.
    for (int n = 1; n < 10000; ++n) {
        const std::string session = crane + "/" + (n == 1 ? name : name + " (" + std::to_string(n) + ")");
        // Making the folder is itself the test for a free name. A separate look beforehand would
        // leave a gap in which another run of the program could take the same one.
        if (!filecalls::MakeFolder(session)) {
            if (errno == EEXIST) continue;  // that session's folder is there already
            error = SystemError(session);
            return std::nullopt;
        }
        // When this write fails the new folder stays, so another attempt in the same minute moves
        // on to the next number.
        if (!WriteText(session + "/" + archive::kSession, SessionInfoJson(info), error)) return std::nullopt;
        return session;
    }
    // Reached only when every numbered name was taken. The error number is given outright, and the
    // path is the crane's folder since no single session is to blame.
    error = SystemError(crane, EEXIST);
    return std::nullopt;
}

bool WriteFound(const std::string& session, const SettingsImage& found, FileError& error) {
    const std::string path = session + "/" + archive::kFound;
    // This check is what keeps the first image: WriteSettings replaces an existing file, as
    // WriteAfter needs it to. Anything of that name blocks the write, whatever its kind.
    if (filecalls::Examine(path).Exists()) {
        error = SystemError(path, EEXIST);
        return false;
    }
    return WriteSettings(path, found, error);
}

bool WriteAfter(const std::string& session, const SettingsImage& after, FileError& error) {
    return WriteSettings(session + "/" + archive::kAfter, after, error);
}

bool WriteVerification(const std::string& session, const Verification& verification, FileError& error) {
    return WriteText(session + "/" + archive::kVerification, VerificationJson(verification), error);
}

std::string SessionInfoJson(const SessionInfo& info) {
    JsonWriter json;
    json.BeginObject().Key("started").String(Iso(info.started)).Key("firmware").String(info.firmware);
    // The table points at the members of info instead of copying them, and its order is the order
    // of the keys in the file.
    const std::pair<const char*, const std::string*> texts[] = {
        {"crane_make", &info.craneMake},           {"crane_serial", &info.craneSerial},
        {"crane_reg_number", &info.craneRegNumber}, {"limiter_type", &info.limiterType},
        {"limiter_serial", &info.limiterSerial},   {"owner", &info.owner},
        {"service_company", &info.serviceCompany}, {"permit_number", &info.permitNumber},
        {"engineer", &info.engineer},
    };
    for (const auto& [key, text] : texts) json.Key(key).String(*text);
    json.EndObject();
    return json.Text() + "\n";
}

std::string VerificationJson(const Verification& verification) {
    JsonWriter json;
    json.BeginObject().Key("instruments").BeginObject();
    json.Key("load_certificate").String(verification.instruments.loadCertificate);
    json.Key("tape_certificate").String(verification.instruments.tapeCertificate);
    json.EndObject().Key("rows").BeginArray();
    for (const VerificationRow& r : verification.rows) {
        json.BeginObject().Key("time").String(Iso(r.time));
        json.Key("length_m").Number(FixedText(r.lengthM, 2)).Key("angle_deg").Number(FixedText(r.angleDeg, 1));
        // The last key of this chain is still without its value: both branches below must write
        // exactly one, or the JSON breaks.
        json.Key("radius_m").Number(FixedText(r.radiusM, 2)).Key("radius_measured_m");
        // Null tells a radius that was not measured from one measured as 0.
        if (r.radiusMeasuredM) json.Number(FixedText(*r.radiusMeasuredM, 2));
        else json.Null();
        json.Key("azimuth_deg").Number(FixedText(r.azimuthDeg, 0)).Key("capacity_t").Number(FixedText(r.capacityT, 2));
        json.Key("load_shown_t").Number(FixedText(r.loadShownT, 2)).Key("load_reference_t").Number(FixedText(r.loadReferenceT, 3));
        // The error comes from the unrounded loads, so it can differ from the difference of the
        // two written texts: 10.004 shown against 10.000 is written as 10.00 and 10.000, with an
        // error of 0.004.
        json.Key("error_t").Number(FixedText(r.ErrorT(), 3)).Key("error_pct_capacity");
        // A row without a capacity has no share of it; JSON has no infinity to write.
        if (std::isfinite(r.ErrorPctCapacity())) json.Number(FixedText(r.ErrorPctCapacity(), 2));
        else json.Null();
        // A row of zero capacity arrives here with a null share and is written as not passed.
        json.Key("tolerance_pct").Number(FixedText(r.tolerancePct, 2)).Key("pass").Bool(r.Pass());
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text() + "\n";
}

}  // namespace kbln::report
