/*
 * Translates two-byte character codes between the panel layout and the Korean, Simplified Chinese
 * and Traditional Chinese code pages, using arithmetic and short range tables. The in-place entry
 * points turn a language into an index, take a converter from one shared table and hand it to a
 * common walk over the bytes. A language without a converter leaves the text as it is. Converters
 * take and return a two-byte code, so the text keeps its length.
 */
#include "model/dbcs_map.h"

#include "platform/base/codepage.h"

DbcsLanguage DbcsLanguageFromLangId(uint16_t langId) {
  uint16_t primary = langId & 0x3FF;
  uint16_t sub = langId >> 10;
  if (primary == 0x12) return DbcsLanguage::Korean;
  if (primary == 0x04 && sub == 2) return DbcsLanguage::SimplifiedChinese;
  if (primary == 0x04 && sub == 1) return DbcsLanguage::TraditionalChinese;
  return DbcsLanguage::None;
}

uint16_t SystemDefaultLangId() {
  switch (plat::CodePage()) {
    case 949: return 0x0412;
    case 936: return 0x0804;
    case 950: return 0x0404;
    case 932: return 0x0411;
    default: return 0x0409;
  }
}

// Code page 932 gives 0x0411, whose primary language 0x11 selects no converter, so on a Japanese
// system the result is None and MapDoubleByteText changes nothing.
DbcsLanguage SystemDbcsLanguage() { return DbcsLanguageFromLangId(SystemDefaultLangId()); }

namespace {

uint16_t U16(int v) { return static_cast<uint16_t>(v); }

// One run of the Korean tables: a panel range [base+o, end+o] maps by code + o + offset.
struct KoreanRange {
  uint16_t base, end;
  int offset;
};

}  // namespace

uint16_t PanelToKorean(uint16_t code) {
  if (code < 0xE040 || code > 0xFEFC) return code;
  if (code >= 0xF040 && code <= 0xF072) return U16(code - 0x4B9F);
  static const KoreanRange kHigh[] = {
      {0xF09F, 0xF0FC, -0x3FFE}, {0xF140, 0xF17E, -0x3F9F}, {0xF180, 0xF19E, -0x3FA0}};
  static const KoreanRange kLow[] = {
      {0xE09F, 0xE0FC, -0x3EFE}, {0xE140, 0xE17E, -0x3E9F}, {0xE180, 0xE19E, -0x3EA0}};
  bool high = code >= 0xF09F && code <= 0xFCFC;
  const KoreanRange* ranges = high ? kHigh : kLow;
  int steps = high ? 18 : 7;
  for (int k = 0; k <= steps; ++k) {
    // One panel lead byte carries two Korean rows, so the result must advance by 0x200 where the
    // panel range advances by 0x100; o counts once in the range and once more in the sum. 0xF19F
    // matches at k = 1 and gives 0xF19F + 0x100 - 0x3FFE = 0xB2A1.
    int o = k * 0x100;
    for (int r = 0; r < 3; ++r) {
      if (code >= ranges[r].base + o && code <= ranges[r].end + o)
        return U16(code + o + ranges[r].offset);
    }
  }
  return code;
}

uint16_t KoreanToPanel(uint16_t code) {
  if (code <= 0xA1A0 || code >= 0xC900) return code;
  // Has to come before the tables, whose low ranges also cover row 0xA4 and would turn 0xA4A1 into
  // 0xE240 instead of 0xF040.
  if (code >= 0xA4A1 && code <= 0xA4D3) return U16(code + 0x4B9F);
  static const KoreanRange kHigh[] = {
      {0xB0A1, 0xB0FE, 0x3FFE}, {0xB1A1, 0xB1DF, 0x3F9F}, {0xB1E0, 0xB1FE, 0x3FA0}};
  static const KoreanRange kLow[] = {
      {0xA1A1, 0xA1FE, 0x3EFE}, {0xA2A1, 0xA2DF, 0x3E9F}, {0xA2E0, 0xA2FE, 0x3EA0}};
  bool high = code >= 0xB0A1 && code <= 0xC8FE;
  const KoreanRange* ranges = high ? kHigh : kLow;
  int steps = high ? 18 : 7;
  for (int k = 0; k <= steps; ++k) {
    int o = k * 0x200;
    int s = k * 0x100;
    for (int r = 0; r < 3; ++r) {
      if (code >= ranges[r].base + o && code <= ranges[r].end + o)
        return U16(code - s + ranges[r].offset);
    }
  }
  return code;
}

