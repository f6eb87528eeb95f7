// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/SettingsRules.h"

#include <array>
#include <utility>

#include "measure/BoomGeometry.h"
#include "measure/FormatValue.h"
#include "measure/Interpolation.h"
#include "settings/CraneConfig.h"
#include "settings/FieldLimits.h"
#include "report/NumberText.h"
#include "report/SettingsFileLength.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

namespace A = SettingsAddr;
using Triple = std::array<long double, 3>;

// The file and what its configuration makes the live computation read.
struct Crane : CraneConfig {
    // The configuration is decoded from the same image that the checks read, so the two cannot
    // disagree. The image is held by reference and must outlive the Crane.
    Crane(const SettingsImage& s, std::size_t length) : CraneConfig(s), image(s), fileLength(length) {}
    const SettingsImage& image;
    std::size_t fileLength;

    long double Real(std::uint16_t address) const { return image.GetReal24(address); }
    // A Real24 takes three bytes, so three neighbouring numbers start at base, base + 3 and base +
    // 6.
    Triple Three(std::uint16_t base) const { return {Real(base), Real(base + 3), Real(base + 6)}; }
};

// The findings of the rule being applied.
class Report {
public:
    // Holds references only: the rule and the findings vector must outlive it. CheckSettings makes
    // a new Report for each rule, which is how a finding gets the right rule name and wording.
    Report(const SettingsRule& rule, std::vector<Finding>& findings) : rule_(rule), findings_(findings) {}
    using Numbers = std::vector<std::pair<std::uint16_t, std::string>>;
    // The address is empty for a finding about no single place in the image, as with the file
    // length. Numbers stays empty where the finding is not about Real24 values, as for a count
    // byte or a text.
    void Add(std::string field, std::optional<std::uint16_t> address, std::string value, std::string problem,
             Numbers numbers = {}) {
        findings_.push_back({rule_.name, std::move(field), address, std::move(value), std::move(problem), rule_.wording,
                             std::move(numbers)});
    }
    // A finding of Real24 numbers of the image: its value is their texts.
    void AddNumbers(std::string field, const std::vector<std::uint16_t>& addresses, const Crane& c,
                    std::string problem) {
        // Two results come from one pass: the address and text pairs, and the display value, which
        // joins the same texts with two spaces. The numbers 1, 2 and 3 show as "1  2  3".
        Numbers numbers;
        std::string value;
        for (const std::uint16_t at : addresses) {
            numbers.emplace_back(at, Real24Text(c.Real(at)));
            value += (value.empty() ? "" : "  ") + numbers.back().second;
        }
        // The first address stands for the whole finding, so the list must not be empty.
        Add(std::move(field), addresses.front(), std::move(value), std::move(problem), std::move(numbers));
    }

private:
    const SettingsRule& rule_;
    std::vector<Finding>& findings_;
};

// Equal neighbours fail: 5, 5, 9 does not rise strictly.
bool StrictlyRising(const Triple& t) { return t[0] < t[1] && t[1] < t[2]; }
bool StrictlyFalling(const Triple& t) { return t[0] > t[1] && t[1] > t[2]; }
// The calibration windows' acceptance check.
bool StrictlyMonotonic(const Triple& t) { return MiddleStrictlyBetween(t[0], t[1], t[2]); }

using TripleTest = bool (*)(const Triple&);

// A finding for the three numbers at `base` unless they pass `holds`.
void Need(const Crane& c, Report& r, std::string field, std::uint16_t base, TripleTest holds, const char* problem) {
    // The test sees the three numbers as one triple, so a failure gives one finding that shows
    // them all, not one for each bad pair.
    if (!holds(c.Three(base)))
        r.AddNumbers(std::move(field), {base, static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 6)},
                     c, problem);
}

// Accepts either direction, where NeedRising accepts only one. The caller supplies the problem
// text, since voltages and azimuths share this test.
void NeedMonotonic(const Crane& c, Report& r, const char* field, std::uint16_t base, const char* problem) {
    Need(c, r, field, base, StrictlyMonotonic, problem);
}

