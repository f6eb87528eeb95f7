// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/LoadOffsets.h"

#include <algorithm>
#include <cmath>

namespace kbln {

// Places the boom on the calibration grid, picks the cells that an unloaded recording fills, and
// looks for signs that the crane carries a load after all. NodesInUse, CellsToRecord and
// BoomLeftTheCells work on node flags laid out as LocateBoom fills them. CheckUnloaded tests the
// load shown first and only then the shift that LargestShift finds.
bool BoomOnGrid::AtAnyNode() const {
    for (const auto& column : nodes)
        for (bool at : column)
            if (at) return true;
    return false;
}

BoomOnGrid LocateBoom(const GridPoints& points, long double length, long double angle, bool lengthMeasured) {
    // Standing in the first length point itself makes its distance zero, so the first column
    // matches.
    const long double countedLength = lengthMeasured ? length : points.lengths[0];
    BoomOnGrid boom;
    for (int k = 0; k < 3; ++k) {
        // Both limits are strict, and neighbouring points can match together: with angle points 30
        // and 33, a boom at 31.5 is at both.
        boom.atLength[k] = std::fabs(countedLength - points.lengths[k]) < kNodeLengthTolerance;
        boom.atAngle[k] = std::fabs(angle - points.angles[k]) < kNodeAngleTolerance;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            boom.nodes[i][j] = (i == 0 || lengthMeasured) && boom.atLength[i] && boom.atAngle[j];
    return boom;
}

NodeFlags NodesInUse(bool byPressure, const NodeFlags& boomAt) { return byPressure ? boomAt : NodeFlags{}; }

NodeFlags CellsToRecord(bool byPressure, const NodeFlags& boomAt) {
    if (byPressure) return boomAt;
    NodeFlags single{};
    single[0][0] = true;
    return single;
}

bool BoomLeftTheCells(bool byPressure, const NodeFlags& recorded, const NodeFlags& boomAtNow) {
    // The whole matrices are compared, so reaching an additional node counts as leaving just as
    // losing one does.
    return byPressure && boomAtNow != recorded;
}

bool LoadCalibration::Complete() const {
    if (norm.erased) return false;
    // Erased fields outside the columns and rows in use do not make the calibration incomplete.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            if (offsets[i][j].erased || sensitivities[i][j].erased) return false;
    return true;
}

namespace {

// The largest move of the reading at the recorded cells that can be told.
long double LargestShift(const LoadCalibration& calibration, const NodeFlags& cells, long double signal) {
    long double largest = 0;
    if (calibration.norm.erased) return largest;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const StoredNumber& offset = calibration.offsets[i][j];
            const StoredNumber& sensitivity = calibration.sensitivities[i][j];
            if (!cells[i][j] || offset.erased || sensitivity.erased) continue;
            // Signal 1.2 over offset 1.0, with sensitivity 10 and normalisation 2, moves the
            // reading by 0.2 x 10 x 2 = 4 t.
            const long double shift = (signal - offset.value) * sensitivity.value * calibration.norm.value;
            largest = std::max(largest, std::fabs(shift));
        }
    return largest;
}

}  // namespace

UnloadedCheck CheckUnloaded(const LoadCalibration& calibration, const NodeFlags& cells, long double signal,
                            long double loadPercent, long double capacity) {
    // loadPercent is in per cent and the share a fraction, hence the 100: more than 10 raises the
    // doubt.
    if (calibration.Complete() && loadPercent > kDoubtfulShare * 100) return {.doubt = OffsetDoubt::LoadShown};
    const long double rated = std::fabs(capacity);
    const long double shift = LargestShift(calibration, cells, signal);
    if (!(shift > kDoubtfulShare * rated)) return {};
    // For a capacity of 20 t the limit is 2 t, and a shift of 4 t is told as 20 per cent.
    return {.doubt = OffsetDoubt::ReadingShifts, .shift = shift, .shiftPercent = shift / rated * 100};
}

}  // namespace kbln
