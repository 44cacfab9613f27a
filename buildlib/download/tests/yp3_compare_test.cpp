#include <gtest/gtest.h>

#include <functional>

#include "buildlib/download/tests/yp3_fixture.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum::test {
namespace {

using plat::Bytes;

// A drawing record: type word and body.
Bytes Record(uint16_t type, Bytes body) {
  Bytes r = {uint8_t(type >> 8), uint8_t(type)};
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

// An image with one texture whose list is an arc (0x104) and a label (0x10C), and a global screen
// whose figure list is a pie (0x106) and a polygon (0x109).
struct CompareImage {
  Bytes arc = Bytes(20, 0), label = Bytes(10, 0), pie = Bytes(22, 0), poly = Bytes(8, 0), control = Bytes(40, 0);
  CompareImage() {
    control[0] = 4;  // kind 1: colours at 30, 31 and 32
    control[30] = 0x01;
    arc[1] = 0x07;  // third colour 7
    arc[2] = 0x01, arc[3] = 0x70;  // second word: colours 7 and 1
    arc[16 + 1] = 90, arc[18 + 1] = 180;
    pie[12 + 1] = 10, pie[20] = 1;
    poly[4] = 0x20;
  }
  std::array<Bytes, 4> Sections() const {
    Bytes s3;
    plat::ByteWriter w(plat::Endian::Big);
    w.u16(1), w.u32(20), w.u16(0), w.u32(0), w.u16(0), w.u32(0), w.u16(0x84);
    w.u32(4);               // the texture's item, 4 bytes after its table
    w.u16(10), w.u16(10);   // item: width and height
    w.bytes(Record(0x104, arc));
    w.bytes(Record(0x10C, label));
    w.u16(0xFFFF);
    s3 = w.take();
    plat::ByteWriter s(plat::Endian::Big);
    s.u32(4);  // offset table: the global screen at 4
    Bytes figures = Record(0x106, pie);
    Bytes more = Record(0x109, poly);
    figures.insert(figures.end(), more.begin(), more.end());
    figures.push_back(0xFF), figures.push_back(0xFF);
    // Block: directory, figures (36), one part's offset list, its entry and slot, the head
    // (54-byte system head) and the part's control record.
    s.u32(80), s.u32(0), s.u32(16), s.u32(52);
    s.bytes(figures);
    s.u32(4);                                          // the entry follows the list
    s.u32(0), s.u32(0), s.u32(0), s.u32(20), s.u32(0);  // slots 20 bytes after the entry
    s.u32(58);                                         // the record, 58 bytes after the slots
    s.zeros(54);
    s.bytes(control);
    return {Bytes{1, 2}, Bytes{3}, s3, s.take()};
  }
  Bytes Image() const { return EncodeYp3("TITLE", Sections()); }
};

TEST(Yp3Compare, AllowedDifferencesAreAdjusted) {
  struct Case {
    const char* what;
    bool mono;
    std::function<void(CompareImage&)> change;
    uint32_t differences;
    std::function<void(CompareImage&)> both = [](CompareImage&) {};  // applied to both images first
  } cases[] = {
      {"same", false, [](CompareImage&) {}, 0},
      {"same on a monochrome panel", true, [](CompareImage&) {}, 0},
      {"same, control colour with upper bits, monochrome", true, [](CompareImage&) {}, 0,
       [](CompareImage& c) { c.control[32] = 0x47; }},
      {"control colour with upper bits folded on monochrome", true, [](CompareImage& c) { c.control[32] = 0x43; }, 0,
       [](CompareImage& c) { c.control[32] = 0x47; }},
      {"control upper bits differ on monochrome", true, [](CompareImage& c) { c.control[32] = 0x07; }, 1,
       [](CompareImage& c) { c.control[32] = 0x47; }},
      // Bits the adjustment ignores are left alone when both files hold the same.
      {"same, bits above the third colour", false, [](CompareImage&) {}, 0,
       [](CompareImage& c) { c.arc[0] = 0x12; }},
      {"same, fill mode with a third colour", false, [](CompareImage&) {}, 0,
       [](CompareImage& c) { c.arc[2] = 0x31, c.arc[3] = 0x71; }},
      {"same, open pie with a third colour", false, [](CompareImage&) {}, 0,
       [](CompareImage& c) { c.pie[20] = 0, c.pie[1] = 0x05, c.pie[2] = 0x20; }},
      {"same, polygon mode bits", false, [](CompareImage&) {}, 0, [](CompareImage& c) { c.poly[4] = 0x23; }},
      {"same, label low bits", false, [](CompareImage&) {}, 0, [](CompareImage& c) { c.label[4] = 0x05; }},
      {"label low bits", false, [](CompareImage& c) { c.label[4] = 0x0A; }, 0},
      {"label low bits with bit 4 set", false, [](CompareImage& c) { c.label[4] = 0x1A; }, 1},
      {"third colour of a fill mode", false, [](CompareImage& c) { c.arc[3] = 0x71, c.arc[1] = 0x03; }, 0,
       [](CompareImage& c) { c.arc[3] = 0x71; }},
      {"arc start angle off by one", false, [](CompareImage& c) { c.arc[17] = 91; }, 0},
      {"arc end angle off by 359", false, [](CompareImage& c) { c.arc[18] = 0x02, c.arc[19] = 0x1B; }, 0},  // 539 = 180 + 359
      {"arc angle off by three", false, [](CompareImage& c) { c.arc[17] = 93; }, 1},
      {"pie angle off by two", false, [](CompareImage& c) { c.pie[13] = 12; }, 0},
      {"unused bits of the first word", false, [](CompareImage& c) { c.arc[0] = 0x12; }, 0},
      {"colour 1 on a monochrome panel", true, [](CompareImage& c) { c.arc[3] = 0x10; }, 0},
      {"colour 1 on a colour panel", false, [](CompareImage& c) { c.arc[3] = 0x10; }, 1},
      {"polygon mode bits", false, [](CompareImage& c) { c.poly[4] = 0x23; }, 0},
      {"polygon other bits", false, [](CompareImage& c) { c.poly[4] = 0x30; }, 1},
      {"control colour on a monochrome panel", true, [](CompareImage& c) { c.control[30] = 0x09; }, 0},
      {"control colour on a colour panel", false, [](CompareImage& c) { c.control[30] = 0x09; }, 1},
      {"control colour of another bit 0", true, [](CompareImage& c) { c.control[30] = 0x02; }, 1},
  };
  for (const Case& c : cases) {
    CompareImage fresh, reference;
    c.both(fresh), c.both(reference);
    c.change(reference);
    EXPECT_EQ(CompareYp3Images(reference.Image(), fresh.Image(), c.mono), c.differences) << c.what;
  }
}

TEST(Yp3Compare, TitleAndCountingStopAboveNinetyNine) {
  CompareImage c;
  Bytes fresh = c.Image();
  Bytes reference = fresh;
  reference[0] = 'X';
  EXPECT_EQ(CompareYp3Images(reference, fresh, false), 1u);  // the title byte; its check is not compared
  Bytes big = EncodeYp3("", {Bytes(300, 0), Bytes{}, Bytes{}, Bytes{}});
  Bytes other = EncodeYp3("", {Bytes(300, 1), Bytes{}, Bytes{}, Bytes{}});
  EXPECT_EQ(CompareYp3Images(other, big, false), 100u);
}

struct Yp3CompareFiles : ::testing::Test {
  Gen1Project p{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  FakeGen1Services services;
  // The lines of this comparison alone: a log that is not flushed keeps its lines for the next call.
  std::string Run() {
    BufFree(p.session.log);
    p.Bind();
    Yp3Build b(p.session, services);
    CompareWithReferenceYp3(b);
    return std::string(p.session.log.text());
  }
};

TEST_F(Yp3CompareFiles, Outcomes) {
  CompareImage c;
  Save(p.Out("DEMO.YP3"), c.Image());
  EXPECT_EQ(Run(), "");  // no reference copy

  CompareImage changed;
  changed.arc[17] = 91;
  Save(p.projectDir + "DEMO.YP3", changed.Image());
  EXPECT_EQ(Run(), "Same Data [" + p.projectDir + "DEMO.YP3]:[" + p.outputDir + "DEMO.YP3].\n");

  Bytes longer = c.Image();
  longer.push_back(0);
  Save(p.Out("DEMO.YP3"), longer);
  const size_t n = c.Image().size();
  EXPECT_EQ(Run(), "File size is not same.(Check YP3 001)\n[" + p.projectDir + "DEMO.YP3]=[" +
                       std::to_string(n) + "] < [" + p.outputDir + "DEMO.YP3]=[" +
                       std::to_string(n + 1) + "]\n");
}

}  // namespace
}  // namespace kiltrum::test