// A calibration's three voltages, as its window accepts them.
void NeedVoltsMonotonic(const Crane& c, Report& r, const char* field, std::uint16_t base) {
    NeedMonotonic(c, r, field, base, "the voltages neither rise nor fall strictly");
}

void NeedRising(const Crane& c, Report& r, const char* field, std::uint16_t base) {
    Need(c, r, field, base, StrictlyRising, "min, mid and max do not rise strictly");
}

// --- The numbers the live computation reads --------------------------------

struct Number {
    std::string name;
    std::uint16_t address;
};

// Builds the path form that the findings show, such as AnglePoints[2]. Applied to a name that
// already has an index, it nests, as AddCapacityRows does for the radii.
std::string Indexed(const char* field, int k) { return std::string(field) + "[" + std::to_string(k) + "]"; }

// The range is half open: from 0 to 1 adds the first point alone.
void AddPoints(std::vector<Number>& out, const char* field, std::uint16_t base, int from, int to) {
    for (int k = from; k < to; ++k) out.push_back({Indexed(field, k), A::Point(base, k)});
}

// The function at turns a row and a column into an address, so the matrix layout stays with the
// settings layout. Cells are added row by row.
void AddMatrix(std::vector<Number>& out, const char* field, std::uint16_t (*at)(int, int), int rows, int columns) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) out.push_back({Indexed(field, i) + "[" + std::to_string(j) + "]", at(i, j)});
}

// The cells of a load matrix the live load reads: one per length row and
// angle point by pressure, else the first alone.
void AddLoadMatrix(std::vector<Number>& out, const char* field, std::uint16_t (*at)(int, int), const Crane& c) {
    // By pressure with two length rows this adds six cells, [0][0] to [1][2]. Otherwise it adds
    // [0][0] alone, and the other cells are neither listed nor judged.
    AddMatrix(out, field, at, c.byPressure ? c.lengthRows : 1, c.byPressure ? 3 : 1);
}

void AddCapacityRows(std::vector<Number>& out, const Crane& c) {
    // Runs over c.rows, the configuration's row count, while CheckRowCount judges the raw count
    // byte. With no rows the table adds nothing here.
    for (int r = 0; r < c.rows; ++r) {
        const std::uint16_t row = A::CapacityRow(r);
        const std::string name = Indexed("CapacityTable", r);
        // The row's length counts as read only when rows are chosen by length; otherwise an erased
        // length raises no finding. A row thus gives seven numbers with its length, six without.
        if (c.rowsByLength) out.push_back({name + ".Length", static_cast<std::uint16_t>(row + A::CapacityRowLength)});
        for (int k = 0; k < 3; ++k) {
            // Radii and capacities are added in pairs, so the list runs Radii[0], Capacities[0],
            // Radii[1] and so on.
            out.push_back({Indexed((name + ".Radii").c_str(), k), A::Point(row + A::CapacityRowRadii, k)});
            out.push_back({Indexed((name + ".Capacities").c_str(), k), A::Point(row + A::CapacityRowLoads, k)});
        }
    }
}

// Every number of the settings that the live computation reads for this
// crane's configuration, in the order it reads them.
std::vector<Number> LiveNumbers(const Crane& c) {
    // The conditions below must follow the live computation. A number missing here escapes the
    // check for erased values, and one listed needlessly makes CheckErased report a number that
    // the crane does not use.
    std::vector<Number> out{{"SupplyVolts", A::SupplyVolts}};
    if (c.rodCompensated) out.push_back({"RodRatio", A::RodRatio});
    if (c.telescopic) AddPoints(out, "LengthPointVolts", A::LengthPointVolts, 0, 3);
    // A boom that is not telescopic has one length, so only the first point counts, and its
    // voltages are not listed at all.
    AddPoints(out, "LengthPoints", A::LengthPoints, 0, c.telescopic ? 3 : 1);
    AddPoints(out, "AnglePointVolts", A::AnglePointVolts, 0, 3);
    AddPoints(out, "AnglePoints", A::AnglePoints, 0, 3);
    AddLoadMatrix(out, "LoadOffsets", A::LoadOffsets, c);
    AddLoadMatrix(out, "LoadSensitivities", A::LoadSensitivities, c);
    out.push_back({"LoadNorm", A::LoadNorm});
    // One deflection angle for each length row in use, the same count that bounds the load
    // matrices by pressure.
    AddPoints(out, "DeflectionAngles", A::DeflectionAngles, 0, c.lengthRows);
    // A telescopic boom reads two norms, any other only the first.
    AddPoints(out, "RadiusNorms", A::RadiusNorms, 0, c.telescopic ? 2 : 1);
    out.push_back({"RadiusOffset", A::RadiusOffset});
    AddCapacityRows(out, c);
    // The azimuth points come last and only where the azimuth is measured, so a crane without it
    // may keep them erased.
    if (c.azimuth) {
        AddPoints(out, "AzimuthPointVolts", A::AzimuthPointVolts, 0, 3);
        AddPoints(out, "AzimuthPoints", A::AzimuthPoints, 0, 3);
    }
    return out;
}

