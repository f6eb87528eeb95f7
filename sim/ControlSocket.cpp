// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ControlSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kbln::sim {

namespace {

constexpr std::size_t kMaxClients = 16;
constexpr int kBacklog = 8;
constexpr std::size_t kLineLimit = 1024;        // no command comes near it
constexpr std::size_t kInputLimit = 64 * 1024;  // read no further ahead of the answers
// Answers this far ahead of what the client has taken hold back its next lines.
constexpr std::size_t kOutputWindow = 64 * 1024;

std::string Failure(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

// True when a program answers at the socket's address; a socket file nobody
// answers at is what a simulator that did not end cleanly left behind.
bool SomeoneListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                          errno == EAGAIN;  // there, with its queue full
    ::close(probe);
    return answered;
}

bool ClearStale(const std::string& path, const sockaddr_un& address, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Failure(path, "cannot look at it");
        return false;
    }
    if (!S_ISSOCK(st.st_mode)) {
        error = path + ": there is a file that is not a socket";
        return false;
    }
    if (SomeoneListens(address)) {
        error = path + ": another program listens there";
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        error = Failure(path, "cannot remove the old socket");
        return false;
    }
    return true;
}

}  // namespace

ControlSocket::ControlSocket(std::string path, Handler handler, Clock::duration stallLimit)
    : path_(std::move(path)), handler_(std::move(handler)), stallLimit_(stallLimit) {}

ControlSocket::~ControlSocket() {
    for (const Client& c : clients_) ::close(c.fd);
    if (listener_ >= 0) ::close(listener_);
    struct stat st {};
    if (bound_ && ::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.c_str());
}

bool ControlSocket::Open(std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.empty() || path_.size() >= sizeof address.sun_path) {
        error = "'" + path_ + "': a socket's path takes 1 to " + std::to_string(sizeof address.sun_path - 1) +
                " bytes";
        return false;
    }
    std::copy(path_.begin(), path_.end(), address.sun_path);
    if (!ClearStale(path_, address, error)) return false;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = Failure(path_, "cannot make a socket");
        return false;
    }
    // The file is born private: no moment in which another user could connect.
    const mode_t mask = ::umask(0177);
    const int bound = ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(mask);
    if (bound != 0) {
        errno = bindError;
        error = Failure(path_, "cannot listen");
        return false;
    }
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        bound_ = true;
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    if (::listen(listener_, kBacklog) != 0) {
        error = Failure(path_, "cannot listen");
        return false;
    }
    return true;
}

// The listener first, then one entry per client in order; a client that
// wants nothing gets no descriptor, so a closed peer cannot wake the loop.
void ControlSocket::Watch(std::vector<pollfd>& fds) {
    fds.push_back({listener_, POLLIN, 0});
    for (const Client& c : clients_) {
        const short events = static_cast<short>((!c.ended && c.in.size() < kInputLimit ? POLLIN : 0) |
                                                (c.out.empty() ? 0 : POLLOUT));
        fds.push_back({events ? c.fd : -1, events, 0});
    }
}

void ControlSocket::Serve(std::span<const pollfd> ready) {
    for (std::size_t k = 0; k < clients_.size() && k + 1 < ready.size(); ++k)
        if (ready[k + 1].revents & (POLLIN | POLLHUP | POLLERR)) Read(clients_[k]);
    if (!ready.empty() && (ready[0].revents & POLLIN)) Accept();
    for (Client& c : clients_) Converse(c);
    std::erase_if(clients_, [](const Client& c) {
        if (c.Done()) ::close(c.fd);
        return c.Done();
    });
}

void ControlSocket::Accept() {
    while (true) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (clients_.size() >= kMaxClients) {
            const std::string refusal = ErrorAnswer("too many clients at once") + "\n";
            ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        clients_.emplace_back().fd = fd;
    }
}

void ControlSocket::Read(Client& c) {
    char buffer[4096];
    while (!c.ended && c.in.size() < kInputLimit) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            c.ended = true;  // the end of what it sends, or a broken connection that the answer finds
        }
    }
}

// Answers as far as the client takes the answers: while they wait to go out,
// its further lines wait unread.
void ControlSocket::Converse(Client& c) {
    while (true) {
        const std::size_t unanswered = c.in.size();
        Answer(c);
        if (!Write(c) || c.in.size() == unanswered) return;
    }
}

// Answers the lines in order, until the answers fill the output window: a
// command that waits for the crane holds back the lines behind it. The last
// line may lack its newline.
void ControlSocket::Answer(Client& c) {
    while (!c.gone && c.out.size() < kOutputWindow) {
        if (c.waiting) {
            auto answer = c.waiting();
            if (!answer) return;
            c.out += *answer + "\n";
            c.waiting = nullptr;
        }
        std::string line;
        if (const auto newline = c.in.find('\n'); newline != std::string::npos && newline <= kLineLimit) {
            line = c.in.substr(0, newline);
            c.in.erase(0, newline + 1);
        } else if (c.in.size() > kLineLimit) {
            c.out += ErrorAnswer("a line longer than " + std::to_string(kLineLimit) + " bytes") + "\n";
            c.in.clear();
            c.ended = true;
            return;
        } else if (c.ended && !c.in.empty()) {
            line = std::move(c.in);
            c.in.clear();
        } else {
            return;
        }
        ControlAnswer answer = handler_(line);
        if (answer.later)
            c.waiting = std::move(answer.later);
        else
            c.out += answer.now + "\n";
    }
}

// True when every answer went out. A client whose answers wait longer than the
// stall limit without it taking a byte does not read: it is dropped.
bool ControlSocket::Write(Client& c) {
    bool taken = false;
    while (!c.gone && !c.out.empty()) {
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
            taken = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            c.gone = true;
        }
    }
    const auto now = Clock::now();
    if (c.out.empty() || taken)
        c.stuckSince.reset();
    else if (!c.stuckSince)
        c.stuckSince = now;
    else if (now - *c.stuckSince > stallLimit_)
        c.gone = true;
    return !c.gone && c.out.empty();
}

}  // namespace kbln::sim
