// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator's control on a Unix-domain stream socket: one command a line
// in, one JSON object a line back, for several clients at once. It is served
// from the simulator's own loop, between frames. A client's lines are taken
// as fast as it takes their answers, so a client that reads gets them all.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/LoopGuest.h"
#include "sim/OperatorControl.h"

namespace kbln::sim {

class ControlSocket final : public LoopGuest {
public:
    using Handler = std::function<ControlAnswer(std::string_view line)>;
    using Clock = std::chrono::steady_clock;
    // How long answers may wait without the client taking a byte of them
    // before it counts as one that does not read, and is dropped.
    static constexpr std::chrono::milliseconds DefaultStallLimit{10000};

    ControlSocket(std::string path, Handler handler, Clock::duration stallLimit = DefaultStallLimit);
    // Closes every connection and removes the socket file, if it is still its own.
    ~ControlSocket() override;
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Listens at the path, which only the user may then connect to: whoever
    // can connect drives the crane. A socket file that nobody listens at any
    // more is replaced; anything else at the path is left alone and refused.
    bool Open(std::string& error);

    void Watch(std::vector<pollfd>& fds) override;
    void Serve(std::span<const pollfd> ready) override;

private:
    struct Client {
        int fd = -1;
        std::string in, out;
        LaterAnswer waiting;  // the command that waits for the crane; later lines wait behind it
        bool ended = false;   // sent all it will: answered, then closed
        bool gone = false;    // cannot be answered any more
        std::optional<Clock::time_point> stuckSince;  // answers wait, and the client takes none
        bool Done() const { return gone || (ended && in.empty() && !waiting && out.empty()); }
    };

    void Accept();
    void Read(Client& c);
    void Answer(Client& c);
    bool Write(Client& c);
    void Converse(Client& c);

    std::string path_;
    Handler handler_;
    Clock::duration stallLimit_;
    int listener_ = -1;
    bool bound_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<Client> clients_;
};

}  // namespace kbln::sim