// --- The rules ---------------------------------------------------------------

void CheckFileLength(const Crane& c, Report& r) {
    // No address is given, since the length belongs to the file and not to a place in the image.
    // The problem text takes its two numbers from the layout constants.
    if (!IsSettingsFileLength(c.fileLength))
        r.Add("file", std::nullopt, LengthText(c.fileLength),
              "a settings file has " + std::to_string(A::FileBytes) + " bytes (up to " +
                  std::to_string(SettingsImage::Size) + ")");
}

void CheckLengthVolts(const Crane& c, Report& r) {
    // Other booms read no length voltages, so the rule passes for them whatever the bytes hold.
    // The other rules bound to a configuration are skipped in the same way.
    if (c.telescopic) NeedVoltsMonotonic(c, r, "LengthPointVolts", A::LengthPointVolts);
}

// Has no condition on the configuration, because the angle voltages are read for every crane, as
// in LiveNumbers.
void CheckAngleVolts(const Crane& c, Report& r) { NeedVoltsMonotonic(c, r, "AnglePointVolts", A::AnglePointVolts); }

void CheckAzimuthVolts(const Crane& c, Report& r) {
    if (c.azimuth) NeedVoltsMonotonic(c, r, "AzimuthPointVolts", A::AzimuthPointVolts);
}

void CheckLengthPoints(const Crane& c, Report& r) {
    if (c.telescopic) NeedRising(c, r, "LengthPoints", A::LengthPoints);
}

void CheckAnglePoints(const Crane& c, Report& r) { NeedRising(c, r, "AnglePoints", A::AnglePoints); }

void CheckAzimuthPoints(const Crane& c, Report& r) {
    // Unlike lengths and angles, azimuths may also fall from point to point: 90, 0, -90 passes and
    // 0, 90, 90 does not.
    if (c.azimuth) NeedMonotonic(c, r, "AzimuthPoints", A::AzimuthPoints, "the azimuths neither rise nor fall strictly");
}

void CheckErased(const Crane& c, Report& r) {
    // Each erased number becomes a finding of its own with its own path. Going through LiveNumbers
    // leaves out fields that this configuration does not read.
    for (const Number& n : LiveNumbers(c))
        if (IsErasedReal24(c.image, n.address))
            r.AddNumbers(n.name, {n.address}, c, "erased (FF FF FF), yet the live computation reads it");
}

void CheckNormalised(const Crane& c, Report& r) {
    // Row 0 is the min length and column 2 the max angle.
    const std::uint16_t node = A::LoadSensitivities(0, 2);
    // The comparison is made on text with three decimals, so a value that shows as 1.000 passes
    // even if it is not exactly one, while 0.998 fails.
    if (c.byPressure && FormatValue("0.000", c.Real(node)) != "1.000")
        r.AddNumbers("LoadSensitivities[0][2]", {node}, c, "not 1.000 at min length and max angle");
}

void CheckSensitivityRange(const Crane& c, Report& r) {
    std::vector<Number> cells;
    // Takes the same cells as LiveNumbers does, so cells outside the configuration are not held to
    // the limits.
    AddLoadMatrix(cells, "LoadSensitivities", A::LoadSensitivities, c);
    const FieldLimits& limits = Limits::LoadSensitivity;
    // One finding for each cell out of range. The limits are printed from the same constants that
    // the test uses.
    for (const Number& n : cells)
        if (const long double k = c.Real(n.address); !WithinLimits(limits, k))
            r.AddNumbers(n.name, {n.address}, c, "outside " + Real24Text(limits.min) + "..." + Real24Text(limits.max));
}