uint16_t PanelToSimplifiedChinese(uint16_t code) {
  if (code < 0x8140) return code;
  // These ranges become 0xA1A1, the ideographic space. The test must run before the next line,
  // which moves 0x8840 to 0x889E into a range refused here.
  if ((code >= 0xA000 && code <= 0xDFFF) || (code >= 0x8540 && code <= 0x87FE)) return 0xA1A1;
  if (code >= 0x8840 && code <= 0x889E) code = U16(code - 0x300);
  int lead = code >> 8;
  int trail = code & 0xFF;
  if (lead >= 0xE0) lead -= 0x40;
  int high, low;
  // Trails up to 0x9E belong to the first of the two rows of a lead byte, those from 0x9F to the
  // second. The first row needs two constants because 0x7F is no trail. 0x8140 gives 0xA1A1 and
  // 0x819F gives 0xA2A1.
  if (trail >= 0x40 && trail <= 0x7E) {
    high = 2 * lead - 0x61;
    low = trail + 0x61;
  } else if (trail >= 0x80 && trail <= 0x9E) {
    high = 2 * lead - 0x61;
    low = trail + 0x60;
  } else if (trail >= 0x9F && trail <= 0xFC) {
    high = 2 * lead - 0x60;
    low = trail + 0x02;
  } else {
    return 0xA1A1;
  }
  return U16(((high & 0xFF) << 8) | (low & 0xFF));
}

uint16_t SimplifiedChineseToPanel(uint16_t code) {
  if (code < 0xA1A1) return code;
  int lead = code >> 8;
  int trail = code & 0xFF;
  if (trail <= 0xA0 || trail == 0xFF || lead > 0xF8 || (lead >= 0xAA && lead <= 0xAF))
    return 0x8140;
  // EUC to Shift_JIS of JIS X 0208.
  int j1 = lead - 0x80;
  int j2 = trail - 0x80;
  // From j1 = 0x5F the larger constant jumps over the lead bytes 0xA0 to 0xDF. 0xB0A1 has j1 =
  // 0x30, so its lead byte is 0x18 + 0x70 = 0x88.
  int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  int s2;
  if (j1 & 1)
    s2 = j2 + (j2 < 0x60 ? 0x1F : 0x20);
  else
    s2 = j2 + 0x7E;
  uint16_t result = U16(((s1 & 0xFF) << 8) | (s2 & 0xFF));
  // Row 0xA9 holds what the panel keeps in the first half of lead byte 0x88.
  if (lead == 0xA9) result = U16(result + 0x300);
  return result;
}

uint16_t PanelToTraditionalChinese(uint16_t code) {
  if (code < 0x8120 || (code >= 0x9FFD && code <= 0xE01F) || (code >= 0xFCFD && code <= 0xFF1F))
    return 0xA140;
  int lead = code >> 8;
  int t = code & 0xFF;
  if (t < 0x20 || t == 0x7F || t > 0xFC) return 0xA140;
  if (lead >= 0xE0) lead -= 0x40;
  // Numbers the panel cells from 0, with 220 to a lead byte: trails 0x20 to 0xFC without 0x7F.
  // 0x82DD becomes 221 + 220 - 32 - 1 = 408.
  int e = t + (lead - 0x81) * 220 - 32;
  if (t >= 0x80) e -= 1;
  e &= 0xFFFF;
  if (e >= 912) e -= 314;
  // From here e becomes a Big5 cell number with 157 cells to a row. Adding 63 skips the end of row
  // 0xA3, adding 408 skips 0xC6A1 to 0xC8FE, and the limit 5871 already includes the 63, so the
  // order matters. Cell 408 becomes 471 = 3 * 157, which is 0xA440.
  if (e > 407) e += 63;
  if (e > 5871) e += 408;
  int q = e / 157;
  int high;
  if (q <= 80) {
    high = 0xA1 + q;
  } else {
    // Skips the five rows 0xF2 to 0xF6 without changing the remainder: row 81 becomes 86, and 86 -
    // 95 = -9 is masked to 0xF7.
    e += 785;
    high = e / 157 - 95;
  }
  int r = e % 157;
  int low = r < 63 ? 0x40 + r : 0xA1 + (r - 63);
  return U16(((high & 0xFF) << 8) | (low & 0xFF));
}

