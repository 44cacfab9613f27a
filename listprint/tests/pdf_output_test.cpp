#include "listprint/cairo_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "listprint/list_run.h"
#include "listprint/page_layout.h"
#include "listprint/tests/test_support.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

using namespace lumisto;
using namespace lumisto::test;

namespace {

// The font caches go back at the end, so that the leak check sees only real leaks.
class ReleaseFontsAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseFontCaches(); }
};
[[maybe_unused]] ::testing::Environment* const kReleaseFonts = ::testing::AddGlobalTestEnvironment(new ReleaseFontsAtEnd);

// The text of one page of a PDF, laid out.
std::string PdfText(const std::string& pdf, int page) {
  std::string out;
  const std::string p = std::to_string(page);
  EXPECT_EQ(RunProgram({"pdftotext", "-layout", "-f", p, "-l", p, pdf, "-"}, "", &out), 0);
  return out;
}

int PdfPages(const std::string& pdf) {
  std::string out;
  EXPECT_EQ(RunProgram({"pdfinfo", pdf}, "", &out), 0);
  std::smatch m;
  return std::regex_search(out, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// A page rendered at 100 dots per inch, so one dot is 0.01 inch.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (static_cast<uint8_t>(rgb[i]) << 16) | (static_cast<uint8_t>(rgb[i + 1]) << 8) | static_cast<uint8_t>(rgb[i + 2]);
  }
};

Raster Render(const std::string& pdf, int page, const std::string& dir) {
  const std::string p = std::to_string(page);
  EXPECT_EQ(RunProgram({"pdftoppm", "-r", "100", "-f", p, "-l", p, "-singlefile", pdf, dir + "/page"}, "", nullptr), 0);
  const std::string ppm = ReadText(dir + "/page.ppm");
  Raster r;
  // "P6\n<w> <h>\n255\n" then the pixels.
  std::smatch m;
  if (!std::regex_search(ppm, m, std::regex("^P6\\s+(\\d+)\\s+(\\d+)\\s+255\\s"))) return r;
  r.width = std::stoi(m[1]);
  r.height = std::stoi(m[2]);
  r.rgb = ppm.substr(m.length(0));
  return r;
}

// Whether anything is drawn within `dots` of an edge of the page.
bool InkNearTheEdge(const Raster& r, int dots) {
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const bool edge = x < dots || y < dots || x >= r.width - dots || y >= r.height - dots;
      if (edge && r.At(x, y) != 0xFFFFFF) return true;
    }
  return false;
}

int CountMatches(const std::string& s, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), re), std::sregex_iterator()));
}

}  // namespace