struct Channel {
    A::ToleranceChannel channel;
    const char* name;
};
// The order here is the order of the tolerance findings. The names serve only for the problem
// text.
constexpr Channel kChannels[] = {
    {A::ToleranceChannel::Load, "load"},       {A::ToleranceChannel::Length, "length"},
    {A::ToleranceChannel::Angle, "angle"},     {A::ToleranceChannel::Azimuth, "azimuth"},
    {A::ToleranceChannel::RodPressure, "rod pressure"},
};

void CheckTolerances(const Crane& c, Report& r) {
    for (const Channel& ch : kChannels) {
        // A channel that this crane does not use may hold any tolerances, even erased ones.
        if (!c.InUse(ch.channel)) continue;
        const std::uint16_t at = A::ToleranceMin(ch.channel);
        const long double min = c.Real(at), max = c.Real(A::ToleranceMax(ch.channel));
        // Turns the byte address back into an index for the message: a minimum 6 bytes after
        // SensorTolerances gives k = 2, shown as SensorTolerances[2..3]. This relies on each
        // maximum lying directly behind its minimum.
        const int k = (at - A::SensorTolerances) / 3;
        // Equal limits fail too, as they would leave no room between them.
        if (!(min < max))
            r.AddNumbers("SensorTolerances[" + std::to_string(k) + ".." + std::to_string(k + 1) + "]",
                         {at, A::ToleranceMax(ch.channel)}, c,
                         std::string("the ") + ch.name + " channel's minimum is not below its maximum");
    }
}

void CheckSupply(const Crane& c, Report& r) {
    const FieldLimits& limits = Limits::SupplyVolts;
    // Limits::SupplyVolts supplies both the test and the numbers in the message, so the two stay
    // in step.
    if (!WithinLimits(limits, c.Real(A::SupplyVolts)))
        r.AddNumbers("SupplyVolts", {A::SupplyVolts}, c,
                     "not above " + Real24Text(limits.min) + " V and at most " + Real24Text(limits.max) + " V");
}

void CheckRowCount(const Crane& c, Report& r) {
    // Reads the byte itself and not c.rows, so the finding shows what the file holds. Counts of 0
    // and 101 are reported, 1 and 100 pass.
    const int count = c.image.GetByte(A::CapacityRowCount);
    if (count < 1 || count > A::CapacityRowsMax)
        r.Add("CapacityRowCount", A::CapacityRowCount, std::to_string(count), "not 1 to 100 rows");
}

// The sum is computed as int, and the cast brings it back to the width of an address.
std::uint16_t RowField(int row, std::uint16_t offset) { return static_cast<std::uint16_t>(A::CapacityRow(row) + offset); }

void CheckRowLengths(const Crane& c, Report& r) {
    // When the configuration does not choose rows by length, their order by length does not
    // matter.
    if (!c.rowsByLength) return;
    // Starts at row 1, because each row is compared with the one before it. A table of no rows or
    // one row passes.
    for (int row = 1; row < c.rows; ++row) {
        // A crane of several modes lists each mode's rows one after the other.
        if (c.image.GetByte(A::CapacityRow(row)) != c.image.GetByte(A::CapacityRow(row - 1))) continue;
        // Only neighbours are compared. With lengths 10, 14 in one mode and then 10 in the next,
        // nothing is reported, because the mode byte that opens each row differs. With 14, 10, 12
        // in one mode only the 10 is reported, since 12 is above it.
        const long double length = c.Real(RowField(row, A::CapacityRowLength));
        const long double before = c.Real(RowField(row - 1, A::CapacityRowLength));
        // An equal length fails as well: the search for the first longer row would never reach the
        // second of two equal ones.
        if (!(length > before))
            r.AddNumbers(Indexed("CapacityTable", row) + ".Length", {RowField(row, A::CapacityRowLength)}, c,
                         "not above the " + Real24Text(before) + " of row " + std::to_string(row - 1) +
                             " of the same mode");
    }
}

