/*
 * Records each page as a cairo drawing in points and replays the pages into PDF only when the
 * document ends, so nothing reaches the output before EndDoc. Text and bitmaps go through cr_,
 * which is set only while a page is open. Positions come in the units of the map mode with y
 * growing upwards, hence the negated y when drawing. The font tables hold faces measured once and
 * keep them over documents. With a whole-run file, Finish has to follow the last document, because
 * only there is the file committed.
 */
#include "listprint/cairo_device.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "listprint/cups_printer.h"
#include "platform/base/path.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/replace_file.h"

namespace lumisto {

namespace {

constexpr double kPointsPerTwip = 1.0 / 20;
constexpr double kPointsPerHundredth = 0.72;
// The device's own font, used for the date line of a bitmap page: a 12-point fixed-pitch face.
constexpr double kDefaultFontPt = 12;
constexpr double kMetricSize = 1000;  // size at which a face's metrics are measured
constexpr int kMaxOpenTypeWeight = 1000;  // the heaviest weight a font record may ask for

// One face of a font file, with its metrics at kMetricSize points.
struct Face {
  // The struct frees nothing itself: ~Fonts releases face and pattern of the stored copy, so a
  // plain copy into the map hands them over.
  cairo_font_face_t* face = nullptr;
  FcPattern* pattern = nullptr;
  FcCharSet* charset = nullptr;  // owned by pattern
  // Divided by kMetricSize, so these are fractions of the em: an advance of 0.6 makes a 7.2-point
  // cell at 12 points.
  double ascent = 0, descent = 0, height = 0, advance = 0;
};

cairo_font_options_t* PrintFontOptions() {
  cairo_font_options_t* o = cairo_font_options_create();
  // Hinted metrics would round advances to whole device units; without them the values measured at
  // 1000 points scale evenly to any size. The caller destroys the options.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  return o;
}

// The best font file for the pattern, after the configuration's substitutions.
FcPattern* Match(FcPattern* p) {
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  return m;
}

bool IsFixedPitch(FcPattern* m) {
  // A face without a spacing entry counts as proportional. The constants rise from proportional
  // over dual and mono to charcell, so one comparison accepts the last three.
  int spacing = FC_PROPORTIONAL;
  // Dual-width faces (double-byte characters two cells wide) count as fixed pitch too.
  return FcPatternGetInteger(m, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL;
}

FcPattern* MonoPattern(const std::string& family, int weight, bool italic) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_SPACING, FC_MONO);
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, kMaxOpenTypeWeight)));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  return p;
}

}  // namespace

struct CairoPrintDevice::Page {
  cairo_surface_t* recording = nullptr;
  double width = 0, height = 0;  // points
};

// The pointers in fallback, bySpec and primary lead into faces. They stay valid because a std::map
// doesn't move its entries and none is erased before the destructor.
struct CairoPrintDevice::Fonts {
  std::map<std::string, Face> faces;  // by file and index
  std::map<uint32_t, Face*> fallback;  // face for a character the chosen face lacks
  std::map<std::string, Face*> bySpec;  // FixedPitch answers
  // The selection.
  Face* primary = nullptr;
  double em = kDefaultFontPt;  // points
  double xScale = 1;

  ~Fonts() {
    for (auto& [key, f] : faces) {
      cairo_font_face_destroy(f.face);
      FcPatternDestroy(f.pattern);
    }
  }

