#include "sim/LiveCrane.h"

namespace kbln::sim {

LiveCrane::LiveCrane(std::uint32_t) {}

void LiveCrane::Advance(RecorderMemory&, double, const DateTime&) {}

}  // namespace kbln::sim
