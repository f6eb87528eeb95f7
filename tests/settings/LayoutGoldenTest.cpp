// SPDX-License-Identifier: GPL-3.0-or-later
// The settings addresses pinned once against a settings file put together by
// hand from the layout table: every other test reads the addresses through the
// same names as the program, so a name moved to a wrong address passes them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/Real24.h"
#include "settings/SettingsFile.h"
#include "tests/support/TempFolder.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;
using Bytes = std::vector<std::uint8_t>;

// One field: where the layout table puts it (written out by hand), the bytes
// a distinct value leaves there, and the same value put through the program's name.
struct GoldenField {
    std::string name;
    std::size_t address;
    Bytes bytes;
    std::function<void(SettingsImage&)> put;
};

// Each number gets a value of its own, so that two fields swapped show too.
class GoldenLayout {
public:
    // `address` comes from the table by hand and `named` from SettingsAddr; they are kept apart so
    // that the test can compare them. The value is 100 plus the number of fields before this one:
    // LengthPoints[0] has four before it and gets 104, stored as 85 50 00.
    GoldenLayout& Number(const std::string& name, std::size_t address, std::uint16_t named) {
        const long double value = 100 + static_cast<long double>(fields_.size());
        // The expected bytes come from the program's own encoder, so this test pins the place of a
        // number; the encoding itself is pinned in Real24Test.
        const Real24 r = EncodeReal24(value);
        // Captures by copy, because the lambda runs long after this call has returned and its
        // parameters are gone.
        fields_.push_back({name, address, {r[0], r[1], r[2]}, [=](SettingsImage& i) { i.PutReal24(named, value); }});
        // Returning the builder lets the table be one chain. The order of the chain sets the
        // values, but an inserted entry shifts the expected bytes and the put value of later ones
        // together.
        return *this;
    }
    GoldenLayout& Byte(const std::string& name, std::size_t address, std::uint16_t named) {
        // Starts from 1, so the byte differs from an untouched 0: ChartSelectByte is the third
        // entry and gets 3. The value would wrap to 0 with 255 entries before it; the last Byte
        // entry, SensorAveraging, gets 55.
        const auto value = static_cast<std::uint8_t>(1 + fields_.size());
        fields_.push_back({name, address, {value}, [=](SettingsImage& i) { i.PutByte(named, value); }});
        return *this;
    }
    // `bytes` is the length byte and the Windows-1251 characters of `text`, by hand.
    GoldenLayout& Text(const std::string& name, std::size_t address, std::uint16_t named, std::size_t maxLength,
                       const std::string& text, Bytes bytes) {
        // The expected bytes are not taken from Utf8ToCp1251, so a fault in the conversion or in
        // the length byte shows as well as a wrong address. Moving `bytes` is fine here, since the
        // lambda uses only `text`, `named` and `maxLength`.
        fields_.push_back({name, address, std::move(bytes),
                           [=](SettingsImage& i) { i.PutString(named, Utf8ToCp1251(text), maxLength); }});
        return *this;
    }
    GoldenLayout& Raw(const std::string& name, std::size_t address, std::uint16_t named, Bytes bytes) {
        // `bytes` is copied, not moved: the braces are evaluated from left to right, so a move
        // into the field would leave the lambda an empty vector to capture.
        fields_.push_back({name, address, bytes, [=](SettingsImage& i) {
                               // std::copy checks no bounds, so `named` plus the length has to
                               // stay within the image.
                               std::copy(bytes.begin(), bytes.end(), i.Bytes().begin() + named);
                           }});
        return *this;
    }
    // The reference lasts only as long as the GoldenLayout, which is why the test keeps the layout
    // in a local variable.
    const std::vector<GoldenField>& Fields() const { return fields_; }

private:
    // Its size at the time of each call is the source of the next distinct value.
    std::vector<GoldenField> fields_;
};