  // The face of a matched pattern (taken over), measured once.
  Face* FaceOf(FcPattern* m) {
    if (!m) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(m, FC_FILE, 0, &file);
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    std::string key = std::string(file ? reinterpret_cast<const char*>(file) : "") + "#" + std::to_string(index);
    // Weight and slant may be synthesised for the same file; keep them apart.
    int weight = 0, slant = 0;
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    key += "#" + std::to_string(weight) + "#" + std::to_string(slant);
    auto it = faces.find(key);
    if (it != faces.end()) {
      FcPatternDestroy(m);
      return &it->second;
    }
    Face f;
    f.pattern = m;
    f.face = cairo_ft_font_face_create_for_pattern(m);
    if (cairo_font_face_status(f.face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(f.face);
      FcPatternDestroy(m);
      return nullptr;
    }
    // The set belongs to the pattern. It stays null when the pattern has none, and ForChar then
    // looks for no other face.
    FcPatternGetCharSet(m, FC_CHARSET, 0, &f.charset);
    cairo_matrix_t size, ctm;
    cairo_matrix_init_scale(&size, kMetricSize, kMetricSize);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* o = PrintFontOptions();
    cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &size, &ctm, o);
    cairo_font_options_destroy(o);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf, &fe);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(sf, "0", &te);
    cairo_scaled_font_destroy(sf);
    f.ascent = fe.ascent / kMetricSize;
    f.descent = fe.descent / kMetricSize;
    f.height = fe.height / kMetricSize;
    f.advance = te.x_advance / kMetricSize;
    // SelectFont and TextOut divide by these values, so a face without a usable height or width is
    // turned away here.
    if (f.ascent + f.descent <= 0 || f.advance <= 0) {
      cairo_font_face_destroy(f.face);
      FcPatternDestroy(m);
      return nullptr;
    }
    return &faces.emplace(key, f).first->second;
  }

  // A fixed-pitch face for the family; the system's fixed-pitch face when the family is not one.
  Face* FixedPitch(const std::string& family, int weight, bool italic) {
    const std::string spec = family + "#" + std::to_string(weight) + (italic ? "#i" : "#r");
    auto known = bySpec.find(spec);
    if (known != bySpec.end()) return known->second;
    FcPattern* m = Match(MonoPattern(family, weight, italic));
    // fontconfig names its nearest font even for an unknown family, so the spacing of the answer
    // decides, not the name asked for.
    if (m && !IsFixedPitch(m)) {
      FcPatternDestroy(m);
      m = Match(MonoPattern("monospace", weight, italic));
    }
    // A null is remembered as well, so a failed request isn't searched for again.
    return bySpec[spec] = FaceOf(m);
  }

  // The face for a character: the chosen one when it has it, else the fixed-pitch face that does.
  Face* ForChar(uint32_t cp) {
    if (!primary || !primary->charset || FcCharSetHasChar(primary->charset, cp)) return primary;
    auto it = fallback.find(cp);
    if (it != fallback.end()) return it->second;
    FcPattern* p = MonoPattern("monospace", 400, false);
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(p, FC_CHARSET, cs);
    FcCharSetDestroy(cs);
    Face* f = FaceOf(Match(p));
    // The character set only weighs in the match, so the font found may still lack the character;
    // the chosen face then stands in.
    if (!f || !f->charset || !FcCharSetHasChar(f->charset, cp)) f = primary;
    fallback[cp] = f;
    return f;
  }
};

CairoPrintDevice::CairoPrintDevice(Destination destination, PaperSize paper)
    : dest_(std::move(destination)), paper_(paper), fonts_(std::make_unique<Fonts>()) {}

CairoPrintDevice::~CairoPrintDevice() {
  DropPages();
  // Destroying an unfinished surface still writes through runFile_, which lives until the members
  // are destroyed after this body. Without Finish the file isn't committed.
  if (runSurface_) cairo_surface_destroy(runSurface_);
}

double CairoPrintDevice::PointsPerUnit() const {
  return mode_ == MapMode::Twips ? kPointsPerTwip : kPointsPerHundredth;
}
double CairoPrintDevice::PaperWidthPt() const {
  return orientation_ == Orientation::Portrait ? paper_.width : paper_.height;
}
double CairoPrintDevice::PaperHeightPt() const {
  return orientation_ == Orientation::Portrait ? paper_.height : paper_.width;
}
double CairoPrintDevice::MarginPt() const {
  // A PDF file has no printer to say what it cannot reach: a printer's usual quarter inch is left
  // along every edge. A CUPS printer takes the whole sheet, as its driver places it.
  return dest_.kind == OutputKind::Printer ? 0 : kPdfMarginPt;
}
double CairoPrintDevice::PageWidthPt() const { return PaperWidthPt() - 2 * MarginPt(); }
double CairoPrintDevice::PageHeightPt() const { return PaperHeightPt() - 2 * MarginPt(); }
// In the current map mode's units: A4 upright as PDF leaves 595.2756 - 36 = 559.2756 points, which
// is 11186 twips or 777 hundredths of an inch.
int CairoPrintDevice::PageWidth() const { return static_cast<int>(std::lround(PageWidthPt() / PointsPerUnit())); }
int CairoPrintDevice::PageHeight() const { return static_cast<int>(std::lround(PageHeightPt() / PointsPerUnit())); }

