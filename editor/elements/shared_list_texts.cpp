/*
 * Produces the texts and figures that list views and printed lists have in common. Headings,
 * formats and type names come through a StringLookup, so column widths and signatures follow the
 * strings it delivers. The comparers read raw row bytes and take their direction from a parameter.
 * FunctionSignature loads its strings once and then formats any number of header lines into one
 * buffer.
 */
#include "editor/elements/shared_list_texts.h"

#include <cstdio>
#include <cstdlib>

#include "editor/common/number_string.h"
#include "editor/res/message_ids.h"
#include "platform/base/codepage.h"

namespace {

// Room for a format of the list texts with its filled values.
constexpr size_t kFillBytes = 1100;
constexpr size_t kTypeLineBytes = 1024;

std::string Text(const StringLookup& lookup, uint32_t id) {
  const char* s = lookup(id);
  // A std::string must not be built from a null pointer, so a text the lookup lacks becomes empty.
  return s ? s : "";
}

// Fills the single %s (or %-Ns) placeholder of a format.
std::string FillText(const std::string& fmt, std::string_view value) {
  char buf[kFillBytes];
  std::string v(value);
  // Output beyond 1099 characters is cut off without notice.
  std::snprintf(buf, sizeof buf, fmt.c_str(), v.c_str());
  return buf;
}

}  // namespace

int MeasureColumnWidths(std::vector<int>& widths, const std::function<int(const std::string&)>& w,
                        const std::vector<std::string>& headings, const StringLookup& lookup) {
  std::string underscores = Text(lookup, msg::SymUnderscore);
  std::string wide = " WWWWWWWW ";
  auto is = [&](const std::string& heading, uint32_t id) {
    const char* t = lookup(id);
    // Without the null test, a text the lookup lacks would be passed on to the comparison.
    return t && plat::EqualsNoCase(heading, t);
  };
  for (const auto& h : headings) {
    int head, sample;
    if (is(h, msg::Name)) {
      head = w(h + underscores), sample = w(wide) + 16;
    } else if (is(h, msg::Register)) {
      head = w(h + underscores), sample = w(" 9999  ");
    } else if (is(h, msg::Size)) {
      head = w(h + underscores), sample = w(" 999999  ");
    } else if (is(h, msg::Date)) {
      head = w(h + underscores), sample = w(" 88/88/88 88:88:88  ");
    } else if (is(h, msg::Comment) || is(h, msg::Text)) {
      head = w(h), sample = 8 * w(Text(lookup, msg::Abcdefghij));
    } else if (is(h, msg::Function)) {
      head = w(h), sample = 6 * w("ABCDE");
    } else if (is(h, msg::Type2)) {
      head = w(h), sample = w(Text(lookup, msg::Standard));
    } else if (is(h, msg::Data)) {
      head = w(h), sample = 400;
    } else if (is(h, msg::No)) {
      head = w(h), sample = w(" 99999  ");
    } else if (is(h, msg::Screen2) || is(h, msg::Parts2) || is(h, msg::Control2) || is(h, msg::Bitmap)) {
      head = w(h), sample = w(wide);
    } else if (is(h, msg::PartsControl)) {
      head = w(h), sample = w(" WWWWWWWWWWWWWWW ");
    } else if (is(h, msg::Device)) {
      head = w(h), sample = w(" WWWWWWWWWWWWWWWW ");
    } else if (is(h, msg::RW)) {
      head = w(h), sample = w(" WWWW ");
    } else if (is(h, msg::EC)) {
      head = w(h), sample = w(" WWWWW ");
    } else if (is(h, msg::Continuous)) {
      head = w(h) + 16, sample = w(" 9999  ");
    } else {
      // A heading that matches none of the texts gets a fixed 320 pixels, without measuring.
      head = sample = 320;
    }
    widths.push_back(std::max(head, sample));
  }
  return 1;
}