GoldenLayout TheLayoutTable() {
    using C = A::ToleranceChannel;
    // The sum is an int, cast back to the 16 bits of an address; the largest one used, 2891, fits
    // easily.
    const auto row = [](int r, std::uint16_t offset) { return static_cast<std::uint16_t>(A::CapacityRow(r) + offset); };
    GoldenLayout g;
    // Repeated blocks are pinned by their step. Capacity rows are 22 bytes apart, so rows 0, 1 and
    // 99 suffice: 694 + 99 * 22 = 2872. Channel names are 5 apart, a length byte and up to four
    // characters. A matrix row takes 9 bytes and the two matrices alternate, so LoadOffsets[i][j]
    // lies at 4393 + 18i + 3j and LoadSensitivities 9 further: [2][1] gives 4432 and 4441. The
    // four bytes of SettingsAreaHead all differ, so a changed byte order shows.
    g.Raw("SettingsAreaHead", 0, A::SettingsAreaHead, {0x78, 0x56, 0x34, 0x12})
        .Text("CapacityText", 256, A::CapacityText, A::CapacityTextMax, "Текст", {5, 0xD2, 0xE5, 0xEA, 0xF1, 0xF2})
        .Byte("ChartSelectByte", 512, A::ChartSelectByte)
        .Byte("CapacityRowCount", 513, A::CapacityRowCount)
        .Number("LengthPoints[0]", 514, A::Point(A::LengthPoints, 0))
        .Number("LengthPoints[1]", 517, A::Point(A::LengthPoints, 1))
        .Number("LengthPoints[2]", 520, A::Point(A::LengthPoints, 2))
        .Number("AnglePoints[0]", 523, A::Point(A::AnglePoints, 0))
        .Number("AnglePoints[1]", 526, A::Point(A::AnglePoints, 1))
        .Number("AnglePoints[2]", 529, A::Point(A::AnglePoints, 2))
        .Byte("CapacityTable[0] number", 694, row(0, A::CapacityRowNumber))
        .Number("CapacityTable[0] length", 695, row(0, A::CapacityRowLength))
        .Number("CapacityTable[0] radius 0", 698, row(0, A::Point(A::CapacityRowRadii, 0)))
        .Number("CapacityTable[0] radius 1", 701, row(0, A::Point(A::CapacityRowRadii, 1)))
        .Number("CapacityTable[0] radius 2", 704, row(0, A::Point(A::CapacityRowRadii, 2)))
        .Number("CapacityTable[0] capacity 0", 707, row(0, A::Point(A::CapacityRowLoads, 0)))
        .Number("CapacityTable[0] capacity 1", 710, row(0, A::Point(A::CapacityRowLoads, 1)))
        .Number("CapacityTable[0] capacity 2", 713, row(0, A::Point(A::CapacityRowLoads, 2)))
        .Byte("CapacityTable[1] number", 716, row(1, A::CapacityRowNumber))
        .Number("CapacityTable[1] length", 717, row(1, A::CapacityRowLength))
        .Byte("CapacityTable[99] number", 2872, row(99, A::CapacityRowNumber))
        .Number("CapacityTable[99] length", 2873, row(99, A::CapacityRowLength))
        .Number("CapacityTable[99] radius 2", 2882, row(99, A::Point(A::CapacityRowRadii, 2)))
        .Number("CapacityTable[99] capacity 2", 2891, row(99, A::Point(A::CapacityRowLoads, 2)))
        .Number("SupplyVolts", 2894, A::SupplyVolts)
        .Number("SensorTolerances load min", 2897, A::ToleranceMin(C::Load))
        .Number("SensorTolerances load max", 2900, A::ToleranceMax(C::Load))
        .Number("SensorTolerances length min", 2903, A::ToleranceMin(C::Length))
        .Number("SensorTolerances length max", 2906, A::ToleranceMax(C::Length))
        .Number("SensorTolerances angle min", 2909, A::ToleranceMin(C::Angle))
        .Number("SensorTolerances angle max", 2912, A::ToleranceMax(C::Angle))
        .Number("SensorTolerances azimuth min", 2915, A::ToleranceMin(C::Azimuth))
        .Number("SensorTolerances azimuth max", 2918, A::ToleranceMax(C::Azimuth))
        .Number("SensorTolerances rod min", 2921, A::ToleranceMin(C::RodPressure))
        .Number("SensorTolerances rod max", 2924, A::ToleranceMax(C::RodPressure))
        .Byte("BoomTelescopic", 2939, A::BoomTelescopic)
        .Byte("RodCompensation", 2940, A::RodCompensation)
        .Byte("AzimuthFitted", 2941, A::AzimuthFitted)
        .Byte("LoadByPressure", 2943, A::LoadByPressure)
        .Number("RodRatio", 2955, A::RodRatio)
        .Number("ReferenceAngleAlpha", 2958, A::ReferenceAngleAlpha)
        .Number("BoomMountA", 2961, A::BoomMountA)
        .Number("BaseMountB", 2964, A::BaseMountB)
        .Number("CylinderLengthC", 2967, A::CylinderLengthC)
        .Number("LoadNorm", 2970, A::LoadNorm)
        .Number("HookWeight", 3000, A::HookWeight)
        .Number("RadiusOffset", 3030, A::RadiusOffset)
        .Text("OneShotChannelNames[0]", 3033, A::ChannelName(0), A::ChannelNameMax, "К1", {2, 0xCA, '1'})
        .Text("OneShotChannelNames[1]", 3038, A::ChannelName(1), A::ChannelNameMax, "К2", {2, 0xCA, '2'})
        .Text("OneShotChannelNames[2]", 3043, A::ChannelName(2), A::ChannelNameMax, "К3", {2, 0xCA, '3'})
        .Text("OneShotChannelNames[3]", 3048, A::ChannelName(3), A::ChannelNameMax, "К4", {2, 0xCA, '4'})
        .Text("OneShotChannelNames[4]", 3053, A::ChannelName(4), A::ChannelNameMax, "К5", {2, 0xCA, '5'})
        .Text("OneShotChannelNames[5]", 3058, A::ChannelName(5), A::ChannelNameMax, "К6", {2, 0xCA, '6'})
        .Text("OneShotChannelNames[6]", 3063, A::ChannelName(6), A::ChannelNameMax, "ПУСК", {4, 0xCF, 0xD3, 0xD1, 0xCA})
        .Byte("SensorAveraging", 3840, A::SensorAveraging)
        .Number("LengthPointVolts[0]", 4096, A::Point(A::LengthPointVolts, 0))
        .Number("LengthPointVolts[1]", 4099, A::Point(A::LengthPointVolts, 1))
        .Number("LengthPointVolts[2]", 4102, A::Point(A::LengthPointVolts, 2))
        .Number("AnglePointVolts[0]", 4186, A::Point(A::AnglePointVolts, 0))
        .Number("AnglePointVolts[1]", 4189, A::Point(A::AnglePointVolts, 1))
        .Number("AnglePointVolts[2]", 4192, A::Point(A::AnglePointVolts, 2))
        .Number("DeflectionAngles[0]", 4195, A::Point(A::DeflectionAngles, 0))
        .Number("DeflectionAngles[1]", 4198, A::Point(A::DeflectionAngles, 1))
        .Number("DeflectionAngles[2]", 4201, A::Point(A::DeflectionAngles, 2))
        .Number("RadiusNorms[0]", 4285, A::Point(A::RadiusNorms, 0))
        .Number("RadiusNorms[1]", 4288, A::Point(A::RadiusNorms, 1))
        .Number("AzimuthPointVolts[0]", 4375, A::Point(A::AzimuthPointVolts, 0))
        .Number("AzimuthPointVolts[1]", 4378, A::Point(A::AzimuthPointVolts, 1))
        .Number("AzimuthPointVolts[2]", 4381, A::Point(A::AzimuthPointVolts, 2))
        .Number("AzimuthPoints[0]", 4384, A::Point(A::AzimuthPoints, 0))
        .Number("AzimuthPoints[1]", 4387, A::Point(A::AzimuthPoints, 1))
        .Number("AzimuthPoints[2]", 4390, A::Point(A::AzimuthPoints, 2))
        .Number("LoadOffsets[0][0]", 4393, A::LoadOffsets(0, 0))
        .Number("LoadOffsets[0][1]", 4396, A::LoadOffsets(0, 1))
        .Number("LoadOffsets[0][2]", 4399, A::LoadOffsets(0, 2))
        .Number("LoadSensitivities[0][0]", 4402, A::LoadSensitivities(0, 0))
        .Number("LoadSensitivities[0][1]", 4405, A::LoadSensitivities(0, 1))
        .Number("LoadSensitivities[0][2]", 4408, A::LoadSensitivities(0, 2))
        .Number("LoadOffsets[1][0]", 4411, A::LoadOffsets(1, 0))
        .Number("LoadOffsets[1][1]", 4414, A::LoadOffsets(1, 1))
        .Number("LoadOffsets[1][2]", 4417, A::LoadOffsets(1, 2))
        .Number("LoadSensitivities[1][0]", 4420, A::LoadSensitivities(1, 0))
        .Number("LoadSensitivities[1][1]", 4423, A::LoadSensitivities(1, 1))
        .Number("LoadSensitivities[1][2]", 4426, A::LoadSensitivities(1, 2))
        .Number("LoadOffsets[2][0]", 4429, A::LoadOffsets(2, 0))
        .Number("LoadOffsets[2][1]", 4432, A::LoadOffsets(2, 1))
        .Number("LoadOffsets[2][2]", 4435, A::LoadOffsets(2, 2))
        .Number("LoadSensitivities[2][0]", 4438, A::LoadSensitivities(2, 0))
        .Number("LoadSensitivities[2][1]", 4441, A::LoadSensitivities(2, 1))
        .Number("LoadSensitivities[2][2]", 4444, A::LoadSensitivities(2, 2));
    return g;
}

