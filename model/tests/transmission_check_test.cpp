#include "model/transmission_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <utility>
#include <vector>

#include "model/builders/transmission_builders.h"
#include "platform/base/bytes.h"

namespace {

using plat::FromHex;
using plat::Hex;
using K = TransmissionKind;

// The file's head and sections written out from the formats' tables by hand: title "abcd"
// (check 9E 9D 9C 9B), section 1 the one word 0x0001 (sum 1, check code 0xC0C1), section 2
// empty (entry: running offset, 0, 0, 0, FFFFFFFF), section 3 an empty image head whose flags
// word is 0x0084 (bit 7, colour code 1: sum 0x0084, check code 0x0063), section 4 empty.
const char kYp5Abcd[] =
    "61626364" "000000000000000000000000000000000000000000000000000000000000000000000000"
    "9E9D9C9B"
    "0000006C" "00000002" "0001" "C0C1" "FFFFFFFD"
    "0000006E" "00000000" "0000" "0000" "FFFFFFFF"
    "0000006E" "0000001C" "0084" "0063" "FFFFFFE3"
    "0000008A" "00000000" "0000" "0000" "FFFFFFFF"
    "0001"
    "000000000000000000000000000000000000000000000000" "0084" "0000";

// The same behind a project archive of the two bytes 01 02: two bytes of padding, then the
// "QXSYSID" record (S1 = 0x8A, S2 = 2; numbers little-endian; bytes 46-55 the first ten
// complemented) whose big-endian check word 0xD503 makes archive, padding and record sum to 0.
// Section 4's length grows by the 64 appended bytes.
const char kArchiveRecord[] =
    "0102" "0000"
    "5158535953494400" "0000" "8A000000" "00000000" "89000000" "02000000" "8A000000" "8B000000"
    "000000000000000000000000" "AEA7ACA6ACB6BBFFFFFF" "D503" "0000";

// A first-generation file: empty title (check FF FF FF FF), section 1 the three bytes 12 34 56
// (sum 0x1234 + 0x5600 = 0x6834), section 3 an empty image head with the flags 0x0084.
const char kYp3Empty[] =
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "FFFFFFFF"
    "00000064" "00000003" "6834" "FFFFFFFC"
    "00000067" "00000000" "0000" "FFFFFFFF"
    "00000067" "00000014" "0084" "FFFFFFEB"
    "0000007B" "00000000" "0000" "FFFFFFFF"
    "123456"
    "000000000000000000000000000000000000" "0084";

plat::Bytes WithArchive() {
  plat::Bytes f = FromHex(kYp5Abcd);
  plat::Bytes tail = FromHex(kArchiveRecord);
  f.insert(f.end(), tail.begin(), tail.end());
  // Section 4: length 64, complement FFFFFFBF.
  plat::StoreU32(&f[96], 64, plat::Endian::Big);
  plat::StoreU32(&f[104], ~64u, plat::Endian::Big);
  return f;
}

TEST(TransmissionCheck, SumsAndCheckCodesOfTheFormats) {
  EXPECT_EQ(TransmissionWordSum(FromHex("0001"), false), 1);
  EXPECT_EQ(TransmissionCheckCode(FromHex("0001"), false), 0xC0C1);
  EXPECT_EQ(TransmissionCheckCode(FromHex("0100"), true), 0xC0C1);
  EXPECT_EQ(TransmissionWordSum(FromHex("123456"), false), 0x6834);
  EXPECT_EQ(TransmissionWordSum(FromHex("123456"), true), 0x3412 + 0x0056);
  EXPECT_EQ(TransmissionWordSum({}, false), 0);
}

// The sums of long sections as their definition gives them, word by word: the word sum adds
// every word; the check code combines each word in by exclusive or, then takes eight steps of a
// right shift that combines 0xA001 in when a 1 was shifted out. An odd last byte is a word's
// first byte.
std::pair<uint16_t, uint16_t> SumsWordByWord(const std::vector<uint8_t>& b, bool little) {
  uint16_t sum = 0, code = 0;
  for (size_t i = 0; i < b.size(); i += 2) {
    const uint8_t first = b[i], second = i + 1 < b.size() ? b[i + 1] : 0;
    const uint16_t word = little ? uint16_t(first | second << 8) : uint16_t(first << 8 | second);
    sum = uint16_t(sum + word);
    code ^= word;
    for (int step = 0; step < 8; ++step) code = uint16_t(code & 1 ? (code >> 1) ^ 0xA001 : code >> 1);
  }
  return {sum, code};
}

TEST(TransmissionCheck, LongSectionsSumAsWordByWord) {
  std::vector<std::vector<uint8_t>> cases;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // Every length around the sizes the sums take in one go, and longer ones.
  for (size_t length : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 255, 2047, 2048, 2049, 4097, 100001}) {
    std::vector<uint8_t> b(length);
    for (auto& x : b) x = static_cast<uint8_t>(next() >> 16);
    cases.push_back(std::move(b));
  }
  // Bytes of 0xFF fill the sums' partial counts to their largest.
  cases.emplace_back(70001, 0xFF);
  for (const auto& b : cases) {
    for (bool little : {false, true}) {
      const auto [sum, code] = SumsWordByWord(b, little);
      EXPECT_EQ(TransmissionWordSum(b, little), sum) << b.size() << (little ? " little" : " big");
      EXPECT_EQ(TransmissionCheckCode(b, little), code) << b.size() << (little ? " little" : " big");
    }
  }
  // A section that does not start on a word boundary of memory.
  std::vector<uint8_t> random(cases[cases.size() - 2]);
  const std::vector<uint8_t> shifted(random.begin() + 1, random.end());
  EXPECT_EQ(TransmissionCheckCode(std::span(random).subspan(1), false), SumsWordByWord(shifted, false).second);
  EXPECT_EQ(TransmissionWordSum(std::span(random).subspan(1), true), SumsWordByWord(shifted, true).first);
}

