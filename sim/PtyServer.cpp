// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "link/PortNames.h"

namespace kbln::sim {

using namespace std::chrono_literals;

namespace {

constexpr auto kPartialFrameLimit = 50ms;  // a frame that stops half-way is dropped
constexpr auto kCraneStep = 100ms;
constexpr auto kSaveEvery = 5s;
constexpr auto kLateBy = 300ms;            // past the 222 ms the program waits at 38400 baud
constexpr auto kWait = 20ms;              // the loop looks round at least this often
constexpr auto kNoClientPause = 20ms;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

int PollMilliseconds(std::chrono::steady_clock::duration d) {
    return static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(d).count()));
}

// Sleeps to just before `t`, then spins the last stretch: a sleeping thread
// wakes up tens of microseconds late, which the pacing of a frame would feel.
void WaitUntil(std::chrono::steady_clock::time_point t) {
    constexpr auto kSpin = 200us;
    if (t - std::chrono::steady_clock::now() > kSpin) std::this_thread::sleep_until(t - kSpin);
    while (std::chrono::steady_clock::now() < t) {
    }
}

}  // namespace

PtyServer::PtyServer(RecorderModel& model, PtyOptions options) : model_(model), options_(std::move(options)) {}

PtyServer::~PtyServer() {
    Unregister();
    if (master_ >= 0) ::close(master_);
    if (trace_) std::fclose(trace_);
}

bool PtyServer::Start(std::string& error) {
    if (!options_.traceFile.empty() && !(trace_ = std::fopen(options_.traceFile.c_str(), "w"))) {
        error = options_.traceFile + ": " + std::strerror(errno);
        return false;
    }
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    device_ = ::ptsname(master_);
    // Raw from the start, so nothing the recorder sends is cooked before a client configures the line.
    if (const int slave = ::open(device_.c_str(), O_RDWR | O_NOCTTY); slave >= 0) {
        termios t{};
        if (::tcgetattr(slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave, TCSANOW, &t);
        }
        ::close(slave);
    }
    // A fallback folder is looked at again once made: another user may have
    // made it first.
    PortFolder folder = PortRegistryFolder();
    if (folder.Usable() && !MakePrivateFolders(folder.path, error)) return false;
    if (folder = PortRegistryFolder(); !folder.Usable()) {
        error = FolderRefusal(folder);
        return false;
    }
    if (!registration_.Register(folder.path, options_.com, device_, error)) return false;
    // Wake-ups on time matter for the pacing: ask for the finest timer slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    return true;
}

void PtyServer::Unregister() { registration_.Remove(); }

PtyServer::Clock::duration PtyServer::ByteTimes(int n) const {
    if (options_.paceBaud <= 0) return Clock::duration::zero();
    // One byte on the line: a start bit, eight data bits and two stop bits.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(11.0 * n / options_.paceBaud));
}

void PtyServer::Run(const std::atomic<bool>& stop) {
    lastStep_ = Clock::now();
    lastModelTime_ = model_.Now();
    auto lastSave = lastStep_;
    std::vector<pollfd> fds;
    while (!stop && !hungUp_) {
        // While no program has the line open, the master reports a hang-up at
        // once: it sits out a pause, in which only the guest is waited on.
        const auto before = Clock::now();
        const bool lineIdle = before < lineIdleUntil_;
        fds.clear();
        if (!lineIdle) fds.push_back({master_, POLLIN, 0});
        const std::size_t guestFrom = fds.size();
        if (options_.guest) options_.guest->Watch(fds);
        ::poll(fds.data(), fds.size(), PollMilliseconds(lineIdle ? lineIdleUntil_ - before : kWait));
        const auto now = Clock::now();
        if (!lineIdle && (fds[0].revents & POLLIN)) {
            Receive(now);
        } else if (!lineIdle && fds[0].revents) {
            lineIdleUntil_ = now + kNoClientPause;
        }
        if (!partial_.empty() && Clock::now() - lastByte_ > kPartialFrameLimit) {
            Trace("! dropped", partial_.data(), partial_.size());
            partial_.clear();
        }
        StepCrane(now);
        if (options_.save && now - lastSave >= kSaveEvery) {
            options_.save();
            lastSave = now;
        }
        if (options_.guest) options_.guest->Serve(std::span(fds).subspan(guestFrom));
    }
    if (options_.save) options_.save();
}

// Every crane step moves the crane on by the model's time that passed, which
// runs faster than the line's when the simulator is asked to.
void PtyServer::StepCrane(Clock::time_point now) {
    if (now - lastStep_ < kCraneStep) return;
    const double modelTime = model_.Now();
    model_.Advance(modelTime - lastModelTime_);
    lastModelTime_ = modelTime;
    lastStep_ = now;
}

void PtyServer::Receive(Clock::time_point now) {
    std::uint8_t buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        lineIdleUntil_ = now + kNoClientPause;
        return;
    }
    lastByte_ = now;
    partial_.insert(partial_.end(), buffer, buffer + n);
    while (partial_.size() >= FrameSize && !hungUp_) {
        LinkFrame frame;
        std::copy_n(partial_.begin(), FrameSize, frame.begin());
        partial_.erase(partial_.begin(), partial_.begin() + FrameSize);
        Answer(frame, now);
    }
}

void PtyServer::Answer(const LinkFrame& request, Clock::time_point received) {
    Trace(">", request.data(), request.size());
    const Exchange answer = model_.Handle(request);
    if (answer.hangUp) {
        Trace("! hang-up", nullptr, 0);
        hungUp_ = true;
        Unregister();
        ::close(master_);
        master_ = -1;
        return;
    }
    if (!answer.Answered()) {
        Trace("! no answer", nullptr, 0);
        return;
    }
    if (options_.paceBaud <= 0 && !answer.replyLate) {
        std::vector<std::uint8_t> both = answer.echo;
        both.insert(both.end(), answer.reply.begin(), answer.reply.end());
        Send(both, "< echo+reply");
        return;
    }
    WaitUntil(received + ByteTimes(FrameSize));
    Send(answer.echo, "< echo");
    if (answer.reply.empty()) return;
    WaitUntil(received + ByteTimes(2 * FrameSize) + (answer.replyLate ? kLateBy : 0ms));
    Send(answer.reply, "< reply");
}

void PtyServer::Send(const std::vector<std::uint8_t>& bytes, const char* what) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    Trace(what, bytes.data(), sent);
}

void PtyServer::Trace(const char* what, const std::uint8_t* bytes, std::size_t count) {
    if (!trace_) return;
    std::fprintf(trace_, "%10.3f %s", Seconds(Clock::now() - started_) * 1000.0, what);
    for (std::size_t i = 0; i < count; ++i) std::fprintf(trace_, " %02X", bytes[i]);
    std::fputc('\n', trace_);
    std::fflush(trace_);
}

}  // namespace kbln::sim
