#include "model/transmission_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "platform/base/mbcs_name.h"

namespace {

using plat::Endian;

constexpr size_t kTitleSize = 40;
constexpr size_t kSections = 4;
constexpr size_t kHeadLater = 108, kEntryLater = 16;
constexpr size_t kHeadFirst = 100, kEntryFirst = 14;
constexpr size_t kRecordLater = 60, kRecordFirst = 58;
constexpr char kTagLater[8] = {'Q', 'X', 'S', 'Y', 'S', 'I', 'D', 0};
constexpr char kTagFirst[10] = {'D', 'E', 'V', 'A', 'D', 'A', '0', '0', '1', 0};

struct Entry {
  uint32_t offset = 0, length = 0, notLength = 0;
  uint16_t sum = 0, checkCode = 0;
};

struct Head {
  TransmissionKind kind;
  Endian order;
  size_t size;
  std::array<Entry, kSections> entries;
};

std::string Format(const char* fmt, unsigned long long a, unsigned long long b = 0, unsigned long long c = 0) {
  char text[200];
  std::snprintf(text, sizeof text, fmt, a, b, c);
  return text;
}

const char* KindName(TransmissionKind k) {
  switch (k) {
    case TransmissionKind::Yp3: return "a first-generation panel (.YP3)";
    case TransmissionKind::Yp5: return "a panel of the later generations with model codes outside 600-699 (.YP5)";
    case TransmissionKind::Yp6: return "a panel with model codes 600-699 (.YP6)";
  }
  return "";
}

// The head's kind is told by the first section's offset, which the build always writes: 100 for a
// ".YP3", 108 for the later files, in the byte order of the panel.
bool ReadHead(std::span<const uint8_t> f, Head& h) {
  if (f.size() >= kHeadLater && plat::LoadU32(f.data() + 44, Endian::Big) == kHeadLater) {
    h = {TransmissionKind::Yp5, Endian::Big, kHeadLater, {}};
  } else if (f.size() >= kHeadLater && plat::LoadU32(f.data() + 44, Endian::Little) == kHeadLater) {
    h = {TransmissionKind::Yp6, Endian::Little, kHeadLater, {}};
  } else if (f.size() >= kHeadFirst && plat::LoadU32(f.data() + 44, Endian::Big) == kHeadFirst) {
    h = {TransmissionKind::Yp3, Endian::Big, kHeadFirst, {}};
  } else {
    return false;
  }
  const bool first = h.kind == TransmissionKind::Yp3;
  for (size_t i = 0; i < kSections; ++i) {
    const uint8_t* p = f.data() + 44 + i * (first ? kEntryFirst : kEntryLater);
    Entry& e = h.entries[i];
    e.offset = plat::LoadU32(p, h.order);
    e.length = plat::LoadU32(p + 4, h.order);
    e.sum = plat::LoadU16(p + 8, h.order);
    if (first) {
      e.notLength = plat::LoadU32(p + 10, h.order);
    } else {
      e.checkCode = plat::LoadU16(p + 10, h.order);
      e.notLength = plat::LoadU32(p + 12, h.order);
    }
  }
  return true;
}

// The sums run over the 16-bit words of the bytes in the given order; an odd last byte is a
// word's first byte, its second byte 0.

// Eight bytes as a little-endian number (one load on this machine).
inline uint64_t Load64Le(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The sum of the words is the sum of their first bytes and of their second bytes, each at its
// weight: the bytes at even and at odd offsets are summed apart, eight at a time in four 16-bit
// lanes (a block of at most 256 loads cannot overflow a lane), then weighed by the order.
uint16_t WordSum(std::span<const uint8_t> s, Endian order) {
  const uint8_t* p = s.data();
  const size_t n = s.size();
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  auto lanes = [](uint64_t v) { return (v & 0xFFFF) + (v >> 16 & 0xFFFF) + (v >> 32 & 0xFFFF) + (v >> 48); };
  uint64_t first = 0, second = 0;
  size_t i = 0;
  while (n - i >= 8) {
    const size_t end = i + std::min<size_t>((n - i) / 8, 256) * 8;
    uint64_t f = 0, g = 0;
    for (; i < end; i += 8) {
      const uint64_t v = Load64Le(p + i);
      f += v & kLowBytes;
      g += v >> 8 & kLowBytes;
    }
    first += lanes(f);
    second += lanes(g);
  }
  for (; i < n; ++i) (i % 2 == 0 ? first : second) += p[i];
  const uint64_t sum = order == Endian::Little ? first + (second << 8) : (first << 8) + second;
  return static_cast<uint16_t>(sum);
}

// The check code combines each word in by exclusive or, then takes eight steps of a right shift
// that combines 0xA001 in when a 1 was shifted out. The steps are linear, so the eight steps on a
// word equal (word >> 8) ^ kCheckSteps[word & 0xFF].
constexpr uint16_t CheckStep(uint16_t code) {
  for (int step = 0; step < 8; ++step) code = static_cast<uint16_t>(code & 1 ? (code >> 1) ^ 0xA001 : code >> 1);
  return code;
}

constexpr std::array<uint16_t, 256> MakeCheckSteps() {
  std::array<uint16_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = CheckStep(uint16_t(b));
  return t;
}

constexpr std::array<uint16_t, 256> kCheckSteps = MakeCheckSteps();

// One word into the check code.
constexpr uint16_t CheckWord(uint16_t code, uint16_t word) {
  code ^= word;
  return uint16_t((code >> 8) ^ kCheckSteps[code & 0xFF]);
}

// Being linear, the code after the words w0..w7 from the code c is the exclusive or of what the
// word steps make of c ^ w0 alone (eight of them), of w1 alone (seven), ... and of w7 (one). What
// k word steps make of a word is what they make of its low byte and of its high byte, from
// tables: the eight words of sixteen bytes go in by sixteen lookups that need not wait for one
// another, rather than by eight steps of which each waits for the last.
constexpr size_t kCheckWords = 8;
struct CheckTables {
  // [k - 1][b]: k word steps on the word b, and on the word b << 8.
  std::array<std::array<uint16_t, 256>, kCheckWords> low{}, high{};
};

constexpr CheckTables MakeCheckTables() {
  CheckTables t;
  for (unsigned b = 0; b < 256; ++b) {
    uint16_t low = uint16_t(b), high = uint16_t(b << 8);
    for (size_t k = 0; k < kCheckWords; ++k) {
      low = CheckWord(0, low);
      high = CheckWord(0, high);
      t.low[k][b] = low;
      t.high[k][b] = high;
    }
  }
  return t;
}

constexpr CheckTables kCheckTables = MakeCheckTables();

template <Endian kOrder>
uint16_t CheckCodeIn(std::span<const uint8_t> s) {
  const uint8_t* p = s.data();
  const size_t n = s.size();
  // The low and the high byte of the word at q.
  auto low = [](const uint8_t* q) { return kOrder == Endian::Little ? q[0] : q[1]; };
  auto high = [](const uint8_t* q) { return kOrder == Endian::Little ? q[1] : q[0]; };
  uint16_t code = 0;
  size_t i = 0;
  for (; n - i >= 2 * kCheckWords; i += 2 * kCheckWords) {
    const uint8_t* q = p + i;
    // The words that do not meet the code first, so that only the last lookups wait for it.
    uint16_t rest = 0;
    for (size_t w = 1; w < kCheckWords; ++w)
      rest ^= kCheckTables.low[kCheckWords - 1 - w][low(q + 2 * w)] ^ kCheckTables.high[kCheckWords - 1 - w][high(q + 2 * w)];
    code = rest ^ kCheckTables.low[kCheckWords - 1][low(q) ^ (code & 0xFF)] ^
           kCheckTables.high[kCheckWords - 1][high(q) ^ (code >> 8)];
  }
  for (; i + 1 < n; i += 2) code = CheckWord(code, uint16_t(low(p + i) | high(p + i) << 8));
  if (i < n) {
    const uint8_t last[2] = {p[i], 0};
    code = CheckWord(code, uint16_t(low(last) | high(last) << 8));
  }
  return code;
}

uint16_t CheckCode(std::span<const uint8_t> s, Endian order) {
  return order == Endian::Little ? CheckCodeIn<Endian::Little>(s) : CheckCodeIn<Endian::Big>(s);
}

template <size_t N>
bool TagAt(const uint8_t* at, const char (&tag)[N]) {
  for (size_t i = 0; i < N; ++i) {
    uint8_t c = at[i];
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

bool AllZero(std::span<const uint8_t> s) {
  return std::all_of(s.begin(), s.end(), [](uint8_t b) { return b == 0; });
}

// The archive record at the end of the file, when there is one: the archive's offset and length
// from it, every field and the complemented bytes as the editor writes them, and the padding and
// the sum of archive, padding and record. Without a tag the result is an empty archive at the end.
plat::Result<TransmissionFacts> ReadArchiveRecord(std::span<const uint8_t> f, const Head& h,
                                                  const TransmissionExpectation& expect) {
  TransmissionFacts facts;
  facts.kind = h.kind;
  facts.dataEnd = f.size();
  const bool first = h.kind == TransmissionKind::Yp3;
  const size_t size = first ? kRecordFirst : kRecordLater;
  if (f.size() < h.size + size) return facts;
  const uint8_t* rec = f.data() + f.size() - size;
  if (first ? !TagAt(rec, kTagFirst) : !TagAt(rec, kTagLater)) return facts;
  const Endian fields = first ? Endian::Big : Endian::Little;
  const uint32_t s1 = plat::LoadU32(rec + 10, fields), s2 = plat::LoadU32(rec + 22, fields);
  const auto damaged = [](const std::string& what) {
    return plat::Fail("the project archive appended behind its data is damaged (" + what + ")");
  };
  if (plat::LoadU32(rec + 14, fields) != 0 || plat::LoadU32(rec + 18, fields) != s1 - 1 ||
      plat::LoadU32(rec + 26, fields) != s1 || plat::LoadU32(rec + 30, fields) != s1 + s2 - 1)
    return damaged("its record's fields disagree");
  const uint64_t pad = first ? s2 % 2 : (4 - s2 % 4) % 4;
  if (s1 < h.size || uint64_t{s1} + s2 + pad + size != f.size())
    return damaged(Format("its record places %llu bytes at byte %llu, which does not end the file of %llu bytes", s2,
                          s1, f.size()));
  for (size_t i = 0; i < 10; ++i)
    if (rec[46 + i] != static_cast<uint8_t>(~rec[i])) return damaged("its record's check bytes do not match");
  if (!AllZero({rec + 34, 12}) || (!first && (!AllZero({rec + 8, 2}) || !AllZero({rec + 58, 2}))) ||
      !AllZero(f.subspan(uint64_t{s1} + s2, pad)))
    return damaged("its record's reserved bytes are not zero");
  // The archive, its padding and the record sum to 0 in the check word's order.
  const std::span<const uint8_t> appended = f.subspan(s1);
  const std::span<const uint8_t> summed = first ? appended : appended.first(appended.size() - 2);
  using Order = TransmissionExpectation::RecordOrder;
  const bool big = WordSum(summed, Endian::Big) == 0, little = WordSum(summed, Endian::Little) == 0;
  const bool holds = first || expect.recordOrder == Order::Big      ? big
                     : expect.recordOrder == Order::Little ? little
                                                           : big || little;
  if (!holds) return damaged("its word sum does not match");
  facts.dataEnd = s1;
  facts.hasArchive = true;
  facts.archiveLength = s2;
  return facts;
}

}  // namespace

TransmissionExpectation ExpectationFor(std::string_view fileName, bool firstGeneration, int colourBits) {
  TransmissionExpectation e;
  e.colourBits = colourBits;
  e.kinds = firstGeneration ? uint8_t(TransmissionKind::Yp3)
                            : uint8_t(uint8_t(TransmissionKind::Yp5) | uint8_t(TransmissionKind::Yp6));
  const std::string ext = plat::LowerCase(plat::ExtensionOf(plat::FileNameOf(fileName)));
  const uint8_t named = ext == ".yp3"   ? uint8_t(TransmissionKind::Yp3)
                        : ext == ".yp5" ? uint8_t(TransmissionKind::Yp5)
                        : ext == ".yp6" ? uint8_t(TransmissionKind::Yp6)
                                        : uint8_t(0x7);
  // A name that no panel of the generation takes leaves the generation to decide.
  if (e.kinds & named) e.kinds &= named;
  return e;
}

TransmissionExpectation ExpectationForModel(int modelCode, int colourBits) {
  TransmissionExpectation e;
  e.colourBits = colourBits;
  e.kinds = modelCode >= 200 && modelCode <= 399   ? uint8_t(TransmissionKind::Yp3)
            : modelCode >= 600 && modelCode <= 699 ? uint8_t(TransmissionKind::Yp6)
                                                   : uint8_t(TransmissionKind::Yp5);
  // Model codes 700-799 have big-endian files, and their record's check word has been written in
  // either order: both are taken.
  using Order = TransmissionExpectation::RecordOrder;
  e.recordOrder = modelCode >= 600 && modelCode <= 699   ? Order::Little
                  : modelCode >= 700 && modelCode <= 799 ? Order::Unknown
                                                         : Order::Big;
  return e;
}

plat::Result<TransmissionFacts> CheckTransmissionFile(std::span<const uint8_t> f,
                                                      const TransmissionExpectation& expect) {
  Head h{};
  if (!ReadHead(f, h)) {
    if (f.size() < kHeadFirst)
      return plat::Fail(Format("it holds %llu bytes, fewer than the head of a transmission file", f.size()));
    return plat::Fail("its head is not that of a transmission file");
  }
  // Built for the panel that is to take it.
  if (!(expect.kinds & uint8_t(h.kind))) {
    std::string wanted;
    for (TransmissionKind k : {TransmissionKind::Yp3, TransmissionKind::Yp5, TransmissionKind::Yp6})
      if (expect.kinds & uint8_t(k)) wanted += std::string(wanted.empty() ? "" : " or ") + KindName(k);
    return plat::Fail(std::string("it was built for ") + KindName(h.kind) + ", not for " +
                      (wanted.empty() ? std::string("this panel") : wanted));
  }
  const bool first = h.kind == TransmissionKind::Yp3;
  // The title check: the first four title bytes complemented, in the panel's order for the later
  // files (a big-endian number), byte by byte for the first generation (the same bytes).
  const uint32_t title = plat::LoadU32(f.data(), Endian::Big);
  if (plat::LoadU32(f.data() + kTitleSize, first ? Endian::Big : h.order) != ~title)
    return plat::Fail("its title check does not match its title");
  // The sections lie back to back from the head to the file's last byte, in the order of their
  // offsets (a converted first-generation file moves section 4 to the front).
  std::array<size_t, kSections> order{0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return h.entries[a].offset < h.entries[b].offset; });
  uint64_t at = h.size;
  for (size_t i = 0; i < kSections; ++i) {
    const Entry& e = h.entries[i];
    if (e.notLength != ~e.length)
      return plat::Fail(Format("the head's entry of section %llu holds a length (%llu) without its complement", i + 1,
                               e.length));
  }
  for (size_t i : order) {
    const Entry& e = h.entries[i];
    if (e.offset != at)
      return plat::Fail(Format("the head places section %llu at byte %llu where byte %llu was due", i + 1, e.offset,
                               at));
    at += e.length;
  }
  if (at != f.size())
    return plat::Fail(Format(at > f.size() ? "it holds %llu bytes where its head gives %llu: it was cut short"
                                           : "it holds %llu bytes where its head gives %llu",
                             f.size(), at));
  auto facts = ReadArchiveRecord(f, h, expect);
  if (!facts) return facts;
  // Every section's sum covers what the build wrote: a section's tail past the archive's offset
  // is the archive the editor appended (the zero bytes that a conversion puts in front of a
  // section lie inside the one before, and change no sum).
  for (size_t i = 0; i < kSections; ++i) {
    const Entry& e = h.entries[i];
    const uint64_t end = std::min<uint64_t>(uint64_t{e.offset} + e.length, std::max<uint64_t>(facts->dataEnd, e.offset));
    const std::span<const uint8_t> section = f.subspan(e.offset, end - e.offset);
    if (WordSum(section, h.order) != e.sum)
      return plat::Fail(Format("section %llu does not match its word sum: its bytes were changed", i + 1));
    // The later files' check code; a converted first-generation file has none.
    if (!first && CheckCode(section, h.order) != e.checkCode)
      return plat::Fail(Format("section %llu does not match its check code: its bytes were changed", i + 1));
  }
  // Section 3 opens with the flags word of the display it was built for: bit 7 always set, the
  // colour code in bits 2-3, and for the later files bit 6 for a little-endian panel.
  const Entry& images = h.entries[2];
  const size_t flagsAt = first ? 18 : 24;
  if (images.length < flagsAt + 2) return plat::Fail("its section of textures, texts and bitmaps has no head");
  const uint16_t flags = plat::LoadU16(f.data() + images.offset + flagsAt, h.order);
  facts->imageFlags = flags;
  if (!(flags & 0x80) || (!first && bool(flags & 0x40) != (h.kind == TransmissionKind::Yp6)))
    return plat::Fail("its display flags are not those of its panel kind");
  if (expect.colourBits != 0) {
    const unsigned want = expect.colourBits == 1 ? 1 : expect.colourBits == 4 ? 2 : expect.colourBits == 8 ? 3 : 0;
    const unsigned built = (flags >> 2) & 3;
    static const char* const kColours[] = {"an unknown number of", "2", "16", "256"};
    if (want != built)
      return plat::Fail(std::string("it was built for a display of ") + kColours[built] + " colours, not " +
                        kColours[want] + " (" + std::to_string(expect.colourBits) + " colour bits)");
  }
  return facts;
}

uint16_t TransmissionWordSum(std::span<const uint8_t> bytes, bool littleEndian) {
  return WordSum(bytes, littleEndian ? Endian::Little : Endian::Big);
}

uint16_t TransmissionCheckCode(std::span<const uint8_t> bytes, bool littleEndian) {
  return CheckCode(bytes, littleEndian ? Endian::Little : Endian::Big);
}

plat::Result<TransmissionFacts> CheckTransmissionFileAt(const std::string& path,
                                                        const TransmissionExpectation& expect) {
  plat::File file;
  if (!file.open(path, plat::OpenMode::Read, kTransmissionFileLimit)) return plat::Fail("it cannot be read: " + file.error());
  std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(file.lengthAtOpen(), 0)));
  size_t got = 0;
  if (!file.read(data.data(), data.size(), &got)) return plat::Fail("it cannot be read: " + file.error());
  data.resize(got);
  return CheckTransmissionFile(data, expect);
}

std::string TransmissionRefusalText(std::string_view shownName, std::string_view problem) {
  return "The transmission file " + std::string(shownName) + " is not sent: " + std::string(problem) +
         ".\nBuild the project again.";
}