void CairoPrintDevice::DropPages() {
  if (cr_) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  for (Page& p : pages_) cairo_surface_destroy(p.recording);
  pages_.clear();
  pageOpen_ = false;
}

bool CairoPrintDevice::StartDoc(const std::string& name, const std::string& fileName, Orientation orientation) {
  // A document still open is given up without output. The map mode and the selected font carry
  // over from the one before.
  if (inDoc_) AbortDoc();
  error_.clear();
  inDoc_ = true;
  docName_ = name;
  fileName_ = fileName;
  orientation_ = orientation;
  return true;
}

void CairoPrintDevice::AbortDoc() {
  DropPages();
  inDoc_ = false;
}

bool CairoPrintDevice::StartPage() {
  if (!inDoc_) return false;
  if (pageOpen_ && !EndPage()) return false;
  Page p;
  p.width = PaperWidthPt();
  p.height = PaperHeightPt();
  cairo_rectangle_t extents{0, 0, p.width, p.height};
  p.recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  cr_ = cairo_create(p.recording);
  // cairo_create gives back a context in an error state rather than null, also for a failed
  // surface, so this one check covers both calls.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_destroy(p.recording);
    error_ = "no memory for a page";
    return false;
  }
  cairo_font_options_t* o = PrintFontOptions();
  cairo_set_font_options(cr_, o);
  cairo_font_options_destroy(o);
  // (0, 0) is the top left of the printable area.
  cairo_translate(cr_, MarginPt(), MarginPt());
  pages_.push_back(p);
  pageOpen_ = true;
  return true;
}

bool CairoPrintDevice::EndPage() {
  if (!pageOpen_) return false;
  // A cairo context keeps its first error and ignores later drawing, so one look at the end covers
  // the whole page. It must come before the context is destroyed.
  const bool ok = cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
  if (!ok) error_ = cairo_status_to_string(cairo_status(cr_));
  cairo_destroy(cr_);
  cr_ = nullptr;
  pageOpen_ = false;
  return ok;
}

bool CairoPrintDevice::SelectFont(const FontSpec& font) {
  Face* f = fonts_->FixedPitch(font.faceName, font.weight, font.italic);
  if (!f) return false;
  // The size is stored in points, so a later change of map mode doesn't alter the selected font.
  const double unit = PointsPerUnit();
  double em;
  if (font.height > 0) {
    // With 240 twips, or 12 points, and ascent plus descent of 1.2, the em is 10 points; a height
    // of -240 makes the em itself 12.
    em = font.height * unit / (f->ascent + f->descent);  // the cell height
  } else if (font.height < 0) {
    em = -font.height * unit;  // the character height
  } else {
    em = kDefaultFontPt;
  }
  fonts_->primary = f;
  fonts_->em = em;
  // A width of 120 twips is 6 points; against a natural advance of 0.6 * 12 = 7.2 points the scale
  // is 0.83.
  fonts_->xScale = font.width > 0 ? font.width * unit / (f->advance * em) : 1;
  return true;
}

void CairoPrintDevice::SelectDefaultFont() {
  fonts_->primary = fonts_->FixedPitch("monospace", 400, false);
  fonts_->em = kDefaultFontPt;
  fonts_->xScale = 1;
}

TextMetrics CairoPrintDevice::GetTextMetrics() {
  if (!fonts_->primary) SelectDefaultFont();
  TextMetrics tm;
  const Face* f = fonts_->primary;
  if (!f) return tm;
  const double unit = PointsPerUnit();
  const double em = fonts_->em;
  // An ascent of 0.9 and a descent of 0.3 at a 10-point em make 12 points, reported as 240 twips.
  tm.height = std::max(1, static_cast<int>(std::lround((f->ascent + f->descent) * em / unit)));
  tm.ascent = static_cast<int>(std::lround(f->ascent * em / unit));
  tm.externalLeading = std::max(0, static_cast<int>(std::lround((f->height - f->ascent - f->descent) * em / unit)));
  return tm;
}

