#include "link/Pribor_Fun.h"

#include "link/COM_PORT.h"

namespace kbln {

namespace {
LinkState& Instance() {
    static LinkState state;
    return state;
}
}  // namespace

LinkState& Link() { return Instance(); }
void ResetLink() { Instance() = LinkState{}; }

bool Transact(std::uint8_t command, std::uint16_t address, std::uint64_t argument) {
    LinkState& link = Link();
    if (!link.LinkOpen) return false;
    PortPurge();
    if (link.SearchActive && link.ShowSearchAttempt) link.ShowSearchAttempt(1);
    const LinkFrame request = BuildRequest(command, address, argument);
    if (!PortWrite(request.data(), request.size())) return false;
    // The recorder echoes the request first; the echo is not compared.
    LinkFrame echo{};
    if (!PortRead(echo.data(), echo.size())) return false;
    if (!PortRead(link.LastReply.data(), link.LastReply.size())) return false;
    return IsSealed(link.LastReply, ReplyMarker);
}

}  // namespace kbln
