// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every address the program reads or writes in the recorder, by memory space.
// Point indices i (length) and j (angle) run 0, 1, 2 for min, mid, max.

#include <cstdint>

namespace kbln {

// The recorder's settings area, mirrored by the settings image.
namespace SettingsAddr {
constexpr std::uint16_t SettingsAreaHead = 0;       // double word; -1 only when never written
constexpr std::uint16_t CapacityText = 256;         // string, max 254
constexpr std::uint16_t CapacityTextMax = 254;
constexpr std::uint16_t ChartSelectByte = 512;
constexpr std::uint16_t CapacityRowCount = 513;
constexpr std::uint16_t LengthPoints = 514;         // 3 x Real24, m
constexpr std::uint16_t AnglePoints = 523;          // 3 x Real24, degrees
constexpr std::uint16_t CapacityTable = 694;        // 100 rows of 22 bytes
constexpr std::uint16_t CapacityRowSize = 22;
constexpr std::uint16_t CapacityRowsMax = 100;
// Offsets inside a capacity table row.
constexpr std::uint16_t CapacityRowNumber = 0;      // byte
constexpr std::uint16_t CapacityRowLength = 1;      // Real24
constexpr std::uint16_t CapacityRowRadii = 4;       // 3 x Real24
constexpr std::uint16_t CapacityRowLoads = 13;      // 3 x Real24
constexpr std::uint16_t SupplyVolts = 2894;
constexpr std::uint16_t SensorTolerances = 2897;    // 10 x Real24: min/max per channel
constexpr std::uint16_t BoomTelescopic = 2939;
constexpr std::uint16_t RodCompensation = 2940;
constexpr std::uint16_t AzimuthFitted = 2941;
constexpr std::uint16_t LoadByPressure = 2943;
constexpr std::uint16_t RodRatio = 2955;
constexpr std::uint16_t ReferenceAngleAlpha = 2958;
constexpr std::uint16_t BoomMountA = 2961;
constexpr std::uint16_t BaseMountB = 2964;
constexpr std::uint16_t CylinderLengthC = 2967;
constexpr std::uint16_t LoadNorm = 2970;
constexpr std::uint16_t HookWeight = 3000;
constexpr std::uint16_t RadiusOffset = 3030;
constexpr std::uint16_t OneShotChannelNames = 3033;  // 7 x string (max 4), 5 bytes apart
constexpr std::uint16_t ChannelNameMax = 4;
constexpr std::uint16_t ChannelNameStride = 5;
constexpr std::uint16_t ChannelCount = 7;
constexpr std::uint16_t SensorAveraging = 3840;
constexpr std::uint16_t LengthPointVolts = 4096;
constexpr std::uint16_t AnglePointVolts = 4186;
constexpr std::uint16_t DeflectionAngles = 4195;
constexpr std::uint16_t RadiusNorms = 4285;          // at min (4285) and max (4288) length
constexpr std::uint16_t AzimuthPointVolts = 4375;
constexpr std::uint16_t AzimuthPoints = 4384;
constexpr std::uint16_t LoadOffsetsBase = 4393;
constexpr std::uint16_t LoadSensitivitiesBase = 4402;

// Sensor tolerance channels, in the order they are stored (a min and a max each).
enum class ToleranceChannel { Load = 0, Length = 1, Angle = 2, Azimuth = 3, RodPressure = 4 };
constexpr std::uint16_t ToleranceMin(ToleranceChannel c) { return SensorTolerances + 6 * static_cast<int>(c); }
constexpr std::uint16_t ToleranceMax(ToleranceChannel c) { return ToleranceMin(c) + 3; }

constexpr std::uint16_t Point(std::uint16_t base, int k) { return base + 3 * k; }
constexpr std::uint16_t CapacityRow(int r) { return CapacityTable + CapacityRowSize * r; }
constexpr std::uint16_t ChannelName(int k) { return OneShotChannelNames + ChannelNameStride * k; }
// The two 3 x 3 matrices are interleaved by length rows of 18 bytes.
constexpr std::uint16_t LoadOffsets(int i, int j) { return LoadOffsetsBase + 18 * i + 3 * j; }
constexpr std::uint16_t LoadSensitivities(int i, int j) { return LoadSensitivitiesBase + 18 * i + 3 * j; }

// Transfer ranges of the whole-image operations.
constexpr std::uint16_t TransferLimit = 4937;        // loops run while address < 4937
constexpr std::uint16_t FileBytes = 4938;            // a saved settings file
}  // namespace SettingsAddr

// The recorder's live RAM.
namespace RamAddr {
constexpr std::uint16_t Probe = 0;                   // 8 bytes read by the search
constexpr std::uint16_t Inputs = 6;                  // bit k = one-shot channel k (1..7)
constexpr std::uint16_t RefWord = 32;
constexpr std::uint16_t LoadSensorWord = 34;
constexpr std::uint16_t LengthWord = 36;
constexpr std::uint16_t AngleWord = 38;
constexpr std::uint16_t AzimuthWord = 40;
constexpr std::uint16_t RodPressureWord = 42;
constexpr std::uint16_t SpareWord1 = 44;
constexpr std::uint16_t SpareWord2 = 46;
constexpr std::uint16_t RamCounters = 164;           // 5 x double word
constexpr int RamCounterCount = 5;
constexpr std::uint16_t LogWriteIndex = 184;         // word
constexpr std::uint16_t CurrentLoadPercent = 311;    // Real24
constexpr std::uint16_t RamCounter(int k) { return RamCounters + 4 * k; }
}  // namespace RamAddr

// The 64 KiB data storage.
namespace StorageAddr {
constexpr std::uint16_t ServiceCraneMake = 512;
constexpr std::uint16_t ServiceCraneSerial = 544;
constexpr std::uint16_t ServiceLimiterType = 576;
constexpr std::uint16_t ServiceLimiterSerial = 608;
constexpr std::uint16_t ServiceCraneOwner = 640;
constexpr std::uint16_t ServiceCompanyName = 672;
constexpr std::uint16_t ServicePermitNumber = 704;
constexpr std::uint16_t ServiceInstallerName = 736;
constexpr std::uint16_t ServiceStringMax = 31;
constexpr std::uint16_t ServiceInstallDate = 768;    // clock record
constexpr std::uint16_t ReadoutStamp = 776;          // clock record
constexpr std::uint16_t RamCounterCopies = 784;      // 5 x double word
constexpr std::uint16_t LogIndexCopy = 804;          // word
constexpr std::uint16_t TotalCycles = 806;           // double word
constexpr std::uint16_t CounterArea = 806;           // 8 double words, zeroed by the statistics clearing
constexpr int CounterAreaWords = 8;
constexpr std::uint16_t CharacteristicNumber = 822;  // double word, x 256
constexpr std::uint16_t ReadoutResetCounter = 826;   // double word
constexpr std::uint16_t LoadHistograms = 838;        // 4 blocks of 64 bytes
constexpr std::uint16_t HistogramBlockSize = 64;
constexpr int HistogramBlocks = 4;
constexpr int HistogramCounts = 14;                  // double words at +0..+52
constexpr std::uint16_t HistogramStampOffset = 56;   // clock record
constexpr std::uint16_t ServiceCraneRegNumber = 1094;
constexpr std::uint16_t ServiceInfoConfirmed = 1126;  // 0 confirmed, 255 not
constexpr std::uint16_t ChannelNameCopies = 1127;    // 7 x string (max 4), 5 bytes apart
constexpr std::uint16_t OperationLog = 2048;         // 1984 records of 32 bytes
constexpr std::uint16_t LogRecordSize = 32;
constexpr int LogRecordCount = 1984;
// Offsets inside an operational log record.
constexpr std::uint16_t LogFlags = 0;                // bit 7 empty; bits 0..6 channels 1..7
constexpr std::uint16_t LogStamp = 1;                // clock record
constexpr std::uint16_t LogBoomLength = 13;
constexpr std::uint16_t LogRadius = 16;
constexpr std::uint16_t LogLoad = 19;
constexpr std::uint16_t LogLoadPercent = 22;
constexpr std::uint16_t LogAzimuth = 25;
constexpr std::uint8_t LogEmptyFlag = 0x80;

constexpr std::uint16_t RamCounterCopy(int k) { return RamCounterCopies + 4 * k; }
constexpr std::uint16_t HistogramBlock(int b) { return LoadHistograms + HistogramBlockSize * b; }
constexpr std::uint16_t HistogramCount(int b, int i) { return HistogramBlock(b) + 4 * i; }
constexpr std::uint16_t HistogramStamp(int b) { return HistogramBlock(b) + HistogramStampOffset; }
constexpr std::uint16_t ChannelNameCopy(int k) { return ChannelNameCopies + 5 * k; }
constexpr std::uint16_t LogRecord(int n) { return OperationLog + LogRecordSize * n; }
constexpr std::uint32_t StorageSize = 65536;
}  // namespace StorageAddr

// The real-time clock.
namespace ClockAddr {
constexpr std::uint16_t RecorderClock = 0;
constexpr std::uint16_t RecorderClockCopy = 8;
}  // namespace ClockAddr

}  // namespace kbln