namespace {
// The code point of a UTF-8 sequence starting at s[i], and its length.
uint32_t DecodeUtf8(const std::string& s, size_t i, size_t* len) {
  const auto b = static_cast<uint8_t>(s[i]);
  int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the string is read as one byte, so the loop below stays
  // inside it.
  if (i + n > s.size()) n = 1;
  // The mask keeps the lead byte's payload: for E3 81 82 it is 0x0F, leaving 3, and the two steps
  // give 0xC1 and then 0x3042.
  uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
  for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  *len = static_cast<size_t>(n);
  return cp;
}
}  // namespace

void CairoPrintDevice::TextOut(int x, int y, std::string_view text) {
  if (!cr_) return;
  if (!fonts_->primary) SelectDefaultFont();
  Face* primary = fonts_->primary;
  if (!primary) return;
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  const double unit = PointsPerUnit();
  const double em = fonts_->em;
  const double cell = primary->advance * em * fonts_->xScale;
  // y names the top of the cell: -1440 twips lies 72 points down, and an ascent of 0.9 at 12
  // points puts the baseline at 82.8.
  const double baseline = -y * unit + primary->ascent * em;
  const double x0 = x * unit;

  // Characters in runs of one face; each stands in its cells, a double-byte character in two.
  struct Run {
    Face* face = nullptr;
    std::string utf8;
    std::vector<double> xs;  // x of each character
  };
  std::vector<Run> runs;
  size_t cells = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = plat::CharLength(text, i);
    // Plain ASCII needs no conversion, which is most of every listing.
    const std::string u = n == 1 && static_cast<uint8_t>(text[i]) < 0x80 ? std::string(1, text[i])
                                                                         : plat::ToUtf8(text.substr(i, n));
    // One source character may convert to several code points; they share its cell, since cells
    // moves on only after the loop.
    for (size_t k = 0; k < u.size();) {
      size_t len = 1;
      const uint32_t cp = DecodeUtf8(u, k, &len);
      Face* f = fonts_->ForChar(cp);
      if (runs.empty() || runs.back().face != f) runs.push_back(Run{f, {}, {}});
      runs.back().utf8.append(u, k, len);
      runs.back().xs.push_back(x0 + static_cast<double>(cells) * cell);
      k += len;
    }
    // Cells are counted in bytes of the source text: "A", a double-byte character and "B" start at
    // cells 0, 1 and 3.
    cells += n;
    i += n;
  }

  cairo_set_source_rgb(cr_, 0, 0, 0);
  for (const Run& r : runs) {
    if (!r.face) continue;
    cairo_set_font_face(cr_, r.face->face);
    // Every face is fitted to the cells: a double-byte character of another face fills two.
    cairo_matrix_t m;
    // For a fallback face whose "0" is half an em wide, a 7.2-point cell gives a scale of 14.4, so
    // a full-em character covers exactly two cells.
    cairo_matrix_init_scale(&m, cell / r.face->advance, em);
    cairo_set_font_matrix(cr_, &m);
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr_);
    cairo_glyph_t* glyphs = nullptr;
    int numGlyphs = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int numClusters = 0;
    cairo_text_cluster_flags_t flags{};
    if (cairo_scaled_font_text_to_glyphs(sf, 0, baseline, r.utf8.data(), static_cast<int>(r.utf8.size()), &glyphs,
                                         &numGlyphs, &clusters, &numClusters, &flags) != CAIRO_STATUS_SUCCESS)
      continue;
    // Each cluster is one character: its glyphs move to the character's cell.
    int g = 0;
    for (int c = 0; c < numClusters && static_cast<size_t>(c) < r.xs.size(); ++c) {
      // The shift comes from the cluster's first glyph and applies to all its glyphs, which keeps
      // their distances: a glyph cairo set at 7.2 for a cell at 14.4 moves by 7.2.
      const int first = g;
      const double shift = r.xs[static_cast<size_t>(c)] - (first < numGlyphs ? glyphs[first].x : 0);
      for (int k = 0; k < clusters[c].num_glyphs && g < numGlyphs; ++k, ++g) glyphs[g].x += shift;
    }
    cairo_show_text_glyphs(cr_, r.utf8.data(), static_cast<int>(r.utf8.size()), glyphs, numGlyphs, clusters,
                           numClusters, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }
}