// Need() for the three numbers at `offset` in every row, the row's `part`.
void NeedInEveryRow(const Crane& c, Report& r, const char* part, std::uint16_t offset, TripleTest holds,
                    const char* problem) {
    // Each failing row gives its own finding, named by its index and part, as in
    // CapacityTable[4].Radii.
    for (int row = 0; row < c.rows; ++row)
        Need(c, r, Indexed("CapacityTable", row) + part, RowField(row, offset), holds, problem);
}

void CheckRowRadii(const Crane& c, Report& r) {
    // Works on the three radii within one row. Radii of different rows are not compared with each
    // other.
    NeedInEveryRow(c, r, ".Radii", A::CapacityRowRadii, StrictlyRising, "the radii do not rise strictly");
}

void CheckRowCapacities(const Crane& c, Report& r) {
    // The capacities stand in the order of the radii, so this test and the one for rising radii
    // together describe a falling curve. 20, 12, 12 fails on its last pair.
    NeedInEveryRow(c, r, ".Capacities", A::CapacityRowLoads, StrictlyFalling,
                   "the capacities do not fall strictly as the radius grows");
}

// One text in the image: the address is that of its length byte, and the characters follow from
// the next byte on.
struct TextField {
    std::string name;
    std::uint16_t address;
    std::uint16_t room;  // characters
    bool lines;          // CR, LF and tab belong to the text
};

std::vector<TextField> TextFields() {
    // Only the capacity text may hold line breaks and tabs, hence true here and false for the
    // channel names below.
    std::vector<TextField> fields{{"CapacityText", A::CapacityText, A::CapacityTextMax, true}};
    for (int k = 0; k < A::ChannelCount; ++k)
        fields.push_back({Indexed("OneShotChannelNames", k), A::ChannelName(k), A::ChannelNameMax, false});
    return fields;
}

void CheckTextLengths(const Crane& c, Report& r) {
    // A length equal to the room still fits: for a field of 4 characters a length byte of 4 passes
    // and 5 is reported. The address of the finding is the length byte itself.
    for (const TextField& f : TextFields())
        if (const int length = c.image.GetByte(f.address); length > f.room)
            r.Add(f.name, f.address, "length byte " + std::to_string(length),
                  "longer than the field's " + std::to_string(f.room) + " characters: the text reads empty");
}

// Windows-1251 has no character for 0x98; control characters are no text,
// but for the line breaks and tabs of the capacity table window's memo.
bool IsTextByte(std::uint8_t b, bool lines) {
    // Has to come before the next test, which would accept 0x98 as a byte from 0x20 up.
    if (b == 0x98) return false;
    // 0x7F is the one control character above 0x20 in ASCII. It drops through to the last line,
    // which rejects it for both kinds of text.
    if (b >= 0x20 && b != 0x7F) return true;
    return lines && (b == '\r' || b == '\n' || b == '\t');
}

void CheckTextBytes(const Crane& c, Report& r) {
    for (const TextField& f : TextFields()) {
        const int length = c.image.GetByte(f.address);
        // CheckTextLengths already reports such a text. Going on would read bytes behind the field
        // as its characters.
        if (length > f.room) continue;
        // Counts from 1 because offset 0 is the length byte, so k is also the character's number
        // in the message. An empty text passes, and each bad character gives its own finding.
        for (int k = 1; k <= length; ++k) {
            // The finding points at the bad byte and not at the start of the field.
            const std::uint16_t at = static_cast<std::uint16_t>(f.address + k);
            if (!IsTextByte(c.image.GetByte(at), f.lines))
                r.Add(f.name, at, HexByte(c.image.GetByte(at)),
                      "character " + std::to_string(k) + " is no Windows-1251 text character");
        }
    }
}

void CheckTriangle(const Crane& c, Report& r) {
    const long double a = c.Real(A::BoomMountA), b = c.Real(A::BaseMountB), cylinder = c.Real(A::CylinderLengthC);
    // The sides matter only where the load is derived from pressure. The finding shows all three
    // numbers, since the test cannot say which one is wrong.
    if (c.byPressure && !IsPossibleTriangle(a, b, cylinder))
        r.AddNumbers("BoomMountA, BaseMountB, CylinderLengthC", {A::BoomMountA, A::BaseMountB, A::CylinderLengthC}, c,
                     "no triangle: one side is not shorter than the other two together");
}