TEST(TransmissionCheck, KnownFilesPassAndTheBuilderWritesThem) {
  const auto yp5 = FromHex(kYp5Abcd);
  ASSERT_TRUE(CheckTransmissionFile(yp5, ExpectationFor("P.YP5", false, 1)))
      << CheckTransmissionFile(yp5, ExpectationFor("P.YP5", false, 1)).error();
  builders::TransmissionParts p;
  p.title = "abcd";
  p.sections = {FromHex("0001"), {}, builders::EmptyImageSection(K::Yp5, 1), {}};
  EXPECT_EQ(Hex(builders::TransmissionFile(p)), Hex(yp5));

  const auto archived = WithArchive();
  auto facts = CheckTransmissionFile(archived, ExpectationForModel(450, 1));
  ASSERT_TRUE(facts) << facts.error();
  EXPECT_TRUE(facts->hasArchive);
  EXPECT_EQ(facts->dataEnd, 0x8Au);
  EXPECT_EQ(facts->archiveLength, 2u);
  p.archive = FromHex("0102");
  EXPECT_EQ(Hex(builders::TransmissionFile(p)), Hex(archived));
  // A record whose check word should be little-endian does not sum to 0 with this big-endian one.
  TransmissionExpectation little = ExpectationForModel(450, 1);
  little.recordOrder = TransmissionExpectation::RecordOrder::Little;
  EXPECT_FALSE(CheckTransmissionFile(archived, little));
  EXPECT_TRUE(CheckTransmissionFile(archived, ExpectationForModel(750, 1)));

  const auto yp3 = FromHex(kYp3Empty);
  ASSERT_TRUE(CheckTransmissionFile(yp3, ExpectationFor("P.YP3", true, 1)))
      << CheckTransmissionFile(yp3, ExpectationFor("P.YP3", true, 1)).error();
  builders::TransmissionParts q;
  q.kind = K::Yp3;
  q.title = "";
  q.sections = {FromHex("123456"), {}, builders::EmptyImageSection(K::Yp3, 1), {}};
  EXPECT_EQ(Hex(builders::TransmissionFile(q)), Hex(yp3));
}

TEST(TransmissionCheck, LittleEndianFilesCarryTheirNumbersInTheirOrder) {
  builders::TransmissionParts p;
  p.kind = K::Yp6;
  p.title = "abcd";
  p.sections = {FromHex("0100"), {}, builders::EmptyImageSection(K::Yp6, 4), {}};
  p.archive = FromHex("0102");
  p.littleRecordCheck = true;
  const plat::Bytes f = builders::TransmissionFile(p);
  EXPECT_EQ(Hex({f.data() + 40, 4}), "9B9C9D9E");
  EXPECT_EQ(Hex({f.data() + 44, 16}), "6C000000" "02000000" "0100" "C1C0" "FDFFFFFF");
  // Flags: bit 7, colour code 2 (16 colours), bit 6 little-endian.
  EXPECT_EQ(Hex({f.data() + 110 + 24, 2}), "C800");
  auto facts = CheckTransmissionFile(f, ExpectationForModel(650, 4));
  ASSERT_TRUE(facts) << facts.error();
  EXPECT_TRUE(CheckTransmissionFile(f, ExpectationFor("/x/UserData.YP6", false, 4)));
}

