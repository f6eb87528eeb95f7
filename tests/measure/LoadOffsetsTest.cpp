// SPDX-License-Identifier: GPL-3.0-or-later
// The unloaded offsets: the nodes the boom stands at under each boom type,
// the cells a recording goes into by load method, and the doubts about a
// crane that may be loaded.
#include "measure/LoadOffsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "settings/AT24WP_Fun.h"
#include "settings/CraneConfig.h"
#include "settings/Layout.h"

namespace kbln {
namespace {

using Cells = std::initializer_list<std::pair<int, int>>;

// Sets nodes[i][j] for each listed pair, the length point first and the angle point second: {{1,
// 2}} is the mid length at the max angle. The braces after nodes clear the rest, so an empty list
// means no node at all.
NodeFlags Nodes(Cells cells) {
    NodeFlags nodes{};
    for (const auto& [i, j] : cells) nodes[i][j] = true;
    return nodes;
}

// Bytes for the boom type in the settings. Of the values tried here, 255 has the length measured;
// 0 and 7 do not, and the boom then counts as standing at the first length point.
constexpr std::uint8_t kLengthMeasured = 255, kConstantLength = 0;
// The three length points, then the three angle points; the index pairs in the tables count into
// these.
const GridPoints kPoints{{10, 20, 30}, {10, 40, 70}};
// A first length point a binary number holds exactly, so that the boom's
// distance from it is exactly the tolerance.
constexpr long double kTiny = 0.0078125L;

// A node is lit when the boom is nearer than the tolerance to both its length point and its angle
// point. At 20.03 and 71.5 it is 0.03 off the length 20 and 1.5 off the angle 70, so node (1, 2)
// is lit. The comparison is strict: at 42 it is exactly 2 off the angle 40, and that no longer
// counts. Points closer together than the tolerance can light two nodes at once.
TEST(LoadOffsets, TheBoomStandsAtTheNodesWithinBothTolerancesOfItsPoints) {
    const struct {
        const char* what;
        std::uint8_t boomType;  // the configuration's byte: whether the length is measured
        long double length, angle;
        Cells nodes;
        std::array<bool, 3> atLength, atAngle;
        // Comes last with a default, so that only the rows needing other points have to give them.
        GridPoints points = kPoints;
    } cases[] = {
        {"at the mid length and max angle", kLengthMeasured, 20.03, 71.5, {{1, 2}}, {false, true, false},
         {false, false, true}},
        {"just inside both tolerances, from below", kLengthMeasured, 29.951, 68.01, {{2, 2}}, {false, false, true},
         {false, false, true}},
        {"just outside the length's", kLengthMeasured, 30.051, 70, {}, {false, false, false}, {false, false, true}},
        {"exactly the length's tolerance off", kLengthMeasured, kTiny + kNodeLengthTolerance, 40, {},
         {false, false, false}, {false, true, false}, {{kTiny, 20, 30}, {10, 40, 70}}},
        {"exactly the angle's tolerance off", kLengthMeasured, 20, 42, {}, {false, true, false}, {false, false, false}},
        {"between the nodes", kLengthMeasured, 15, 25, {}, {false, false, false}, {false, false, false}},
        {"two angle points within the tolerance", kLengthMeasured, 20, 10.5, {{1, 0}, {1, 1}}, {false, true, false},
         {true, true, false}, {{10, 20, 30}, {10, 11, 70}}},
        {"constant length: the first point at whatever length", kConstantLength, 99, 39, {{0, 1}},
         {true, false, false}, {false, true, false}},
        {"constant length, off every angle point", kConstantLength, 10, 55, {}, {true, false, false},
         {false, false, false}},
        {"boom type 7: laid out telescopic, the length not measured", 7, 20, 40, {{0, 1}}, {true, false, false},
         {false, true, false}},
        {"boom type 7, the mid point within the tolerance of the first: lit, but no node of its column", 7, 20, 40,
         {{0, 1}}, {true, true, false}, {false, true, false}, {{10, 10.03, 30}, {10, 40, 70}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag for a measured length is read back through CraneConfig, so each row checks the
        // decoding of the byte along with the position.
        SettingsImage image;
        image.PutByte(SettingsAddr::BoomTelescopic, c.boomType);
        const BoomOnGrid boom = LocateBoom(c.points, c.length, c.angle, CraneConfig(image).lengthMeasured);
        EXPECT_EQ(boom.nodes, Nodes(c.nodes));
        // Checked apart from the nodes because the two can differ. In the last row the length is
        // taken as the first point, 10, which also lights the mid point at 10.03, yet only the
        // first column gets a node.
        EXPECT_EQ(boom.atLength, c.atLength);
        EXPECT_EQ(boom.atAngle, c.atAngle);
        EXPECT_EQ(boom.AtAnyNode(), c.nodes.size() > 0);
    }
}

// With the rope force there are no nodes: the single offset is recorded in
// any pose, and a boom that moved meanwhile leaves nothing.
TEST(LoadOffsets, TheLoadMethodDecidesTheNodesAndTheCellsARecordingGoesInto) {
    // By pressure, the nodes in use and the cells to record are both the nodes the boom stands at,
    // so between the nodes there is nothing to record. With the rope force no node is in use, and
    // cell (0, 0) is recorded wherever the boom is.
    const struct {
        const char* what;
        bool byPressure;
        Cells boomAt;
        Cells inUse, recorded;
    } cases[] = {
        {"by pressure, at one node", true, {{1, 2}}, {{1, 2}}, {{1, 2}}},
        {"by pressure, at two nodes", true, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}}},
        {"by pressure, at none", true, {}, {}, {}},
        {"the rope force, where the boom stands at a node", false, {{1, 2}}, {}, {{0, 0}}},
        {"the rope force, between the nodes", false, {}, {}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NodesInUse(c.byPressure, Nodes(c.boomAt)), Nodes(c.inUse));
        EXPECT_EQ(CellsToRecord(c.byPressure, Nodes(c.boomAt)), Nodes(c.recorded));
    }

    // By pressure the two sets must be equal: one node more is as much a move as one less, since
    // the recording would no longer cover the nodes the boom stands at. With the rope force the
    // position is not compared.
    const struct {
        const char* what;
        bool byPressure;
        Cells recorded, boomAtNow;
        bool left;
    } moves[] = {
        {"at the same node", true, {{1, 2}}, {{1, 2}}, false},
        {"off every node", true, {{1, 2}}, {}, true},
        {"at another node", true, {{1, 2}}, {{1, 1}}, true},
        {"at one more node", true, {{1, 0}}, {{1, 0}, {1, 1}}, true},
        {"the rope force, wherever the boom went", false, {{0, 0}}, {{2, 2}}, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(BoomLeftTheCells(m.byPressure, Nodes(m.recorded), Nodes(m.boomAtNow)), m.left);
    }
}

// Offsets 2.5 V, sensitivities 1 and a normalisation of 2 at every node,
// every field holding a number.
LoadCalibration Calibration() {
    // The counts of columns and rows keep their defaults, which have to take in the whole grid:
    // the next test erases [2][1] and [0][2] and expects both to matter.
    LoadCalibration c;
    for (auto& column : c.offsets)
        for (StoredNumber& offset : column) offset = {2.5, false};
    for (auto& column : c.sensitivities)
        for (StoredNumber& sensitivity : column) sensitivity = {1, false};
    c.norm = {2, false};
    return c;
}

TEST(LoadOffsets, TheLiveLoadIsJudgedOnlyWhileNoFieldInUseIsErased) {
    const struct {
        const char* what;
        // A plain function pointer, which a lambda without captures converts to; it changes the
        // calibration made anew for its row.
        void (*spoil)(LoadCalibration&);
        bool complete;
    } cases[] = {
        {"every field", [](LoadCalibration&) {}, true},
        {"the normalisation erased", [](LoadCalibration& c) { c.norm.erased = true; }, false},
        {"an offset erased", [](LoadCalibration& c) { c.offsets[2][1].erased = true; }, false},
        {"a sensitivity erased", [](LoadCalibration& c) { c.sensitivities[0][2].erased = true; }, false},
        {"one column in use, the mid column's offset erased",
         [](LoadCalibration& c) {
             // Columns run along the first index, the length, so with one in use offsets[1][0] is
             // outside and its erasure does no harm.
             c.columns = 1;
             c.offsets[1][0].erased = true;
         },
         true},
        {"one row in use, the max row's sensitivity erased",
         [](LoadCalibration& c) {
             // Rows run along the second index, the angle, so with one in use sensitivities[0][2]
             // is outside.
             c.rows = 1;
             c.sensitivities[0][2].erased = true;
         },
         true},
        {"the single offset in use, and erased",
         [](LoadCalibration& c) {
             // One column and one row leave cell (0, 0) alone in use, so erasing its offset leaves
             // the calibration incomplete.
             c.columns = c.rows = 1;
             c.offsets[0][0].erased = true;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCalibration calibration = Calibration();
        c.spoil(calibration);
        // The signal of 2.5 V passed below equals the offset at node (1, 1), so the shift is 0 and
        // the 32 % shown is the only thing that could raise a doubt.
        EXPECT_EQ(calibration.Complete(), c.complete);
        // A crane that reads loaded is doubted only then.
        EXPECT_EQ(CheckUnloaded(calibration, Nodes({{1, 1}}), 2.5, 32, 20).doubt,
                  c.complete ? OffsetDoubt::LoadShown : OffsetDoubt::None);
    }
}

// The rated capacity is 20 t; a shift of the reading is (signal - 2.5 V) x
// 1 x 2 at each recorded cell.
TEST(LoadOffsets, ALoadOrAShiftOfMoreThanATenthOfTheCapacityIsDoubted) {
    // The limit is a tenth of 20 t, or 2 t, and must be exceeded. A signal of 3.5 V shifts the
    // reading by (3.5 - 2.5) x 1 x 2 = 2 t and passes; 3.51 V gives 2.02 t and is doubted. A
    // signal of 0.5 V gives -4 t, which counts as 4. With several cells the largest shift is
    // reported: at 4 V an offset of 1 gives 6 t, against 3 t at the untouched cell.
    const struct {
        const char* what;
        Cells cells;
        long double signal, loadPercent;
        OffsetDoubt doubt;
        long double shift = 0;  // t, when the shift is the doubt
        // Does nothing by default, so that a row without it uses the calibration as it is.
        void (*change)(LoadCalibration&) = [](LoadCalibration&) {};
        // The row with -20 still has a limit of 2 t, as only the size of the capacity is used.
        long double capacity = 20;
    } cases[] = {
        {"unloaded, at the old offset", {{1, 1}}, 2.5, 0, OffsetDoubt::None},
        {"32 % shown", {{1, 1}}, 2.5, 32, OffsetDoubt::LoadShown},
        {"a tenth exactly shown", {{1, 1}}, 2.5, 10, OffsetDoubt::None},
        {"just over a tenth shown", {{1, 1}}, 2.5, 10.01, OffsetDoubt::LoadShown},
        {"the load shown comes first, whatever the shift", {{1, 1}}, 9, 32, OffsetDoubt::LoadShown},
        {"a shift of a tenth exactly", {{1, 1}}, 3.5, 0, OffsetDoubt::None},
        {"a shift just over a tenth", {{1, 1}}, 3.51, 0, OffsetDoubt::ReadingShifts, 2.02},
        {"a shift downwards counts by its size", {{1, 1}}, 0.5, 0, OffsetDoubt::ReadingShifts, 4},
        {"the largest shift of the cells", {{1, 0}, {1, 1}}, 4, 0, OffsetDoubt::ReadingShifts, 6,
         [](LoadCalibration& c) { c.offsets[1][0].value = 1; }},
        {"a cell not recorded shifts nothing", {{1, 1}}, 2.5, 0, OffsetDoubt::None,
         0, [](LoadCalibration& c) { c.offsets[1][0].value = -50; }},
        {"by its sensitivity and the normalisation", {{2, 2}}, 3, 0, OffsetDoubt::ReadingShifts, 3,
         [](LoadCalibration& c) {
             // (3 - 2.5) x 0.5 x 12 = 3 t, which is over the limit; with the usual 1 and 2 it
             // would be 1 t and no doubt.
             c.sensitivities[2][2].value = 0.5;
             c.norm.value = 12;
         }},
        {"the capacity by its size", {{1, 1}}, 3.51, 0, OffsetDoubt::ReadingShifts, 2.02,
         [](LoadCalibration&) {}, -20},
        {"an erased offset shifts nothing that can be told", {{1, 1}}, 9, 0, OffsetDoubt::None, 0,
         [](LoadCalibration& c) { c.offsets[1][1].erased = true; }},
        {"an erased sensitivity neither", {{1, 1}}, 9, 0, OffsetDoubt::None, 0,
         [](LoadCalibration& c) { c.sensitivities[1][1].erased = true; }},
        {"an erased normalisation, for no cell", {{1, 1}, {1, 2}}, 9, 32, OffsetDoubt::None, 0,
         [](LoadCalibration& c) { c.norm.erased = true; }},
        {"an erased field elsewhere: the shift still told, the load not", {{1, 1}}, 9, 32,
         OffsetDoubt::ReadingShifts, 13, [](LoadCalibration& c) { c.offsets[0][0].erased = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCalibration calibration = Calibration();
        c.change(calibration);
        // The load shown needs every field in use, a shift only the normalisation and its own
        // cell's fields. So an erased offset at (0, 0) silences the 32 % shown, while cell (1, 1)
        // still reports (9 - 2.5) x 2 = 13 t.
        const UnloadedCheck check = CheckUnloaded(calibration, Nodes(c.cells), c.signal, c.loadPercent, c.capacity);
        EXPECT_EQ(check.doubt, c.doubt);
        // The shift and its percentage are compared only where the shift is the doubt; the other
        // rows give no figures for them.
        if (c.doubt != OffsetDoubt::ReadingShifts) continue;
        EXPECT_NEAR(static_cast<double>(check.shift), static_cast<double>(c.shift), 1e-12);
        // 20 stands here in place of the row's capacity, so the row with -20 expects a positive
        // 10.1 % too.
        EXPECT_NEAR(static_cast<double>(check.shiftPercent), static_cast<double>(c.shift / 20 * 100), 1e-10);
    }
}

}  // namespace
}  // namespace kbln
