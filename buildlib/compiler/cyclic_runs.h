#pragma once
// Cyclic device expansion: a declaration names the first device of a run and a count; the run is
// turned into one device name per device word, counted in the number system of the PLC, its last
// device is tested against the PLC and the run group's range, and every device is declared.
//
// The run group handlers only pick a run kind and its constants (offset, format, base, maximum);
// the run kinds below do the counting. Both compilers share them: a compiler supplies a
// RunTarget that checks names, declares devices and reports.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kiltrum::compiler {

// Modes of a run.
enum : uint16_t {
  kExpandCyclic2 = 0,  // count is twice the number of 32-bit variables
  kExpandCyclic = 1,
  kExpandPlain = 2,
};

// Message codes of the expansion.
enum : uint16_t {
  kMsgInvalidName = 35,  // a slot name the PLC refuses; a step-two run below every range
  kMsgNotCyclic2 = 39,
  kMsgOutOfRange = 40,
};

// What a run needs of the compiler that declares its devices.
class RunTarget {
 public:
  virtual ~RunTarget() = default;
  // Whether the PLC knows the device; name is "st~part".
  virtual bool IsPlcDevice(uint16_t plcType, const std::string& name) = 0;
  // Declares one device of the run. fresh: the device is a declaration of its own, not linked
  // to the one declared before it (plain runs, every device after the first).
  virtual void Declare(const std::string& name, uint16_t attribute, uint16_t mask, bool fresh) = 0;
  // Reports a message of the expansion, followed by a detail line with a device name.
  virtual void Report(uint16_t code, const std::string& detail) = 0;
};

// One run handed to a run group handler.
struct CyclicRun {
  RunTarget& target;
  std::string first;  // the first device, "st~part"
  uint16_t count = 0;
  uint16_t mode = kExpandCyclic;
  uint16_t plcType = 0;
  uint16_t variant = 0;

  // The station prefix with its "~" (empty when the name has none) and the device part.
  std::string Prefix() const;
  std::string Part() const;
};

using RunGroupHandler = void (*)(CyclicRun& run);

enum class NumberBase : uint8_t { Decimal, Hex, Octal };

// ---- Name helpers.

// Whether text begins with pattern. Pattern characters: "?" any character, "#" a decimal digit,
// "[...]" one of the listed characters, "[!...]" any character not listed (the end of the text
// included); every other character stands for itself. "" matches every text.
bool MatchesPrefix(std::string_view text, std::string_view pattern);
// Formats up to two numbers with a format of "%0Nd", "%0NX", "%0No" fields (an "l" before the
// conversion is allowed) and literal characters.
std::string FormatNumbers(std::string_view format, uint64_t first, uint64_t second = 0);
// The leading digits of text in a base (at most 12 digits are read); digits gives their count.
uint64_t ReadNumber(std::string_view text, NumberBase base, size_t* digits = nullptr);

// ---- The common steps of every run kind.

// The attribute word of device i of a run in a mode, and the access mask of the mode.
uint16_t RunAttribute(uint16_t mode, uint32_t i);
uint16_t RunMask(uint16_t mode);

struct RunPlan {
  // Device part of device i.
  std::function<std::string(uint32_t i)> partOf;
  // The run group's own range test failed for this run.
  bool beyond = false;
  // Test the last device with the PLC (some run groups only test their own limits).
  bool checkLast = true;
  // Device part tested with the PLC, when it is not the last device's part.
  std::string tested;
  // Detail line of an out-of-range report, when it is not the last device's full name.
  std::string detail;
};
// Tests the last device, reports EC040 when it is outside the range (the run is declared all the
// same) and declares every device.
void CarryOutRun(CyclicRun& run, const RunPlan& plan);

// Reports EC039 (or another code) with the first device's name; nothing is declared.
void RefuseRun(CyclicRun& run, uint16_t code = kMsgNotCyclic2);

// ---- Run kinds.

