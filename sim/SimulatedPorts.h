// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial port back end inside the process: COM numbers lead straight to
// simulated recorders, with no pseudo-terminal and no waiting.

#include <cstdint>
#include <map>
#include <vector>

#include "link/COM_PORT.h"
#include "sim/RecorderModel.h"

namespace kbln::sim {

class SimulatedPorts final : public SerialPort {
public:
    // COM `number` leads to `model`; a null model is a present port that never answers.
    void Attach(int number, RecorderModel* model) { ports_[number] = model; }

    bool Open(int number, int baud, const ReadTimeouts& timeouts) override;
    void Close() override;
    bool IsOpen() const override { return open_ != 0; }
    void Purge() override;
    void SetModemLines(bool dtr, bool rts) override;
    bool Read(std::uint8_t* buffer, std::size_t count) override;
    bool Write(const std::uint8_t* buffer, std::size_t count) override;

    int OpenNumber() const { return open_; }
    int Baud() const { return baud_; }
    ReadTimeouts Timeouts() const { return timeouts_; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }
    // Every byte the program has written, in order, over all opens.
    const std::vector<std::uint8_t>& Written() const { return written_; }
    std::size_t Purges() const { return purges_; }

private:
    std::map<int, RecorderModel*> ports_;
    int open_ = 0;
    int baud_ = 0;
    ReadTimeouts timeouts_;
    bool dtr_ = false, rts_ = false, hungUp_ = false;
    std::vector<std::uint8_t> pending_;   // written bytes not yet a whole frame
    std::vector<std::uint8_t> incoming_;  // what the program can read now
    std::vector<std::uint8_t> late_;      // arrives only after the program stopped waiting
    std::vector<std::uint8_t> written_;
    std::size_t purges_ = 0;
};

}  // namespace kbln::sim