uint16_t TraditionalChineseToPanel(uint16_t code) {
  if (code < 0xA140 || code > 0xFA7E) return code;
  if (code >= 0xC6A1 && code <= 0xC8FE) return 0x8120;
  int lead = code >> 8;
  int trail = code & 0xFF;
  if (trail < 0x40 || (trail >= 0x80 && trail <= 0xA0) || trail == 0xFF) return 0x8120;
  if (lead == 0xA3 && trail > 0xBF) return 0x8120;
  // The constants make 0xA140 cell 0 and 0xA1A1 cell 63. The subtractions below take out the gaps
  // that PanelToTraditionalChinese puts in; 1193 is 408 + 785.
  int b = trail + lead * 157 - (trail > 0x7E ? 0x631F : 0x62FD);
  if (lead > 0xA3) b -= 63;
  if (lead >= 0xC9 && lead <= 0xF1) b -= 408;
  if (lead >= 0xF2 && lead <= 0xF6) return 0x8120;
  if (lead >= 0xF7) b -= 1193;
  if (b > 911) b += 314;
  int row = b / 220;
  int outLead = row < 31 ? row + 0x81 : row + 0xC1;
  if (outLead > 0xFC) return 0x8120;
  int m = b % 220;
  int outTrail = m + 0x20 + (m > 94 ? 1 : 0);
  return U16(((outLead & 0xFF) << 8) | (outTrail & 0xFF));
}

namespace {

using Converter = uint16_t (*)(uint16_t);

// The six converters: panel-to-local Korean, Simplified, Traditional; then local-to-panel.
const Converter kConverters[6] = {PanelToKorean,  PanelToSimplifiedChinese,
                                  PanelToTraditionalChinese, KoreanToPanel,
                                  SimplifiedChineseToPanel,  TraditionalChineseToPanel};

// The index also selects the entry of kCodePages, and adding 3 selects the opposite direction, so
// the three orders must change together.
int ConverterIndex(DbcsLanguage language) {
  switch (language) {
    case DbcsLanguage::Korean: return 0;
    case DbcsLanguage::SimplifiedChinese: return 1;
    case DbcsLanguage::TraditionalChinese: return 2;
    default: return -1;
  }
}

// Converts every pair whose first byte passes isLead; a lead byte in the last place stays.
template <typename LeadTest>
void Walk(Converter convert, char* text, size_t length, LeadTest isLead) {
  auto* p = reinterpret_cast<unsigned char*>(text);
  size_t i = 0;
  while (i < length) {
    if (!isLead(p[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= length) break;
    uint16_t out = convert(U16((p[i] << 8) | p[i + 1]));
    p[i] = uint8_t(out >> 8);
    p[i + 1] = uint8_t(out);
    // Steps over the trail byte as well, since it may itself pass the lead test.
    i += 2;
  }
}

}  // namespace

void MapPanelToLocal(DbcsLanguage language, char* text, size_t length) {
  int index = ConverterIndex(language);
  if (index < 0 || !text) return;
  Walk(kConverters[index], text, length, [](unsigned char c) { return c > 0x80; });
}

void MapLocalToPanel(DbcsLanguage language, char* text, size_t length) {
  int index = ConverterIndex(language);
  if (index < 0 || !text) return;
  static const int kCodePages[3] = {949, 936, 950};
  int codePage = kCodePages[index];
  Walk(kConverters[index + 3], text, length,
       [codePage](unsigned char c) { return plat::IsLeadByteIn(codePage, c); });
}

void MapDoubleByteText(char* text, size_t length) {
  MapPanelToLocal(SystemDbcsLanguage(), text, length);
}

