// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimulatedPorts.h"

#include <algorithm>

namespace kbln::sim {

// Answers serial traffic without threads or waiting: `Write` cuts the bytes into frames, hands
// each to the attached model and queues its answer at once, and `Read` takes from that queue. One
// port can be open at a time, and its number must have been attached before. A hang-up makes reads
// and writes fail until the port is closed and opened again.
bool SimulatedPorts::Open(int number, int baud, const ReadTimeouts& timeouts) {
    if (open_ != 0 || ports_.count(number) == 0) return false;
    open_ = number;
    baud_ = baud;
    timeouts_ = timeouts;
    hungUp_ = false;
    return true;
}

void SimulatedPorts::Close() {
    open_ = 0;
    pending_.clear();
    incoming_.clear();
    late_.clear();
}

// Only answers are dropped: the start of a frame already written stays in `pending_`, and later
// bytes complete it.
void SimulatedPorts::Purge() {
    ++purges_;
    incoming_.clear();
    late_.clear();
}

void SimulatedPorts::SetModemLines(bool dtr, bool rts) {
    dtr_ = dtr;
    rts_ = rts;
}

bool SimulatedPorts::Write(const std::uint8_t* buffer, std::size_t count) {
    if (open_ == 0 || hungUp_) return false;
    written_.insert(written_.end(), buffer, buffer + count);
    pending_.insert(pending_.end(), buffer, buffer + count);
    RecorderModel* model = ports_[open_];
    // One call may bring part of a frame or several; a remainder waits for the next call.
    while (pending_.size() >= FrameSize) {
        LinkFrame frame;
        std::copy_n(pending_.begin(), FrameSize, frame.begin());
        pending_.erase(pending_.begin(), pending_.begin() + FrameSize);
        if (!model) continue;
        const Exchange answer = model->Handle(frame);
        // The hang-up sticks, but this write still succeeds and its remaining frames are handled;
        // the next call fails.
        hungUp_ = hungUp_ || answer.hangUp;
        incoming_.insert(incoming_.end(), answer.echo.begin(), answer.echo.end());
        auto& replyGoesTo = answer.replyLate ? late_ : incoming_;
        replyGoesTo.insert(replyGoesTo.end(), answer.reply.begin(), answer.reply.end());
    }
    return true;
}

bool SimulatedPorts::Read(std::uint8_t* buffer, std::size_t count) {
    if (open_ == 0 || hungUp_) return false;
    // A short read still hands over what there is: with 4 bytes queued and 10 wanted, 4 are copied
    // and removed, and the result is false.
    const std::size_t take = std::min(count, incoming_.size());
    std::copy_n(incoming_.begin(), take, buffer);
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(take));
    if (take == count) return true;
    // The read timed out; whatever was late arrives now.
    incoming_.insert(incoming_.end(), late_.begin(), late_.end());
    late_.clear();
    return false;
}

}  // namespace kbln::sim