// Ties a rule's texts to the function that applies it, so a rule cannot be listed without its
// check.
struct RuleCheck {
    SettingsRule rule;
    void (*check)(const Crane&, Report&);
};

// The order here sets the order both of SettingsRules() and of the findings. The figures in these
// texts are typed in, not taken from the constants, so a changed limit has to be changed here too.
// The checks are independent: one bad number can appear under several rules, as an erased
// sensitivity does when it is also out of range.
const RuleCheck kRules[] = {
    {{"file-length", "a settings file of 4938 bytes (up to the 4946 of the image)",
      "the settings file: the program saves 4938 bytes and loads any file as far as it goes, the rest as it was; "
      "write-settings refuses another length",
      "Файл установок не 4938 байт"},
     CheckFileLength},
    {{"length-volts-monotonic", "LengthPointVolts rise or fall strictly (telescopic boom)",
      "the length calibration window \"Юстировка длины стрелы\", which closes only then; the live boom length is "
      "the curve through these voltages",
      "Юстировка длины стрелы: напряжения точек не возрастают и не убывают строго"},
     CheckLengthVolts},
    {{"angle-volts-monotonic", "AnglePointVolts rise or fall strictly",
      "the angle calibration window \"Юстировка угла стрелы\", which closes only then; the live boom angle is the "
      "curve through these voltages",
      "Юстировка угла стрелы: напряжения точек не возрастают и не убывают строго"},
     CheckAngleVolts},
    {{"azimuth-volts-monotonic", "AzimuthPointVolts rise or fall strictly (azimuth measured)",
      "the azimuth calibration window \"Юстировка азимута\", which closes only then; the live azimuth is the curve "
      "through these voltages",
      "Юстировка азимута: напряжения точек не возрастают и не убывают строго"},
     CheckAzimuthVolts},
    {{"length-points-rising", "LengthPoints min < mid < max (telescopic boom)",
      "the boom geometry window's grid (\"Мин.\", \"Сред.\", \"Макс.\"); the live length, deflection and load "
      "surfaces are curves over these points, and the weight calibration window finds its nodes by them",
      "Стрела: длины «Мин.», «Сред.», «Макс.» не возрастают строго"},
     CheckLengthPoints},
    {{"angle-points-rising", "AnglePoints min < mid < max",
      "the boom geometry window's grid; the live angle and load surfaces are curves over these points, and the "
      "weight calibration window finds its nodes by them",
      "Стрела: углы «Мин.», «Сред.», «Макс.» не возрастают строго"},
     CheckAnglePoints},
    {{"azimuth-points-monotonic", "AzimuthPoints rise or fall strictly (azimuth measured)",
      "the live azimuth: the curve through three voltages that rise or fall gives one azimuth for each voltage only "
      "through azimuths that do so too",
      "Юстировка азимута: азимуты точек не возрастают и не убывают строго"},
     CheckAzimuthPoints},
    {{"erased-number", "no number that the live computation reads is erased (FF FF FF, -1.7e38)",
      "the live computation: voltages, length, angle, load, radius, capacity and azimuth, with the numbers the "
      "crane's boom type, load method, rod compensation and azimuth make it read",
      "Стёрто (FF FF FF) число, по которому идёт расчёт"},
     CheckErased},
    {{"sensitivity-normalised", "LoadSensitivities[0][2] is 1.000 (load by pressure)",
      "the boom geometry window, which normalises the matrix at min length and max angle; LoadNorm, set in the "
      "weight calibration window, carries the scale. The matrix is judged as stored, not derived anew",
      "Стрела: чувствительность «мин. длина, макс. угол» не 1.000"},
     CheckNormalised},
    {{"sensitivity-range", "the LoadSensitivities in use within -10...10",
      "the boom geometry window's cells, which hold -10 to 10; the live load multiplies by them",
      "Стрела: чувствительность вне -10...10"},
     CheckSensitivityRange},
    {{"tolerances-ordered", "each SensorTolerances minimum below its maximum, for the channels in use",
      "the sensors window (\"Мин. допуск\", \"Макс. допуск\"): the recorder's own check of each sensor's signal",
      "Датчики: мин. допуск канала не ниже макс. допуска"},
     CheckTolerances},
    {{"supply-volts", "SupplyVolts above 0 V and at most 24 V",
      "the sensors window (0.00001 to 24 V); the live computation scales every voltage by it, so 0 makes every "
      "voltage 0",
      "Датчики: напряжение питания датчиков не больше 0 В или больше 24 В"},
     CheckSupply},
    {{"capacity-row-count", "CapacityRowCount from 1 to 100",
      "the capacity table window, which reads a count above 100 as no rows; the live capacity needs a row",
      "Грузоподъемность: строк таблицы не от 1 до 100"},
     CheckRowCount},
    {{"capacity-lengths-rising", "each row's boom length above the one before it of the same mode (rows by length)",
      "the live computation, which takes the first row whose length exceeds the boom length while ChartSelectByte is "
      "below 100 on a telescopic boom",
      "Грузоподъемность: длина стрелы строки не больше, чем в строке перед ней того же режима"},
     CheckRowLengths},
    {{"capacity-radii-rising", "each row's radii R1 < R2 < R3",
      "the live capacity, the curve over the row's three radii; equal radii give it no curve at all",
      "Грузоподъемность: вылеты строки не возрастают строго"},
     CheckRowRadii},
    {{"capacity-falling", "each row's capacities C1 > C2 > C3",
      "the live capacity and the load chart view: a rated capacity falls as the radius grows, and through equal "
      "capacities the three-point curve gives 0 or a pole",
      "Грузоподъемность: грузоподъемность строки не убывает строго с ростом вылета"},
     CheckRowCapacities},
    {{"text-length", "CapacityText at most 254 characters, each OneShotChannelNames at most 4",
      "the capacity table window and the one-shot command sensors window; a longer length byte reads as an empty "
      "text",
      "Текст длиннее своего поля и читается пустым"},
     CheckTextLengths},
    {{"text-encoding", "texts of Windows-1251 characters (CR, LF and tab in CapacityText too)",
      "the recorder's character set, Windows-1251, which has no character for 0x98; the capacity table window's "
      "text is lines, the channel names are not",
      "В тексте знак не из Windows-1251"},
     CheckTextBytes},
    {{"boom-triangle", "BoomMountA, BaseMountB and CylinderLengthC make a triangle (load by pressure)",
      "the boom geometry window: \"Такой треугольник невозможен !\"; the sensitivity matrix cannot be derived "
      "from such a cylinder",
      "Стрела: такой треугольник невозможен"},
     CheckTriangle},
};

}  // namespace