struct NumberRunSpec {
  uint8_t offset = 1;          // where the counted number begins in the device part
  const char* format = "%04d";
  NumberBase base = NumberBase::Decimal;
  uint64_t maximum = 9999;
  uint8_t digits = 0;          // read at most this many digits (0: to the end)
  uint8_t step = 1;            // addresses between two devices
};
// A plain counted number: device i is (first + step x i), written with the format at the offset;
// whatever followed the number is dropped. Also the long and byte-word runs.
void ExpandNumberRun(CyclicRun& run, const NumberRunSpec& spec);
// A word number and a bit number: bit carries into the word after 15. hexBit: one hexadecimal
// bit digit ("%01X"), otherwise two decimal digits ("%02d"). Text between the word and the bit
// (a ".") is kept.
void ExpandWordBitRun(CyclicRun& run, uint8_t wordOffset, uint8_t bitOffset, const char* wordFormat,
                      uint64_t maximum, bool hexBit);
// A number followed by a suffix letter taken off the name. L and H alternate the halves of a
// word; any other suffix stays.
void ExpandSuffixRun(CyclicRun& run, uint8_t offset, const char* format, NumberBase base,
                     uint64_t maximum, char suffix);
// An octal bit address followed by "B", eight bits per device.
void ExpandOctalByteRun(CyclicRun& run, uint8_t offset, uint64_t maximum);
// A two-letter code, a hexadecimal number and "W".
void ExpandBitWordRun(CyclicRun& run, uint8_t offset, uint64_t maximum);

struct AddressRange {
  uint64_t from;
  uint64_t to;
};
// A number run whose first address must lie in one of the valid ranges.
void ExpandHoleCheckedRun(CyclicRun& run, const NumberRunSpec& spec,
                          std::span<const AddressRange> valid);
// Hexadecimal digits with a "." before the last one (a word and its bit), counted as one number.
void ExpandDottedHexRun(CyclicRun& run, uint8_t offset, const char* format, uint64_t maximum);
// A decimal byte number, "." and an octal bit digit; the bit carries into the byte after 7.
void ExpandByteBitRun(CyclicRun& run, uint8_t byteOffset, uint8_t dotOffset, const char* format,
                      uint64_t maximum);

// ---- Run groups as tables.

enum class RunKind : uint8_t {
  Number,      // also the long runs
  ByteWord,    // number run in steps of two
  WordBit,
  WordHexBit,
  Suffix,      // suffix letter: the last character of the name
  OctalByte,
  BitWord,
  HoleChecked,
  DottedHex,
  ByteBit,
  Nothing,     // the run group counts no such device: nothing is declared or reported
};

enum : uint8_t {
  kRowCyclicOnly = 1,  // EC039 in every mode but CYCLIC
  kRowNoCyclic2 = 2,   // EC039 in CYCLIC2
};

struct CyclicRow {
  const char* pattern;          // prefix pattern over the device part
  RunKind kind;
  uint8_t offset;               // counted number (word, byte)
  const char* format;
  NumberBase base;
  uint64_t maximum;
  uint8_t second = 0;           // bit offset (word and bit runs), "." offset (byte and bit runs)
  uint8_t flags = 0;
  uint8_t digits = 0;           // number runs: digits read (0: to the end)
  std::span<const AddressRange> valid = {};  // hole-checked runs
};

enum class Cyclic2Rule : uint8_t { RefuseListed, AllowOnlyListed };

struct RunGroupRows {
  std::span<const char* const> cyclic2;  // patterns of the CYCLIC2 rule
  Cyclic2Rule rule;
  std::span<const CyclicRow> rows;       // tried from top to bottom
};

// Applies the run group's CYCLIC2 rule, finds the first matching row and runs it; a device that
// matches no row declares nothing and reports nothing (the PLC knows it, the run group counts no
// run of it).
void ExpandByRows(CyclicRun& run, const RunGroupRows& group);
// Runs one row (after the CYCLIC2 rule).
void RunRow(CyclicRun& run, const CyclicRow& row);

}  // namespace kiltrum::compiler