void CairoPrintDevice::StretchBitmap(int x, int y, int w, int h, const plat::Surface& bitmap, bool invert) {
  if (!cr_ || bitmap.empty() || w <= 0 || h <= 0) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height());
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    error_ = "no memory for the bitmap";
    return;
  }
  // cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards;
  // otherwise it may draw stale content.
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int row = 0; row < bitmap.height(); ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
    const plat::ColorRef* in = bitmap.Row(row);
    for (int col = 0; col < bitmap.width(); ++col) {
      // ColorRef has red in the low byte, cairo's RGB24 in bits 16 to 23: pure red 0x0000FF
      // becomes 0xFF0000.
      uint32_t r = in[col] & 0xFF, g = (in[col] >> 8) & 0xFF, b = (in[col] >> 16) & 0xFF;
      if (invert) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
      }
      out[col] = (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(img);

  const double unit = PointsPerUnit();
  cairo_save(cr_);
  cairo_translate(cr_, x * unit, -y * unit);
  // One unit is now one bitmap pixel: 640 pixels over 9600 twips, or 480 points, are 0.75 point
  // each.
  cairo_scale(cr_, w * unit / bitmap.width(), h * unit / bitmap.height());
  cairo_set_source_surface(cr_, img, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source. Nearest keeps pixel
  // edges sharp when the picture is enlarged.
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, 0, 0, bitmap.width(), bitmap.height());
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(img);
}

bool CairoPrintDevice::PaintPages(cairo_surface_t* pdf) const {
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) return false;
  for (const Page& p : pages_) {
    // The size has to be set before anything is drawn on the page; it lets upright and landscape
    // documents share one file.
    cairo_pdf_surface_set_size(pdf, p.width, p.height);
    cairo_t* cr = cairo_create(pdf);
    cairo_set_source_surface(cr, p.recording, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) return false;
  }
  return cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
}

namespace {

std::string SafeFileName(const std::string& name) {
  std::string out;
  // "A/B" becomes "A_B", since a slash or a zero byte cannot stand in a file name.
  for (char c : name) out += (c == '/' || c == '\0') ? '_' : c;
  if (out.empty() || out == "." || out == "..") out = "document";
  return out;
}
}  // namespace