std::span<const SettingsRule> SettingsRules() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid. Returning a span over a local vector that is not static would leave it dangling.
    static const std::vector<SettingsRule> rules = [] {
        std::vector<SettingsRule> out;
        for (const RuleCheck& r : kRules) out.push_back(r.rule);
        return out;
    }();
    return rules;
}

// Applies every rule to the image and gathers all findings instead of stopping at the first. An
// empty result means that no rule objected. The image need only live through the call, as findings
// hold texts and addresses.
std::vector<Finding> CheckSettings(const SettingsImage& image, std::size_t fileLength) {
    // Built once and shared by the checks, which take it as const, so no check can change what a
    // later one sees.
    const Crane crane(image, fileLength);
    std::vector<Finding> findings;
    for (const RuleCheck& r : kRules) {
        // Lives for one turn of the loop and appends to the shared vector, so findings stay
        // grouped by rule.
        Report report(r.rule, findings);
        r.check(crane, report);
    }
    return findings;
}

// Gives the rule's wording with the field and its value, so a row count of 0 ends in
// "(CapacityRowCount = 0)". The problem text is left out, and a caller that wants it must take it
// from the finding.
std::string FindingLine(const Finding& finding) {
    return finding.wording + " (" + finding.field + " = " + finding.value + ")";
}

}  // namespace kbln::report