int CompareTextItems(const uint8_t* a, const uint8_t* b, int order) {
  if (!a || !b) return 0;
  auto name = [](const uint8_t* p) {
    const char* s = reinterpret_cast<const char*>(p);
    // A name that fills all ten bytes has no terminator, so the length is bounded here.
    return std::string_view(s, strnlen(s, 10));
  };
  int c = plat::CompareNoCase(name(a), name(b));
  // A nonzero order sorts ascending, 0 descending.
  return order ? c : -c;
}

int CompareItemNumbers(const uint8_t* a, const uint8_t* b, uint32_t sortParam) {
  if (!a || !b) return 0;
  // The high word of sortParam is the column, the low word the direction: 0x00020001 reads byte 14
  // and sorts ascending. Column 0 would read bytes 6 to 9, which lie inside the name.
  size_t at = 6 + 4 * size_t(sortParam >> 16);
  uint32_t x = plat::LoadU32(a + at, plat::Endian::Little), y = plat::LoadU32(b + at, plat::Endian::Little);
  // Compared rather than subtracted, because the difference of two u32 values may not fit an int.
  int c = x < y ? -1 : x > y ? 1 : 0;
  return (sortParam & 0xFFFF) ? c : -c;
}

FunctionSignature::FunctionSignature(const StringLookup& lookup) {
  // Relies on the four type names having consecutive ids from msg::Integer on.
  for (int i = 0; i < 4; ++i) typeNames_[i] = Text(lookup, msg::Integer + uint32_t(i));
  typeFormat_ = Text(lookup, msg::Type);
  argFormat_ = Text(lookup, msg::Argumeter);
  eachFormat_ = Text(lookup, msg::FormatS);
  unusable_ = Text(lookup, msg::FunctionCannotUsed);
}

// The result refers to buffer_, so the next call overwrites it. Fields Foo, 0, 1, 2, 0, 3 give the
// type line with type name 1, followed by type names 0 and 3 as arguments.
const std::string& FunctionSignature::Format(std::string_view headerLine) {
  std::vector<std::string> fields;
  int n = SplitFields(fields, headerLine, 32);
  // The argument count is the fourth field, so a line with fewer fields cannot be read.
  if (n <= 3) {
    buffer_ = unusable_;
    return buffer_;
  }
  std::vector<long> num;
  for (int i = 0; i < n; ++i) num.push_back(std::strtol(fields[size_t(i)].c_str(), nullptr, 10));
  auto typeName = [&](long t) { return t >= 0 && t <= 3 ? typeNames_[t] : std::string(); };
  char buf[kTypeLineBytes];
  std::snprintf(buf, sizeof buf, typeFormat_.c_str(), fields[0].c_str(), typeName(num[2]).c_str());
  buffer_ = buf;
  long args = num[3];
  // A count outside 0 to 20 discards the type line already written and gives an empty text.
  if (args < 0 || args > 20) {
    buffer_.clear();
    return buffer_;
  }
  if (args == 0) return buffer_;
  buffer_ += argFormat_;
  for (long k = 0; k < args; ++k) {
    size_t at = size_t(4 + k);
    // A missing or unknown argument type ends the list; the arguments before it stay.
    if (at >= num.size() || num[at] < 0 || num[at] > 3) break;
    buffer_ += FillText(eachFormat_, typeNames_[num[at]]);
  }
  return buffer_;
}

int MakeListHeader(std::string& out, int kind, std::string_view name, std::string_view comment, std::time_t now,
                   const StringLookup& lookup) {
  if (kind < 0 || kind > 4) return 0;
  std::string stars = Text(lookup, msg::SymStar), frame = Text(lookup, msg::FormatS2);
  // The five title formats must have consecutive ids in the order of the kinds.
  std::string title = FillText(Text(lookup, msg::ProjectDocument + uint32_t(kind)), name);
  std::string first, cut;
  // Only the comment's first line is used, cut to 68, so that it fits the frame.
  CutAtCarriageReturn(first, comment);
  TruncateText(cut, first, 68);
  std::string commentLine = FillText(Text(lookup, msg::Comment2), cut);
  char date[96] = "";
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, Text(lookup, msg::DateYMHM).c_str(), &local);
  out = stars + FillText(frame, title) + FillText(frame, commentLine) + FillText(frame, date) + stars;
  return 1;
}
