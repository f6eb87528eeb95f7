// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a session folder as the protocol takes them, and the
// protocol's number: the session's place among its crane's of that day.

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "report/Protocol.h"
#include "report/Sha256.h"
#include "settings/FileCalls.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

using ErrorKind = SessionFileError::Kind;

// A path of the file system's own as UTF-8 text, and back: the narrow
// constructor would read a Windows path in the user's code page.
std::filesystem::path PathOf(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }
std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

struct Location {
    std::string crane, name;  // the folder the session's lies in, and its own name
};

// "." and ".." and a trailing separator resolved, so that `kbln04ctl protocol .`
// inside a session's folder finds its name and its crane's folder.
Location LocationOf(const std::string& folder) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(PathOf(folder), failed);
    if (failed) path = PathOf(folder);  // without a current folder, the path as given
    path = path.lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    return {TextOf(path.parent_path()), TextOf(path.filename())};
}

// A settings file of the session: none when it is not there; false, with the
// error said, when it cannot be read or is not a settings file as the archive
// keeps them.
bool ReadSettingsFile(const std::string& path, std::optional<SettingsImage>& image, std::vector<std::uint8_t>& bytes,
                      SessionFileError& error) {
    error = {ErrorKind::Unreadable, path, {}, {}};
    switch (ReadFilePrefix(path, SettingsAddr::FileBytes + 1, bytes, error.system)) {
        case FileStatus::Missing: return true;
        case FileStatus::Failed: return false;
        case FileStatus::Ok: break;
    }
    if (bytes.size() != SettingsAddr::FileBytes) {
        const std::string bytesThere = bytes.size() > SettingsAddr::FileBytes
                                           ? "more than " + std::to_string(SettingsAddr::FileBytes)
                                           : std::to_string(bytes.size());
        error.kind = ErrorKind::Malformed;
        error.detail = bytesThere + " bytes, where a settings file has " + std::to_string(SettingsAddr::FileBytes);
        return false;
    }
    image.emplace();
    std::copy(bytes.begin(), bytes.end(), image->Bytes().begin());
    return true;
}

}  // namespace

int SessionOrdinal(const std::string& own, const DateTime& started, const std::vector<std::string>& names) {
    auto key = SessionFolderKeyOf(own);
    if (!key) key = SessionFolderKeyOf(SessionFolderName(started));
    if (!key) return 1;  // a year of more than four digits names no folder
    int ordinal = 1;
    for (const std::string& name : names) {
        const auto other = SessionFolderKeyOf(name);
        if (other && other->day == key->day && *other < *key) ++ordinal;
    }
    return ordinal;
}

std::optional<ProtocolSession> ReadProtocolSession(const std::string& folder, SessionFileError& error) {
    ProtocolSession session;
    auto info = ReadSessionInfo(folder, error);
    if (!info) return std::nullopt;
    session.info = std::move(*info);
    std::vector<std::uint8_t> found, after;
    if (!ReadSettingsFile(folder + "/" + archive::kFound, session.found, found, error) ||
        !ReadSettingsFile(folder + "/" + archive::kAfter, session.after, after, error))
        return std::nullopt;
    if (session.after) session.afterSha256 = Sha256Hex(after);
    auto verification = ReadVerification(folder, error);
    if (!verification) return std::nullopt;
    session.verification = std::move(*verification);

    const Location location = LocationOf(folder);
    std::vector<std::string> names;
    if (!filecalls::FolderNames(location.crane, names)) {
        error = {ErrorKind::Unreadable, location.crane, SystemFileError(location.crane, errno), {}};
        return std::nullopt;
    }
    session.ordinal = SessionOrdinal(location.name, session.info.started, names);
    return session;
}

std::optional<std::string> MakeProtocol(const std::string& folder, const DateTime& made, SessionFileError& error) {
    const auto session = ReadProtocolSession(folder, error);
    if (!session) return std::nullopt;
    return ProtocolPage(*session, made);
}

}  // namespace kbln::report
