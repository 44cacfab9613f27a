#pragma once
// The number and clock texts of the indicator faces, formatted as the panel formats them.
#include <ctime>
#include <string>
#include <string_view>

// Cardinal numbers and decimal point settings of a number format.
enum NumberCardinal { kCardinalBin = 0, kCardinalOct = 1, kCardinalDec = 2, kCardinalUDec = 3, kCardinalHex = 4 };
enum DecimalPointKind { kPointFixed = 0, kPointFloat = 1, kPointFixed2 = 2 };

// The digits of a number indicator in `length` places; "e" right-aligned when the value does not fit.
std::string FormatNumberText(double value, int length, bool zeroPadding, int cardinal, int decimalPoint,
                             int decimals);
// The value in binary, right-aligned; false when it needs more than length bits.
bool FormatBinaryText(std::string& out, long long value, int length, bool blank);
// A decimal text right-aligned in length places (a minus sign leads the zeros); false when longer.
bool PadDecimalText(std::string& out, std::string_view text, int length, bool blank);

// The clock text of a format at a time: "%H" hour, "%h" hour of 12, "%m" minutes, "%s" seconds,
// "%S" a colon on odd seconds and a blank on even ones; other bytes are copied. The full-width
// font turns the produced digits and separators into full-width characters. At most 64 bytes.
std::string FormatClockText(std::string_view format, int font, const std::tm& time);
// Characters up to the end or a CR; a double-byte character counts 2 across and 1 down.
int CountTextColumns(std::string_view text, bool vertical);
// Width of a clock text in dots: its character cells and one interval between neighbours.
int MeasureClockText(std::string_view format, int xScale, int yScale, int interval, int font, const std::tm& time);
