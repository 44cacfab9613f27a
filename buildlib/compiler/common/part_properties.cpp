/*
 * Turns a part property name into its number, or into nothing when the name is unknown or the
 * chosen dialect lacks it. Lookups go through a name table built from the array on the first call
 * and kept for later ones.
 */
#include "buildlib/compiler/common/part_properties.h"

#include <strings.h>

#include <cstring>

#include "buildlib/compiler/common/name_index.h"

namespace kiltrum::compiler {

namespace {

struct Property {
  const char* name;
  int32_t value;
};

// Numbers are written out, not derived from the row: "_PD_DSPFMT" is 51 although it stands fourth.
// Zero is a valid number, so an unknown name needs an empty result instead.
const Property kPartProperties[] = {
    {"_PD_NUMS", 0},      {"_PD_ROTATE", 1},    {"_PD_STAT", 50},     {"_PD_DSPFMT", 51},
    {"_PD_DATFMT", 52},   {"_PD_FONT", 2},      {"_PD_XFSZ", 3},      {"_PD_YFSZ", 4},
    {"_PD_PTPOS", 53},    {"_PD_ZSPRS", 54},    {"_PD_XNUM", 5},      {"_PD_YNUM", 6},
    {"_PD_DIRECT", 7},    {"_PD_PLTNUM", 8},    {"_PD_LNENUM", 9},    {"_PD_ZNNUM", 10},
    {"_PD_WSIZ", 55},     {"_PD_FIGMD", 56},    {"_PD_DCOLOR", 58},   {"_PD_BCOLOR", 59},
    {"_PD_PIPSTAT", 57},  {"_PD_PTRN", 61},     {"_PD_LNE", 62},      {"_PD_PIPCOLOR", 60},
    {"_PD_BSLNE", 63},    {"_PD_BSCOLOR", 64},  {"_PD_RANGE", 66},    {"_PD_BSVAL", 65},
    {"_PD_DATFMT2", 67},  {"_PD_PLOTRNG", 68},  {"_PL_NUMS", 200},    {"_PL_FIRST", 250},
    {"_PL_DVTYP", 201},   {"_PL_ENDI", 202},    {"_PL_SMPTME", 251},  {"_PL_DIRECT", 252},
    {"_PL_SMPMSG", 253},  {"_PL_SMPCTL", 254},  {"_PL_DEVFMT", 255},  {"_SW_NUMS", 100},
    {"_SW_TYPE", 101},    {"_SW_ONCOLOR", 154}, {"_SW_OFFCOLOR", 155}, {"_SW_BMODE", 150},
    {"_SW_RACT", 151},    {"_SW_BZER", 152},    {"_SW_STAT", 153},    {"_SW_ONFIG", 156},
    {"_SW_OFFFIG", 157},  {"_SW_ONOFF", 158},   {"_SL_SYNC", 300},    {"_SL_BORW", 301},
    {"_SL_WRITE", 302},
};
// Adding or removing a row must change this count too, which catches a row lost by accident.
static_assert(sizeof kPartProperties / sizeof kPartProperties[0] == 53);

// The one property the first-generation panels do not have.
constexpr const char* kSecondGenerationOnly = "_PD_PLOTRNG";

}  // namespace

std::optional<int32_t> PartPropertyNumber(const std::string& name, bool firstGeneration) {
  static const FixedNameTable<Property> table(kPartProperties, [](const Property& p) { return p.name; });
  const Property* p = table.Find(name);
  if (!p) return std::nullopt;
  // Compares the table's own spelling, not the caller's, so an exact comparison is enough whatever
  // case the script used.
  if (firstGeneration && std::strcmp(p->name, kSecondGenerationOnly) == 0) return std::nullopt;
  return p->value;
}

}  // namespace kiltrum::compiler