// The settings file the layout table describes, byte by byte from its offsets.
Bytes GoldenFile(const GoldenLayout& layout) {
    // Bytes no entry covers stay 0, so the comparison with the saved file also demands zeros in
    // the gaps and after the last entry, which ends at 4447.
    Bytes file(4938, 0);
    for (const GoldenField& f : layout.Fields()) {
        for (std::size_t k = 0; k < f.bytes.size(); ++k) {
            // A nonzero byte here was put by an earlier entry. EXPECT rather than ASSERT, because
            // ASSERT returns without a value and does not compile in a function that returns
            // Bytes.
            EXPECT_EQ(file[f.address + k], 0) << f.name << " overlaps another field";
            file[f.address + k] = f.bytes[k];
        }
    }
    return file;
}

TEST(LayoutGolden, TheProgramsNamesPutEveryFieldWhereTheLayoutTableSays) {
    const GoldenLayout layout = TheLayoutTable();
    // Settings() is shared by the whole program; whatever an earlier test left in a gap would end
    // up in the saved file and break the comparison.
    ResetSettings();
    SettingsImage& image = Settings();
    // All values are put before the first is checked, so a name that writes over another field is
    // caught; checking right after each put would miss it.
    for (const GoldenField& f : layout.Fields()) f.put(image);
    for (const GoldenField& f : layout.Fields()) {
        // Read at the address written by hand, not through the name, so a name that points
        // elsewhere leaves the wrong bytes here.
        const Bytes at(image.Bytes().begin() + f.address, image.Bytes().begin() + f.address + f.bytes.size());
        EXPECT_EQ(at, f.bytes) << f.name << " at " << f.address;
    }

    test::TempFolder folder;
    const std::string path = folder / "golden.krn";
    std::string error;
    // ASSERT, since without a saved file there is nothing to read back below.
    ASSERT_TRUE(SaveSettingsFile(path, image, {}, error)) << error;
    // Binary mode keeps the system from translating bytes that look like line ends.
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the default iterator, which marks the end of the stream.
    const Bytes saved{std::istreambuf_iterator<char>(in), {}};
    // Comparing whole vectors checks the length of the file too, and finds a stray write outside
    // the listed fields.
    EXPECT_EQ(saved, GoldenFile(layout));
    // Leaves the shared image clean for the tests that run after this one in the same process.
    ResetSettings();
}

}  // namespace
}  // namespace kbln
