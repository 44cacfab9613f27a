// Text in fixed cells: glyphs from FreeType without anti-aliasing, fonts found through
// fontconfig (a fixed-pitch face for single-byte characters, the Japanese gothic face for
// double-byte ones), code-page bytes turned into characters through iconv.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/base/codepage.h"
#include "platform/gdi/raster.h"

namespace plat {

namespace {
// A toolkit in the same process shares fontconfig and may still hold its caches at exit, when
// finalising it would abort.
bool g_keepFontConfig = false;
}  // namespace

void KeepFontConfigAtExit() { g_keepFontConfig = true; }

namespace {

// A cell-sized one-bit picture of a glyph: 1 where the glyph sets a pixel.
struct CellMask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
};

class FontLibrary {
 public:
  static FontLibrary& Get() {
    static FontLibrary lib;
    return lib;
  }

  // The cell picture of a character (a Unicode code point) in a cell of w x h pixels.
  CellMask Render(const std::string& faceName, bool fullWidth, uint32_t cp, int w, int h, bool bold) {
    std::lock_guard<std::mutex> lock(mu_);
    auto key = std::make_tuple(faceName, fullWidth, cp, w, h, bold);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    CellMask m{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0)};
    FT_Face primary = FaceFor(faceName), japanese = JapaneseFace();
    FT_Face order[2] = {fullWidth ? japanese : primary, fullWidth ? primary : japanese};
    for (FT_Face f : order) {
      if (f && RenderInto(f, cp, m)) break;
    }
    if (bold) {
      for (int y = 0; y < h; ++y)
        for (int x = w - 1; x > 0; --x) m.on[static_cast<size_t>(y) * w + x] |= m.on[static_cast<size_t>(y) * w + x - 1];
    }
    if (cache_.size() > 20000) cache_.clear();
    cache_.emplace(key, m);
    return m;
  }

  // The Unicode code point of one character's bytes in a code page; 0 when it has none.
  uint32_t Decode(int codePage, const char* bytes, size_t n) {
    std::lock_guard<std::mutex> lock(mu_);
    if (n == 1 && static_cast<uint8_t>(bytes[0]) < 0x80) return static_cast<uint8_t>(bytes[0]);
    auto it = converters_.find(codePage);
    if (it == converters_.end()) it = converters_.emplace(codePage, iconv_open("UTF-32LE", ("CP" + std::to_string(codePage)).c_str())).first;
    iconv_t cd = it->second;
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol > sizeof out - 4) return 0;
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
  }

 private:
  FontLibrary() {
    FT_Init_FreeType(&lib_);
    FcInit();
  }
  ~FontLibrary() {
    for (auto& [k, f] : faces_)
      if (f) FT_Done_Face(f);
    for (auto& [k, cd] : converters_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    if (lib_) FT_Done_FreeType(lib_);
    if (!g_keepFontConfig) FcFini();
  }

  // Opens the file fontconfig matches for a family (and, when asked, a language); `wantMono`
  // refuses faces that are not fixed-pitch.
  FT_Face Match(const std::string& family, const char* lang, bool wantMono) {
    FcPattern* pat = FcPatternCreate();
    if (!pat) return nullptr;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (wantMono) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    if (lang) {
      FcLangSet* ls = FcLangSetCreate();
      FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(lang));
      FcPatternAddLangSet(pat, FC_LANG, ls);
      FcLangSetDestroy(ls);
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* found = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!found) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(found, FC_FILE, 0, &file);
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (file) {
      std::string key = std::string(reinterpret_cast<char*>(file)) + "#" + std::to_string(index);
      auto it = faces_.find(key);
      if (it != faces_.end()) {
        face = it->second;
      } else {
        if (FT_New_Face(lib_, reinterpret_cast<char*>(file), index, &face) != 0) face = nullptr;
        faces_[key] = face;
      }
    }
    FcPatternDestroy(found);
    // The match echoes the requested spacing, so the face itself is asked.
    if (face && wantMono && !FT_IS_FIXED_WIDTH(face)) return nullptr;
    return face;
  }

  // The fixed-pitch face of a face name (bytes of the configured code page): the named face when
  // it is installed and fixed-pitch, else the system's monospace face. Windows bitmap faces such
  // as "Fixedsys" end there.
  FT_Face FaceFor(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    FT_Face f = nullptr;
    if (!name.empty()) f = Match(ToUtf8(name), nullptr, true);
    if (!f) f = Match("monospace", nullptr, false);
    byName_[name] = f;
    return f;
  }

  FT_Face JapaneseFace() {
    if (!japaneseTried_) {
      japanese_ = Match("IPAGothic", "ja", false);
      japaneseTried_ = true;
    }
    return japanese_;
  }

  bool RenderInto(FT_Face face, uint32_t cp, CellMask& m) {
    FT_UInt gi = FT_Get_Char_Index(face, cp);
    if (gi == 0) return false;
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE) != 0) return false;
    long upem = face->units_per_EM, asc = face->ascender, desc = face->descender;
    long adv = face->glyph->metrics.horiAdvance;
    if (upem <= 0 || asc - desc <= 0 || adv <= 0) return false;
    FT_UInt ppemY = static_cast<FT_UInt>(std::max(1L, (m.h * upem + (asc - desc) / 2) / (asc - desc)));
    FT_UInt ppemX = static_cast<FT_UInt>(std::max(1L, (m.w * upem + adv / 2) / adv));
    if (FT_Set_Pixel_Sizes(face, ppemX, ppemY) != 0) return false;
    if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    int baseline = static_cast<int>((asc * static_cast<long>(ppemY) + upem / 2) / upem);
    int advPx = static_cast<int>(face->glyph->advance.x >> 6);
    int ox = (m.w - advPx) / 2 + face->glyph->bitmap_left;
    int oy = baseline - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (unsigned c = 0; c < bm.width; ++c) {
        bool set = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] & (0x80 >> (c & 7))) != 0 : row[c] >= 128;
        int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
        if (set && x >= 0 && y >= 0 && x < m.w && y < m.h) m.on[static_cast<size_t>(y) * m.w + x] = 1;
      }
    }
    return true;
  }

  std::mutex mu_;
  FT_Library lib_ = nullptr;
  std::map<std::string, FT_Face> faces_;
  std::map<std::string, FT_Face> byName_;
  FT_Face japanese_ = nullptr;
  bool japaneseTried_ = false;
  std::map<int, iconv_t> converters_;
  std::map<std::tuple<std::string, bool, uint32_t, int, int, bool>, CellMask> cache_;
};