// A file of 10,256 bytes whose build was stopped after the head's last section had grown for the
// archive and before the archive was appended: 6,876 bytes stand under the name.
TEST(TransmissionCheck, RefusesWhatIsNotTheWholeFileBuiltForThePanel) {
  const plat::Bytes whole = builders::TransmissionFileOfSize(K::Yp5, 1, 10256, 2000);
  ASSERT_EQ(whole.size(), 10256u);
  ASSERT_TRUE(CheckTransmissionFile(whole, ExpectationFor("SAMPLE.YP5", false, 1)));

  auto flipped = [&](size_t at) {
    plat::Bytes b = whole;
    b[at] ^= 0x10;
    return b;
  };
  plat::Bytes titleDamaged = whole;
  titleDamaged[2] ^= 1;
  plat::Bytes lengthNoComplement = whole;
  lengthNoComplement[51] ^= 1;
  plat::Bytes moreBehind = whole;
  moreBehind.push_back(0);
  const plat::Bytes yp3 = builders::TransmissionFileOfSize(K::Yp3, 1, 3000, 100);
  const plat::Bytes yp6 = builders::TransmissionFileOfSize(K::Yp6, 4, 3000, 0);
  struct Case {
    const char* what;
    plat::Bytes file;
    TransmissionExpectation expect;
    const char* says;
  } cases[] = {
      {"cut", plat::Bytes(whole.begin(), whole.begin() + 6876), ExpectationFor("SAMPLE.YP5", false, 1),
       "it holds 6876 bytes where its head gives 10256: it was cut short"},
      {"longer", moreBehind, ExpectationFor("SAMPLE.YP5", false, 1), "it holds 10257 bytes where its head gives 10256"},
      {"empty", {}, ExpectationFor("SAMPLE.YP5", false, 1), "it holds 0 bytes, fewer than the head"},
      {"no head", plat::Bytes(500, 0x41), ExpectationFor("SAMPLE.YP5", false, 1), "its head is not that of a transmission file"},
      {"title", titleDamaged, ExpectationFor("SAMPLE.YP5", false, 1), "its title check does not match"},
      {"complement", lengthNoComplement, ExpectationFor("SAMPLE.YP5", false, 1), "section 1 holds a length"},
      {"section 1 byte", flipped(200), ExpectationFor("SAMPLE.YP5", false, 1), "section 1 does not match its word sum"},
      {"section 4 byte", flipped(8000), ExpectationFor("SAMPLE.YP5", false, 1), "section 4 does not match its word sum"},
      {"archive byte", flipped(whole.size() - 500), ExpectationFor("SAMPLE.YP5", false, 1),
       "the project archive appended behind its data is damaged (its word sum does not match)"},
      {"record byte", flipped(whole.size() - 40), ExpectationFor("SAMPLE.YP5", false, 1), "the project archive"},
      {"first generation expected", whole, ExpectationFor("SAMPLE.YP5", true, 1),
       "it was built for a panel of the later generations with model codes outside 600-699 (.YP5), not for "
       "a first-generation panel (.YP3)"},
      {"first generation file", yp3, ExpectationFor("SAMPLE.YP3", false, 1),
       "it was built for a first-generation panel (.YP3), not for a panel of the later generations"},
      {"model 600-699 file named .YP5", yp6, ExpectationFor("SAMPLE.YP5", false, 0),
       "it was built for a panel with model codes 600-699 (.YP6), not for a panel of the later generations"},
      {"model 450", yp6, ExpectationForModel(450, 4), "it was built for a panel with model codes 600-699 (.YP6)"},
      {"colours", whole, ExpectationFor("SAMPLE.YP5", false, 4),
       "it was built for a display of 2 colours, not 16 (4 colour bits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = CheckTransmissionFile(c.file, c.expect);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
  EXPECT_TRUE(CheckTransmissionFile(yp3, ExpectationFor("SAMPLE.YP3", true, 1)));
  EXPECT_TRUE(CheckTransmissionFile(yp6, ExpectationForModel(650, 4)));
  EXPECT_TRUE(CheckTransmissionFile(whole, ExpectationFor("SAMPLE.bin", false, 0)));
}

TEST(TransmissionCheck, TheFileIsReadWithTheSystemsReason) {
  const std::string dir = ::testing::TempDir() + "/transmission-check";
  std::filesystem::create_directories(dir + "/folder.YP5");
  auto r = CheckTransmissionFileAt(dir + "/folder.YP5", ExpectationFor("folder.YP5", false, 0));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("it cannot be read: "), std::string::npos) << r.error();
  auto missing = CheckTransmissionFileAt(dir + "/none.YP5", ExpectationFor("none.YP5", false, 0));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("it cannot be read: "), std::string::npos);
  EXPECT_EQ(TransmissionRefusalText("/p/SAMPLE.YP5", "it was cut short"),
            "The transmission file /p/SAMPLE.YP5 is not sent: it was cut short.\nBuild the project again.");
}

}  // namespace