TEST(PdfOutput, ListWithTextAndBitmap) {
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::string dir = ScratchFolder("pdf_run");
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "Line " + std::to_string(i) + "\r\n";
  WriteText(dir + "/PROJ.TXT", text);
  // 200 x 100 pixels of blue; printed inverted by default, so yellow.
  BmpFields bf;
  bf.width = 200;
  bf.height = 100;
  WriteBytes(dir + "/SCR1.BMP", MakeBmp(bf, [](int, int) { return 0x0000FFu; }));
  WriteText(dir + "/LIST.TXT", dir + "/PROJ.TXT\r\n" + dir + "/SCR1.BMP\r\n");

  const std::string pdf = dir + "/out.pdf";
  CairoPrintDevice dev({OutputKind::PdfFile, pdf});
  plat::VirtualClock clock(0, 1797206400 + 10 * 3600 + 30 * 60);
  ListPrinter printer(dev, PrintSettings{}, clock);
  ASSERT_EQ(printer.Run(dir + "/LIST.TXT"), RunOutcome::Finished);
  EXPECT_FALSE(printer.failed());
  ASSERT_TRUE(dev.Finish()) << dev.error();

  // The lines per page follow from the printable area (A4 less a quarter inch, 360 twips, along
  // each edge), the margins and the font's metrics.
  dev.SetMapMode(MapMode::Twips);
  dev.StartDoc("probe", "probe.TXT", Orientation::Portrait);
  dev.StartPage();
  ASSERT_TRUE(dev.SelectFont(FontSpec{}));
  const TextMetrics tm = dev.GetTextMetrics();
  EXPECT_EQ(dev.PageWidth(), 11906 - 720);
  EXPECT_EQ(dev.PageHeight(), 16838 - 720);
  dev.AbortDoc();
  EXPECT_EQ(tm.height, 220);
  const TextPageLayout layout = LayOutTextPage(11906 - 720, 16838 - 720, 25, 20, 20, 0, tm.height, tm.externalLeading);
  ASSERT_LT(layout.linesPerPage, 70);

  ASSERT_EQ(PdfPages(pdf), 3);
  const std::string page1 = PdfText(pdf, 1);
  const std::string page2 = PdfText(pdf, 2);
  EXPECT_TRUE(std::regex_search(page1, std::regex("Page +1\\b")));
  EXPECT_TRUE(std::regex_search(page2, std::regex("Page +2\\b")));
  EXPECT_EQ(CountMatches(page1, std::regex("Line \\d+")), layout.linesPerPage);
  EXPECT_EQ(CountMatches(page2, std::regex("Line \\d+")), 70 - layout.linesPerPage);
  EXPECT_NE(page2.find("Line " + std::to_string(layout.linesPerPage + 1) + "\n"), std::string::npos);
  const std::string page3 = PdfText(pdf, 3);
  // The date line, its four blanks as far as the text extraction keeps them.
  EXPECT_TRUE(std::regex_search(page3, std::regex("2026/12/14 10:30 +" + dir + "/SCR1\\.BMP"))) << page3;

  // The text starts 25 mm from the left of the printable area: about 98 + 25 dots at 100 dots
  // per inch. Nothing, "Page 1" included, is drawn in the quarter inch along the paper's edges.
  Raster r1 = Render(pdf, 1, dir);
  EXPECT_FALSE(InkNearTheEdge(r1, 25));
  ASSERT_GT(r1.width, 0);
  int firstInk = -1;
  for (int x = 0; x < r1.width && firstInk < 0; ++x)
    for (int y = 120; y < 300; ++y)
      if (r1.At(x, y) != 0xFFFFFF) {
        firstInk = x;
        break;
      }
  EXPECT_NEAR(firstInk, 98 + 25, 3);

  // Page 3 is landscape: the bitmap 2 x 1 inches, centred in the printable area, 25 mm (98
  // hundredths) below its top.
  Raster r = Render(pdf, 3, dir);
  ASSERT_GE(r.width, 1169);  // 11.69 by 8.27 inches
  ASSERT_GE(r.height, 827);
  EXPECT_FALSE(InkNearTheEdge(r, 25));
  const int x0 = 25 + (1169 - 50 - 200) / 2, y0 = 25 + 98;
  EXPECT_EQ(r.At(x0 + 1, y0 + 1), 0xFFFF00u);
  EXPECT_EQ(r.At(x0 + 198, y0 + 98), 0xFFFF00u);
  EXPECT_EQ(r.At(x0 - 2, y0 + 50), 0xFFFFFFu);
  EXPECT_EQ(r.At(x0 + 202, y0 + 50), 0xFFFFFFu);
  EXPECT_EQ(r.At(x0 + 100, y0 + 102), 0xFFFFFFu);
}