int CellWidth(const Font& f) { return f.width != 0 ? std::abs(f.width) : std::max(1, std::abs(f.height) / 2); }

// Quarter turns counter-clockwise of an escapement in tenths of a degree.
int QuarterTurns(int escapement) { return (((escapement % 3600) + 3600) % 3600 + 450) / 900 % 4; }

}  // namespace

Point Dc::GetTextExtent(std::string_view bytes) const {
  const int page = st_.codePage ? st_.codePage : CodePage();
  int cells = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (IsLeadByteIn(page, static_cast<uint8_t>(bytes[i])) && i + 1 < bytes.size()) {
      cells += 2;
      ++i;
    } else {
      cells += 1;
    }
  }
  return {cells * CellWidth(st_.font), std::abs(st_.font.height)};
}

bool Dc::TextOut(int x, int y, std::string_view bytes) {
  Raster ras(*this);
  if (!ras.ok()) return true;
  const Font& f = st_.font;
  const int cw = CellWidth(f), ch = std::abs(f.height);
  const int q = QuarterTurns(f.escapement);
  const ColorRef fg = ResolveColor(st_.textColor), bg = ResolveColor(st_.bkColor);
  const bool opaque = st_.bkMode == BkMode::Opaque;
  const bool bold = f.weight >= 700;
  const int page = st_.codePage ? st_.codePage : CodePage();
  Point pos{x, y};
  for (size_t i = 0; i < bytes.size(); ++i) {
    size_t n = 1;
    if (IsLeadByteIn(page, static_cast<uint8_t>(bytes[i])) && i + 1 < bytes.size()) n = 2;
    const int lw = cw * static_cast<int>(n);
    Point ref = LpToDp(pos);
    const int dw = ScaleX(lw), dh = ScaleY(ch);
    if (dw > 0 && dh > 0) {
      uint32_t cp = FontLibrary::Get().Decode(page, bytes.data() + i, n);
      CellMask m;
      if (cp > 0x20) m = FontLibrary::Get().Render(f.face, n == 2, cp, dw, dh, bold);
      // The cell in device pixels, turned with the text.
      switch (q) {
        case 0: ras.Touch(Rect{ref.x, ref.y, ref.x + dw, ref.y + dh}); break;
        case 1: ras.Touch(Rect{ref.x, ref.y - dw, ref.x + dh, ref.y}); break;
        case 2: ras.Touch(Rect{ref.x - dw, ref.y - dh, ref.x, ref.y}); break;
        default: ras.Touch(Rect{ref.x - dh, ref.y, ref.x, ref.y + dw}); break;
      }
      for (int v = 0; v < dh; ++v)
        for (int u = 0; u < dw; ++u) {
          bool on = !m.on.empty() && m.on[static_cast<size_t>(v) * dw + u];
          if (!on && !opaque) continue;
          int px = ref.x, py = ref.y;
          switch (q) {
            case 0: px += u; py += v; break;
            case 1: px += v; py -= u + 1; break;
            case 2: px -= u + 1; py -= v + 1; break;
            default: px -= v + 1; py += u; break;
          }
          if (ras.Visible(px, py)) surface_->Row(py)[px] = on ? fg : bg;
        }
    }
    switch (q) {
      case 0: pos.x += lw; break;
      case 1: pos.y -= lw; break;
      case 2: pos.x -= lw; break;
      default: pos.y += lw; break;
    }
    i += n - 1;
  }
  return true;
}

}  // namespace plat
