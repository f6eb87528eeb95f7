// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorder on COM1 behind the in-process port back end, with the link open:
// the starting point of every test that talks to the recorder.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "sim/SimulatedPorts.h"

namespace kbln::test {

class SimulatedLink : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLink();
        auto ports = std::make_unique<sim::SimulatedPorts>();
        ports_ = ports.get();
        ports_->Attach(1, &model_);
        InstallSerialPort(std::move(ports));
        InstallDelay([](int) {});
        ASSERT_TRUE(PortOpen(1, 38400, true, false));
        Link().LinkOpen = true;
    }
    void TearDown() override {
        InstallSerialPort(nullptr);
        InstallDelay(nullptr);
        InstallPcClock(nullptr);
        ResetLink();
    }

    // The request frames the program has sent, in order.
    std::vector<LinkFrame> Sent() const {
        const auto& bytes = ports_->Written();
        std::vector<LinkFrame> frames(bytes.size() / FrameSize);
        for (std::size_t i = 0; i < frames.size(); ++i)
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * FrameSize), FrameSize, frames[i].begin());
        return frames;
    }

    double seconds_ = 0;  // the recorder's monotonic time, moved by the test
    sim::RecorderModel model_{[this] { return seconds_; }};
    sim::SimulatedPorts* ports_ = nullptr;
};

}  // namespace kbln::test