TEST(PdfOutput, DoubleByteTextAndOwnFiles) {
  const std::string dir = ScratchFolder("pdf_folder");
  plat::SetCodePage(932);
  // "Screen" in Japanese (Shift-JIS) between ASCII words, in fixed cells.
  WriteText(dir + "/JA.TXT", "ab \x89\xe6\x96\xca cd\r\n");
  WriteText(dir + "/JA.BMP", "text again\r\n");
  // The listing and the picture of one name (a project's listing and its global screen), and the
  // same file listed twice.
  WriteText(dir + "/LIST.TXT",
            dir + "/JA.TXT\r\n" + dir + "/GONE.TXT\r\n" + dir + "/JA.BMP\r\n" + dir + "/JA.TXT\r\n");
  CairoPrintDevice dev({OutputKind::PdfFolder, dir});
  ListPrinter printer(dev, PrintSettings{});
  ASSERT_EQ(printer.Run(dir + "/LIST.TXT"), RunOutcome::Finished);
  EXPECT_TRUE(printer.failed());
  // One file per printed file, named after the file with its extension; the same file twice gets a
  // number, a failed file leaves none.
  EXPECT_EQ(dev.delivered(), (std::vector<std::string>{dir + "/JA.TXT.pdf", dir + "/JA.BMP.pdf", dir + "/JA.TXT-2.pdf"}));
  EXPECT_FALSE(plat::PathExists(dir + "/GONE.TXT.pdf"));
  const std::string t = PdfText(dir + "/JA.TXT.pdf", 1);
  EXPECT_NE(t.find("ab \xe7\x94\xbb\xe9\x9d\xa2 cd"), std::string::npos) << t;
  EXPECT_NE(PdfText(dir + "/JA.BMP.pdf", 1).find("text again"), std::string::npos);

  // The user empties the folder while the printer runs on: the next run starts the names afresh
  // instead of counting on from the files that have gone.
  for (const std::string& f : dev.delivered()) plat::RemoveFile(f);
  ASSERT_EQ(printer.Run(dir + "/LIST.TXT"), RunOutcome::Finished);
  EXPECT_TRUE(plat::IsFile(dir + "/JA.TXT.pdf"));
  EXPECT_TRUE(plat::IsFile(dir + "/JA.TXT-2.pdf"));
  EXPECT_FALSE(plat::PathExists(dir + "/JA.TXT-3.pdf"));
}

// Links planted where the PDFs go, at the names of earlier temporaries and at the PDFs
// themselves, lead nowhere: each PDF replaces the link, and the file it pointed at stays.
TEST(PdfOutput, WritesThroughNoPlantedLink) {
  const std::string dir = ScratchFolder("pdf_links");
  const std::string victim = dir + "/victim";
  WriteText(victim, "keep");
  WriteText(dir + "/A.TXT", "text\r\n");
  WriteText(dir + "/LIST.TXT", dir + "/A.TXT\r\n");
  plat::MakeFolder(dir + "/out");
  for (const std::string name : {"/one.pdf.part", "/one.pdf", "/out/A.TXT.pdf.part", "/out/A.TXT.pdf"})
    ASSERT_EQ(symlink(victim.c_str(), (dir + name).c_str()), 0) << name;
  for (const Destination& to : {Destination{OutputKind::PdfFile, dir + "/one.pdf"},
                                Destination{OutputKind::PdfFolder, dir + "/out"}}) {
    CairoPrintDevice dev(to);
    ListPrinter printer(dev, PrintSettings{});
    ASSERT_EQ(printer.Run(dir + "/LIST.TXT"), RunOutcome::Finished);
    ASSERT_TRUE(dev.Finish()) << dev.error();
    EXPECT_FALSE(printer.failed());
  }
  EXPECT_EQ(ReadText(victim), "keep");
  for (const std::string name : {"/one.pdf", "/out/A.TXT.pdf"}) {
    struct stat st;
    ASSERT_EQ(lstat((dir + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ReadText(dir + name).substr(0, 5), "%PDF-") << name;
  }
}

TEST(PdfOutput, UnwritableFileFails) {
  CairoPrintDevice dev({OutputKind::PdfFile, std::string(QX_TEST_TMP) + "/no/such/folder/out.pdf"});
  ASSERT_TRUE(dev.StartDoc("x", "x.TXT", Orientation::Portrait));
  ASSERT_TRUE(dev.StartPage());
  dev.TextOut(0, 0, "x");
  EXPECT_FALSE(dev.EndDoc());
  EXPECT_FALSE(dev.error().empty());
}
