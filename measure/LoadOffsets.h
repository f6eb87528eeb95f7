// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unloaded offsets of the load signal. With the crane unloaded, the
// signal at each node of the grid of length and angle points is recorded into
// the offset matrix, which the live load subtracts; with the rope force a
// single offset serves every pose. What recording them needs to know: which
// nodes the boom stands at, which cells a recording goes into, and whether
// the crane it is recorded on may be loaded after all.

#include <array>

#include "measure/TestLoad.h"

namespace kbln {

// The boom is at a point while it is closer than these to it.
constexpr long double kNodeLengthTolerance = 0.05L;  // m
constexpr long double kNodeAngleTolerance = 2.0L;    // degrees

// The grid's length and angle points, min, mid and max.
struct GridPoints {
    std::array<long double, 3> lengths{};
    std::array<long double, 3> angles{};
};

// Where the live boom stands on the grid.
struct BoomOnGrid {
    std::array<bool, 3> atLength{};  // the length points it is at
    std::array<bool, 3> atAngle{};   // the angle points it is at
    NodeFlags nodes{};               // the nodes it is at, [length point][angle point]
    bool AtAnyNode() const;
};

// Without a measured length the boom counts as at its first length point,
// and only the nodes of that point's column are where it stands: another
// length point within the tolerance of the first is at the boom too, but
// none of its nodes.
BoomOnGrid LocateBoom(const GridPoints& points, long double length, long double angle, bool lengthMeasured);

// The nodes a recording or a test load concerns, of those the boom stands
// at: with the rope force there are none.
NodeFlags NodesInUse(bool byPressure, const NodeFlags& boomAt);
// The cells one recording of the unloaded signal goes into: the nodes the
// boom stands at, or with the rope force the single offset at [0][0],
// wherever the boom stands.
NodeFlags CellsToRecord(bool byPressure, const NodeFlags& boomAt);
// The boom stands at other nodes now than the cells being recorded: the
// signal was measured on the way. The rope force's offset has no node to leave.
bool BoomLeftTheCells(bool byPressure, const NodeFlags& recorded, const NodeFlags& boomAtNow);

// A number of the settings image, and whether its field is erased (a blank
// recorder's), which holds no number.
struct StoredNumber {
    long double value = 0;
    bool erased = false;
};

// What the live load is computed with: the offsets (as they stand before a
// recording), the sensitivities and the normalisation, and the part of the
// matrix the crane's configuration uses.
struct LoadCalibration {
    std::array<std::array<StoredNumber, 3>, 3> offsets{};  // [length point][angle point]
    std::array<std::array<StoredNumber, 3>, 3> sensitivities{};
    StoredNumber norm;
    int columns = 3;  // length points in use
    int rows = 3;     // angle points in use

    // No field of the part in use is erased: the live load means something.
    bool Complete() const;
};

// A load, or a shift of the reading, of more than this share of the rated
// capacity is asked about before an unloaded offset is stored.
constexpr long double kDoubtfulShare = 0.10L;

enum class OffsetDoubt {
    None,
    LoadShown,      // the live load reads more than the share
    ReadingShifts,  // a new offset would move the reading by more than the share
};

struct UnloadedCheck {
    OffsetDoubt doubt = OffsetDoubt::None;
    long double shift = 0;         // the largest move of the reading a new offset makes, t
    long double shiftPercent = 0;  // the same, in per cent of the rated capacity
};

// Why the crane a `signal` is recorded on into `cells` may not be unloaded.
// The live load (its `loadPercent` of the rated `capacity`) is judged only
// while the calibration is complete. A new offset moves the reading at its
// node by (signal - offset) x sensitivity x normalisation; a node with an
// erased field, or an erased normalisation, moves nothing that can be told.
// At the node the new offset takes the shown load to zero, so the shift is
// told only where the load shown raised no doubt already. The capacity
// counts by its size, whatever its sign.
UnloadedCheck CheckUnloaded(const LoadCalibration& calibration, const NodeFlags& cells, long double signal,
                            long double loadPercent, long double capacity);

}  // namespace kbln