namespace {

// cairo's output of a PDF surface, into a file that takes its name only when it is complete.
cairo_status_t WritePending(void* file, const unsigned char* data, unsigned int length) {
  return static_cast<plat::PendingFile*>(file)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The surface keeps the address of file and writes to it until it is finished, so file must
// outlive it and not move.
cairo_surface_t* PdfInto(plat::PendingFile& file, double width, double height) {
  return cairo_pdf_surface_create_for_stream(WritePending, &file, width, height);
}

}  // namespace

bool CairoPrintDevice::WritePdf(const std::string& path, std::string* error) {
  plat::PendingFile file;
  if (auto made = file.begin(plat::StoredPath(path)); !made) {
    *error = "cannot write " + made.error();
    return false;
  }
  // pages_ must not be empty here. The size is only a start, as PaintPages sets each page's own.
  cairo_surface_t* pdf = PdfInto(file, pages_.front().width, pages_.front().height);
  bool ok = PaintPages(pdf);
  // Finishing writes the end of the PDF, so the status is read once more after it and the commit
  // waits for both.
  cairo_surface_finish(pdf);
  if (ok && cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) ok = false;
  if (!ok) *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(cairo_surface_status(pdf));
  cairo_surface_destroy(pdf);
  if (!ok) return false;
  if (auto put = file.commit(); !put) {
    *error = "cannot write " + put.error();
    return false;
  }
  return true;
}

bool CairoPrintDevice::EndDoc() {
  if (!inDoc_) return false;
  if (pageOpen_ && !EndPage()) {
    AbortDoc();
    return false;
  }
  inDoc_ = false;
  if (pages_.empty()) return true;  // nothing was printed, nothing to hand on
  bool ok = true;
  switch (dest_.kind) {
    case OutputKind::PdfFile: {
      // The first document with pages opens the run's file, and later ones add their pages to the
      // same surface until Finish closes it.
      if (!runSurface_) {
        runFile_ = std::make_unique<plat::PendingFile>();
        if (auto made = runFile_->begin(plat::StoredPath(dest_.target)); !made) {
          ok = false;
          error_ = "cannot write " + made.error();
          runFile_.reset();
          break;
        }
        runSurface_ = PdfInto(*runFile_, pages_.front().width, pages_.front().height);
      }
      ok = PaintPages(runSurface_);
      if (!ok) error_ = std::string("cannot write ") + dest_.target + ": " +
                        cairo_status_to_string(cairo_surface_status(runSurface_));
      break;
    }
    case OutputKind::PdfFolder: {
      // Named after the printed file with its extension ("DAY.TXT.pdf", "DAY.BMP.pdf"): a project's
      // listing and its global screen's picture share the project's name.
      std::string base = SafeFileName(fileName_.empty() ? docName_ : fileName_);
      std::string folder = dest_.target;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      // A name this printer wrote before is taken again once its file has gone (the user emptied
      // the folder): only a file still there is kept from being overwritten.
      std::string name = base;
      // Printing DAY.TXT twice gives DAY.TXT.pdf and DAY.TXT-2.pdf. A file that was there before
      // the run doesn't count, since its name isn't in usedNames_.
      for (int n = 2; usedNames_.count(name) && plat::PathExists(plat::StoredPath(folder + name + ".pdf")); ++n)
        name = base + "-" + std::to_string(n);
      const std::string path = folder + name + ".pdf";
      ok = WritePdf(path, &error_);
      if (ok) {
        usedNames_.insert(name);
        delivered_.push_back(path);
      }
      break;
    }
    case OutputKind::Printer: {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumisto-XXXXXX.pdf";
      std::vector<char> buf(pattern.begin(), pattern.end());
      buf.push_back('\0');
      // mkstemps fills in the X's in place, hence the writable buffer; 4 is the length of ".pdf".
      // It creates the file, which reserves the name for WritePdf.
      const int fd = mkstemps(buf.data(), 4);
      if (fd < 0) {
        ok = false;
        error_ = "cannot make a temporary file";
        break;
      }
      close(fd);
      const std::string temp = buf.data();
      ok = WritePdf(temp, &error_);
      if (ok) {
        auto job = SubmitPdf(dest_.target, temp, docName_);
        if (job) {
          delivered_.push_back(dest_.target + " job " + std::to_string(*job));
        } else {
          ok = false;
          error_ = dest_.target + ": " + job.error();
        }
      }
      // cupsPrintFile has sent the content by the time it returns, so the file can go whether or
      // not the job was accepted.
      plat::RemoveFile(temp);
      break;
    }
  }
  if (ok) pagesWritten_ += static_cast<int>(pages_.size());
  DropPages();
  return ok;
}

std::vector<std::string> FixedPitchFaces() {
  FcPattern* p = FcPatternCreate();
  // The empty pattern lists all fonts, with only these two properties fetched. The styles of a
  // family repeat its name, which the set reduces to one.
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
  FcFontSet* fs = FcFontList(nullptr, p, os);
  std::set<std::string> names;
  for (int i = 0; fs && i < fs->nfont; ++i) {
    FcChar8* family = nullptr;
    if (IsFixedPitch(fs->fonts[i]) && FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
      names.insert(reinterpret_cast<const char*>(family));
  }
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return {names.begin(), names.end()};
}

void ReleaseFontCaches() {
  // cairo's caches hold fontconfig objects, so they go before fontconfig itself is shut down.
  cairo_debug_reset_static_data();
  FcFini();
}

bool CairoPrintDevice::Finish() {
  if (dest_.kind != OutputKind::PdfFile || !runSurface_) return true;
  cairo_surface_finish(runSurface_);
  bool ok = cairo_surface_status(runSurface_) == CAIRO_STATUS_SUCCESS;
  if (!ok) error_ = std::string("cannot write ") + dest_.target + ": " + cairo_status_to_string(cairo_surface_status(runSurface_));
  cairo_surface_destroy(runSurface_);
  runSurface_ = nullptr;
  // The pending file outlives the surface that writes into it, and leaves with this scope whether
  // or not it was committed.
  std::unique_ptr<plat::PendingFile> file = std::move(runFile_);
  if (ok) {
    if (auto put = file->commit(); !put) {
      ok = false;
      error_ = "cannot write " + put.error();
    }
  }
  if (ok) delivered_.push_back(dest_.target);
  return ok;
}

}  // namespace lumisto
