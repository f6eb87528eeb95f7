// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crane's archive: plain files people can read and copy, a folder a
// crane and in it a folder a session (a run of the program that wrote into
// the recorder):
//
//   <root>/<make> зав.<serial>/<YYYY-MM-DD HH-MM>/
//       до.krn        the recorder's settings area as found, before the first write
//       после.krn     what the recorder holds after the session's last write (read back)
//       сеанс.json    the recorder and the crane as the session found them
//       поверка.json  the verification with weighed loads
//       протокол.html the calibration protocol, when made
//
// The program only adds to the archive: a session's до.krn is made once and
// never replaced, nor is anything of an earlier session touched; после.krn
// and поверка.json follow the session's own work. The settings files are
// settings files as the program saves them (4938 bytes); the JSON files are
// UTF-8, their schema in the README.

#include <optional>
#include <string>
#include <vector>

#include "link/ClockRecord.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"

namespace kbln::report {

namespace archive {
inline constexpr const char* kFound = "до.krn";
inline constexpr const char* kAfter = "после.krn";
inline constexpr const char* kSession = "сеанс.json";
inline constexpr const char* kVerification = "поверка.json";
inline constexpr const char* kProtocol = "протокол.html";
}  // namespace archive

// The recorder and the crane as a session found them: the recorder's own
// version and the service information it holds (UTF-8; empty where not filled in).
struct SessionInfo {
    DateTime started;
    std::string firmware;  // "01.03"
    std::string craneMake, craneSerial, craneRegNumber;
    std::string limiterType, limiterSerial;
    std::string owner, serviceCompany, permitNumber, engineer;
    friend bool operator==(const SessionInfo&, const SessionInfo&) = default;
};

// One check point of the verification: where the crane stood and what the
// limiter showed against a weighed load. The error and the verdict are
// always computed from the row's own numbers, never entered.
struct VerificationRow {
    DateTime time;
    double lengthM = 0, angleDeg = 0, radiusM = 0;
    std::optional<double> radiusMeasuredM;  // by the tape, when entered
    double azimuthDeg = 0;
    double capacityT = 0;       // the rated capacity at the radius shown
    double loadShownT = 0;      // the mean of a steady live sample
    double loadReferenceT = 0;  // the weighed load's mass
    double tolerancePct = 5;    // permitted error, % of the rated capacity
    friend bool operator==(const VerificationRow&, const VerificationRow&) = default;

    double ErrorT() const { return loadShownT - loadReferenceT; }
    double ErrorPctCapacity() const { return ErrorT() / capacityT * 100; }
    // Within the tolerance, its edge included; a row without a capacity never passes.
    bool Pass() const;
};

// The reference instruments, entered once a session: their certificates.
struct Instruments {
    std::string loadCertificate;  // the weighed load's
    std::string tapeCertificate;  // the measuring tape's
    friend bool operator==(const Instruments&, const Instruments&) = default;
};

struct Verification {
    Instruments instruments;
    std::vector<VerificationRow> rows;
    friend bool operator==(const Verification&, const Verification&) = default;
};

// "КС-55713 зав.1234"; "КС-55713 без номера" while the crane has no serial
// number, "без номера" with neither. What a file name may not hold (a path
// separator, a character Windows refuses, a control character) becomes "_":
// the service information comes from the recorder and names no other folder.
std::string CraneFolderName(const std::string& make, const std::string& serial);
// "2027-01-04 11-58"
std::string SessionFolderName(const DateTime& started);

// Where a session folder stands among its crane's: "2027-01-04 11-58" before
// "2027-01-04 11-58 (2)" before "2027-01-04 11-59", as CreateSession names them.
struct SessionFolderKey {
    std::string day;     // "2027-01-04"
    std::string minute;  // "11-58"
    int number = 1;      // the " (2)" of a second session of the minute
    friend auto operator<=>(const SessionFolderKey&, const SessionFolderKey&) = default;
};
// Nothing for a name that is no session folder's.
std::optional<SessionFolderKey> SessionFolderKeyOf(const std::string& name);

// Paths are UTF-8 on every system, as the core's file calls take them.
//
// A new session's folder under `root`, the root and the crane's folder made
// as needed; a second session of the same minute gets " (2)", and so on. Its
// сеанс.json is written at once. Nothing when the folder cannot be made.
std::optional<std::string> CreateSession(const std::string& root, const SessionInfo& info, FileError& error);

// до.krn, only when the session has none yet: it is never replaced.
bool WriteFound(const std::string& session, const SettingsImage& found, FileError& error);
// после.krn, replaced by a later write of the same session.
bool WriteAfter(const std::string& session, const SettingsImage& after, FileError& error);
// поверка.json, the whole verification written anew, atomically.
bool WriteVerification(const std::string& session, const Verification& verification, FileError& error);

// The texts of the JSON files (what the writers above write).
std::string SessionInfoJson(const SessionInfo& info);
std::string VerificationJson(const Verification& verification);

// Why a file of a session could not be read.
struct SessionFileError {
    enum class Kind { Missing, Unreadable, Malformed };
    Kind kind = Kind::Missing;
    std::string path;    // the session's folder and the file's name; the crane's folder when it cannot be listed
    FileError system;    // Unreadable: the system's reason
    std::string detail;  // Malformed: where and what ("line 3, column 14: expected ':' after the key")
};

// A session's сеанс.json. Nothing when it is missing, cannot be read or is
// not one: a text where a number belongs, a member missing, bad JSON. Members
// the reader does not know are passed over.
std::optional<SessionInfo> ReadSessionInfo(const std::string& session, SessionFileError& error);
// A session's поверка.json; none yet is an empty verification. A row's
// error and verdict are not read: they follow from its numbers.
std::optional<Verification> ReadVerification(const std::string& session, SessionFileError& error);

}  // namespace kbln::report
