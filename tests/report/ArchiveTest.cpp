// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Archive.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/Layout.h"
#include "support/TempFolder.h"

namespace kbln::report {
namespace {

// Through the core's reads, whose paths are UTF-8 on every system.
std::string Read(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. After a
    // failed read the test goes on with whatever bytes there are.
    EXPECT_EQ(ReadFilePrefix(path, 1 << 20, bytes, error), FileStatus::Ok) << error;
    return {bytes.begin(), bytes.end()};
}

// The name is the make, then the serial number after "зав.", or "без номера" where there is none.
// Slashes, a colon, an asterisk and a tab each become an underscore, so "1/2" gives "1_2". Spaces
// and dots at the end are dropped before a part is found empty: " .." and ". " leave nothing, and
// the folder is just "без номера".
TEST(Archive, TheCranesFolderIsNamedByItsServiceInformationAndNamesNoOtherFolder) {
    const struct {
        const char* make;
        const char* serial;
        const char* folder;
    } cases[] = {
        {"КС-55713", "1234", "КС-55713 зав.1234"},
        {"КС-55713", "", "КС-55713 без номера"},
        {"", "", "без номера"},
        {"", "77", "зав.77"},
        {"../../etc", "1/2", ".._.._etc зав.1_2"},
        {"КС:45717*", "12\t3", "КС_45717_ зав.12_3"},
        {" ..", ". ", "без номера"},
        {"Кран. ", "5", "Кран зав.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string name = CraneFolderName(c.make, c.serial);
        EXPECT_EQ(name, c.folder);
        EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << "one folder, no path";
        // As a whole name ".." would be the parent folder, although it holds no separator.
        EXPECT_NE(name, "..");
    }
    // The seconds are cut off, not rounded: 09:05:59 gives 09-05. Sessions begun within the same
    // minute therefore start from the same name.
    EXPECT_EQ(SessionFolderName({2027, 1, 4, 9, 5, 59}), "2027-01-04 09-05");
}

// A session is a new folder, whatever is there already; its до.krn is made
// once and never replaced, its после.krn follows the session's writes.
TEST(Archive, ASessionIsANewFolderAndItsFoundSettingsAreNeverReplaced) {
    test::TempFolder root;
    SessionInfo info;
    info.started = {2027, 1, 4, 11, 58, 3};
    info.craneMake = "КС-55713";
    info.craneSerial = "1234";
    FileError error;
    const std::string archiveRoot = root / "Документы/КБ-ЛН 04/Архив";  // made as needed
    const auto first = CreateSession(archiveRoot, info, error);
    ASSERT_TRUE(first) << error.text;
    // The same crane and the same minute again, so the name is taken and the second session gets "
    // (2)" added.
    const auto second = CreateSession(archiveRoot, info, error);
    ASSERT_TRUE(second) << error.text;
    EXPECT_EQ(*first, archiveRoot + "/КС-55713 зав.1234/2027-01-04 11-58");
    EXPECT_EQ(*second, archiveRoot + "/КС-55713 зав.1234/2027-01-04 11-58 (2)");
    EXPECT_EQ(Read(*first + "/" + archive::kSession), SessionInfoJson(info));

    SettingsImage found, other;
    // Each image is filled with one byte of its own, so the contents of a file tell which image
    // was written to it.
    found.Bytes().fill(0x11);
    other.Bytes().fill(0x22);
    ASSERT_TRUE(WriteFound(*first, found, error)) << error.text;
    EXPECT_FALSE(WriteFound(*first, other, error));
    EXPECT_EQ(error.number, EEXIST);
    // The refusal alone would not show that the file was left as it was, so its bytes are
    // compared: still the first image, at its full length.
    EXPECT_EQ(Read(*first + "/" + archive::kFound), std::string(SettingsAddr::FileBytes, '\x11'));
    ASSERT_TRUE(WriteAfter(*first, found, error));
    ASSERT_TRUE(WriteAfter(*first, other, error)) << "a later write of the session";
    // Only the second image, at the length of one, so the later write replaced the file and did
    // not append to it.
    EXPECT_EQ(Read(*first + "/" + archive::kAfter), std::string(SettingsAddr::FileBytes, '\x22'));
}

// The error is the load shown less the weighed mass, in % of the rated
// capacity at the radius; within the tolerance, its edge included, passes.
TEST(Archive, ARowsVerdictComesFromItsOwnNumbers) {
    // At a capacity of 10 t, 5.51 t shown for 5 t is 0.51 / 10 = 5.1 % and fails a tolerance of 5.
    // The sign does not matter for passing, so -5 % passes as 5 % does. On the long boom 0.05 t
    // too little is already -3.333 % of 1.5 t and fails a tolerance of 3.
    const struct {
        const char* what;
        double capacity, shown, reference, tolerance;
        double errorPct;
        bool pass;
    } cases[] = {
        {"close", 10, 5.02, 5, 5, 0.2, true},
        {"at the tolerance exactly", 10, 5.5, 5, 5, 5, true},
        {"just over", 10, 5.51, 5, 5, 5.1, false},
        {"under by as much", 10, 4.5, 5, 5, -5, true},
        {"a light load at the long boom", 1.5, 1.45, 1.5, 3, -3.333, false},
        {"no capacity at the radius", 0, 1, 1, 5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VerificationRow row;
        row.capacityT = c.capacity;
        row.loadShownT = c.shown;
        row.loadReferenceT = c.reference;
        row.tolerancePct = c.tolerance;
        // Without a capacity there is no percentage to compare, so only the verdict is checked:
        // the row fails even though the load shown equals the reference.
        if (c.capacity > 0) {
            EXPECT_NEAR(row.ErrorPctCapacity(), c.errorPct, 1e-3);
        }
        EXPECT_EQ(row.Pass(), c.pass);
    }
}

TEST(Archive, TheVerificationIsWrittenAsTheReadmeGivesIt) {
    Verification v;
    v.instruments = {"ГР-17 № 0042", "Р50 № 7"};
    VerificationRow row;
    row.time = {2027, 1, 4, 12, 5, 0};
    // The values carry more decimals than the file keeps, to show the rounding: 20.004 is written
    // as 20.00, 45.04 as 45.0 and the azimuth 90.4 as 90.
    row.lengthM = 20.004;
    row.angleDeg = 45.04;
    row.radiusM = 14.2;
    row.azimuthDeg = 90.4;
    row.capacityT = 7.75;
    row.loadShownT = 5.06;
    row.loadReferenceT = 5;
    row.tolerancePct = 5;
    v.rows = {row, row};
    // Only the second row has a measured radius; the first has to be written with null in its
    // place.
    v.rows[1].radiusMeasuredM = 14.25;
    // The error is 5.06 - 5 = 0.060 t, and 0.06 / 7.75 gives the 0.77 %. The %s only marks the
    // place of the measured radius, which the lambda below fills in.
    const std::string one =
        R"({"time":"2027-01-04T12:05:00","length_m":20.00,"angle_deg":45.0,"radius_m":14.20,"radius_measured_m":%s,)"
        R"("azimuth_deg":90,"capacity_t":7.75,"load_shown_t":5.06,"load_reference_t":5.000,"error_t":0.060,)"
        R"("error_pct_capacity":0.77,"tolerance_pct":5.00,"pass":true})";
    // Works on a copy, so the pattern keeps its mark for the second row.
    const auto with = [&one](const char* measured) {
        std::string s = one;
        return s.replace(s.find("%s"), 2, measured);
    };
    EXPECT_EQ(VerificationJson(v), R"({"instruments":{"load_certificate":"ГР-17 № 0042","tape_certificate":"Р50 № 7"},)"
                                       R"("rows":[)" + with("null") + "," + with("14.25") + "]}\n");
}

}  // namespace
}  // namespace kbln::report
