#include "platform/lha/lha.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using plat::lha::Entry;

namespace {

std::vector<uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// A member with a level-0 header written by hand, so that names the packer refuses can be
// stored ("-lh0-", the bytes as they are; names up to 233 bytes).
// declared, when given, is the unpacked size the header claims instead of the body's.
void PutRawMember(std::vector<uint8_t>& out, std::string_view name, std::string_view body,
                  std::optional<uint32_t> declared = std::nullopt) {
  std::vector<uint8_t> h;
  auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  for (char c : std::string_view("-lh0-")) h.push_back(static_cast<uint8_t>(c));
  le32(static_cast<uint32_t>(body.size()));
  le32(declared.value_or(static_cast<uint32_t>(body.size())));
  le32(0x00210000);
  h.push_back(0x20);
  h.push_back(0);
  h.push_back(static_cast<uint8_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  uint16_t crc = plat::lha::Crc16(Text(body));
  h.push_back(static_cast<uint8_t>(crc));
  h.push_back(static_cast<uint8_t>(crc >> 8));
  uint8_t sum = 0;
  for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
  out.push_back(static_cast<uint8_t>(h.size()));
  out.push_back(sum);
  out.insert(out.end(), h.begin(), h.end());
  out.insert(out.end(), body.begin(), body.end());
}

class LhaFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
  }
  std::vector<std::string> Tree() const {
    std::vector<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(root_)) names.push_back(fs::relative(e.path(), root_).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path root_;
};

}  // namespace

TEST(Lh5, KnownCrc) {
  // The CRC-16 of the archive format over "123456789".
  EXPECT_EQ(plat::lha::Crc16(Text("123456789")), 0xBB3D);
}

// Every kind of input comes back through liblhasa unchanged: empty, one byte, one repeated
// symbol (a block with a single literal code), no repeats at all, text, long runs and inputs of
// several blocks with matches across the whole window.
TEST(Lh5, RoundTripsThroughLiblhasa) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Deal with screen " + std::to_string(i % 37) + "\r\n";
  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      {0x41},
      std::vector<uint8_t>(100000, 0x55),
      RandomBytes(5000, 1),
      RandomBytes(300000, 2, 4),
      Text(text),
      RandomBytes(70000, 3, 40),
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < inputs.size(); ++i) entries.push_back(Entry{"F" + std::to_string(i) + ".BIN", inputs[i]});
  auto packed = plat::lha::Pack(entries);
  ASSERT_TRUE(packed) << packed.error();
  auto back = plat::lha::Read(*packed);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ((*back)[i].name, entries[i].name);
    EXPECT_EQ((*back)[i].data, inputs[i]) << entries[i].name;
  }
}

// The coder keeps its tables from one input to the next on each thread: an input coded after
// others (a long one, then short ones) gives the bytes it gives on a thread of its own.
TEST(Lh5, AnInputCodesTheSameAfterOthers) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "LAMP " + std::to_string(i % 11) + " ON\r\n";
  const std::vector<std::vector<uint8_t>> inputs = {Text(text), RandomBytes(3000, 5, 3), Text("ABCABCABCABD")};
  std::vector<std::vector<uint8_t>> alone;
  for (const auto& in : inputs) {
    std::thread t([&] { alone.push_back(plat::lha::CompressLh5(in)); });
    t.join();
  }
  std::thread t([&] {
    plat::lha::CompressLh5(RandomBytes(200000, 6, 16));
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(plat::lha::CompressLh5(inputs[i]), alone[i]) << i;
  });
  t.join();
}

TEST(Lh5, CompressesRepetitiveData) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "MakePadtoPob99 screen " + std::to_string(i) + "\n";
  auto packed = plat::lha::CompressLh5(Text(text));
  EXPECT_LT(packed.size(), text.size() / 4);
  // Bytes that do not shrink are stored instead.
  auto noise = RandomBytes(4000, 9);
  auto archive = plat::lha::Pack(std::vector<Entry>{Entry{"N.BIN", noise}});
  ASSERT_TRUE(archive);
  EXPECT_EQ(std::string(archive->begin() + 2, archive->begin() + 7), "-lh0-");
}

// A large archive has its members packed on several threads: the bytes are those of the members
// packed one by one (each alone in an archive, joined in order), and it reads back.
TEST(Lh5, ALargeArchiveIsTheMembersPackedOneByOne) {
  std::vector<Entry> entries;
  for (int i = 0; i < 40; ++i) {
    std::string text;
    for (int k = 0; k < 400; ++k) text += "screen " + std::to_string(i) + " line " + std::to_string(k % (7 + i)) + "\n";
    entries.push_back(Entry{"S" + std::to_string(i) + ".PAD", Text(text)});
    entries.push_back(Entry{"N" + std::to_string(i) + ".BIN", RandomBytes(1000 + 97 * i, i)});
  }
  auto archive = plat::lha::Pack(entries);
  ASSERT_TRUE(archive);
  std::vector<uint8_t> joined;
  for (const Entry& e : entries) {
    auto one = plat::lha::Pack(std::vector<Entry>{e});
    ASSERT_TRUE(one);
    joined.insert(joined.end(), one->begin(), one->end() - 1);  // without its end mark
  }
  joined.push_back(0);
  EXPECT_EQ(*archive, joined);
  auto back = plat::lha::Read(*archive);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ((*back)[i].data, entries[i].data) << entries[i].name;
}

TEST(Lh5, PackRefusesNamesAHeaderCannotHold) {
  EXPECT_FALSE(plat::lha::Pack(std::vector<Entry>{Entry{"", {1}}}));
  EXPECT_FALSE(plat::lha::Pack(std::vector<Entry>{Entry{std::string(201, 'a'), {1}}}));
}

TEST(Lh5, DamagedArchivesFail) {
  auto archive = *plat::lha::Pack(std::vector<Entry>{Entry{"A.TXT", std::vector<uint8_t>(5000, 'a')}});
  auto crcBroken = archive;
  crcBroken[2 + 20 + 5] ^= 0xFF;  // the stored CRC
  EXPECT_FALSE(plat::lha::Read(crcBroken));
  auto cut = archive;
  cut.resize(archive.size() / 2);
  EXPECT_FALSE(plat::lha::Read(cut));
}

TEST(LhaNames, SafeMemberName) {
  struct Case {
    std::string stored, safe;
  } cases[] = {
      {"SAMPLE.PRO", "SAMPLE.PRO"}, {"../x", "x"},        {"/etc/x", "x"}, {"..\\..\\WIN.INI", "WIN.INI"},
      {"a/b/", ""},                 {"..", ""},           {".", ""},       {"", ""},
      {"bad\nname", ""},            {std::string(256, 'n'), ""},           {std::string(255, 'n'), std::string(255, 'n')},
      // Second bytes of 0x5C (表 95 5C, ソ 83 5C) belong to their characters.
      {"\x95\x5C.PAD", "\x95\x5C.PAD"}, {"DIR\\\x83\x5C\x95\x5C", "\x83\x5C\x95\x5C"}, {"\x95\x5C\\X", "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::lha::SafeMemberName(c.stored), c.safe) << c.stored;
}

TEST_F(LhaFolder, PackedFolderExtractsBack) {
  fs::create_directories(root_ / "in");
  std::ofstream(root_ / "in" / "SAMPLE.PRO") << "[Project]\r\nName=SAMPLE\r\n";
  std::ofstream(root_ / "in" / "SCREEN1.PAD") << std::string(3000, 'p');
  auto archive = plat::lha::PackFolder((root_ / "in").string());
  ASSERT_TRUE(archive) << archive.error();
  auto report = plat::lha::Extract(*archive, (root_ / "out").string());
  ASSERT_TRUE(report) << report.error();
  EXPECT_EQ(report->written, (std::vector<std::string>{"SAMPLE.PRO", "SCREEN1.PAD"}));
  std::ifstream in(root_ / "out" / "SCREEN1.PAD");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(3000, 'p'));
}

// Hostile names write nothing outside the folder: paths are dropped, names that are not plain
// file names and links are refused.
TEST_F(LhaFolder, HostileNamesStayInsideTheFolder) {
  std::vector<uint8_t> archive;
  PutRawMember(archive, "../x", "one");
  PutRawMember(archive, "/etc/x2", "two");
  PutRawMember(archive, "..\\..\\y", "three");
  PutRawMember(archive, std::string(200, 'L') + "/../", "four");  // as long as a level-0 header holds
  PutRawMember(archive, "..", "five");
  PutRawMember(archive, "link|/etc/passwd", "");
  archive.push_back(0);
  auto report = plat::lha::Extract(archive, (root_ / "out").string());
  ASSERT_TRUE(report) << report.error();
  // A level-0 "name|target" is no link: it lands as a plain file of its last name component.
  EXPECT_EQ(report->written, (std::vector<std::string>{"x", "x2", "y", "passwd"}));
  EXPECT_EQ(Tree(), (std::vector<std::string>{"out", "out/passwd", "out/x", "out/x2", "out/y"}));
  for (auto& e : fs::directory_iterator(root_ / "out")) EXPECT_FALSE(fs::is_symlink(e.symlink_status()));
}

TEST_F(LhaFolder, ALinkInTheFolderIsReplacedNotFollowed) {
  std::ofstream(root_ / "victim") << "keep";
  fs::create_symlink(root_ / "victim", root_ / "out" / "a.txt");
  std::vector<uint8_t> archive;
  PutRawMember(archive, "a.txt", "new");
  archive.push_back(0);
  ASSERT_TRUE(plat::lha::Extract(archive, (root_ / "out").string()));
  std::ifstream victim(root_ / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root_ / "out" / "a.txt")));
}

// A failed extraction leaves the folder as it was: no member written before the failure, no
// temporary file, and a file of a member's name keeps its old contents.
TEST_F(LhaFolder, AFailedExtractionLeavesTheFolderAsItWas) {
  std::ofstream(root_ / "out" / "A.TXT") << "old";
  std::vector<uint8_t> damaged;
  PutRawMember(damaged, "A.TXT", "new");
  PutRawMember(damaged, "B.TXT", "bee");
  PutRawMember(damaged, "C.TXT", "sea");
  damaged.back() ^= 1;  // C.TXT's bytes no longer match its CRC
  damaged.push_back(0);
  // The first members' declared sizes add up to more than the limit (nothing is unpacked).
  std::vector<uint8_t> tooLarge;
  PutRawMember(tooLarge, "A.TXT", "new");
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT"}) PutRawMember(tooLarge, name, "tiny", 100u << 20);
  tooLarge.push_back(0);
  for (const auto* archive : {&damaged, &tooLarge}) {
    auto report = plat::lha::Extract(*archive, (root_ / "out").string());
    EXPECT_FALSE(report);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"out", "out/A.TXT"}));
    std::ifstream in(root_ / "out" / "A.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  }
  auto read = plat::lha::Read(tooLarge);
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().find("limit"), std::string::npos) << read.error();
}

// Members read from files when packed (on several threads for many files) make the archive their
// bytes make, a source named in another case than its file's and a link to a file included; a
// source that is missing or no plain file (a folder, a pipe that nobody writes to, a link to
// either) fails the pack without waiting.
TEST_F(LhaFolder, MembersReadFromTheirFilesPackAsTheirBytes) {
  std::vector<Entry> withBytes, withFiles;
  for (int i = 0; i < 24; ++i) {
    const std::string name = "F" + std::to_string(i) + ".BIN";
    auto bytes = i % 3 ? RandomBytes(500 + 31 * i, i, 4) : RandomBytes(300, i);
    std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    withBytes.push_back(Entry{name, bytes});
    Entry e;
    e.name = name;
    e.source = (root_ / name).string();
    withFiles.push_back(e);
  }
  withFiles[5].source = (root_ / "f5.bin").string();
  fs::create_symlink("F6.BIN", root_ / "LINK6");
  withFiles[6].source = (root_ / "LINK6").string();
  auto expected = plat::lha::Pack(withBytes);
  auto made = plat::lha::Pack(withFiles);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, *expected);
  ASSERT_EQ(::mkfifo((root_ / "PIPE").c_str(), 0600), 0);
  fs::create_symlink("PIPE", root_ / "TOPIPE");
  fs::create_symlink("out", root_ / "TOOUT");
  for (const char* bad : {"MISSING.BIN", "out", "PIPE", "TOPIPE", "TOOUT"}) {
    withFiles[7].source = (root_ / bad).string();
    EXPECT_FALSE(plat::lha::Pack(withFiles)) << bad;
  }
}

namespace {

std::vector<Entry> CacheMembers() {
  std::vector<Entry> entries;
  for (int i = 0; i < 24; ++i) {
    std::string text;
    for (int k = 0; k < 300; ++k) text += "screen " + std::to_string(i) + " line " + std::to_string(k % (5 + i)) + "\n";
    entries.push_back(Entry{"S" + std::to_string(100 + i) + ".PAD", Text(text)});
  }
  entries.push_back(Entry{"N.BIN", RandomBytes(700, 3)});  // does not shrink: stored
  entries.push_back(Entry{"E.TXT", {}});
  return entries;
}

plat::lha::PackCache CacheOf(const std::vector<Entry>& entries) {
  plat::lha::Packer packer(entries);
  EXPECT_TRUE(packer.Finish());
  return plat::lha::PackCache::Decode(packer.Kept().Encode());
}

}  // namespace

TEST(LhaPackCache, ChangedMembersArePackedAgainAndTheArchiveIsTheSame) {
  std::vector<Entry> entries = CacheMembers();
  const plat::lha::PackCache cache = CacheOf(entries);
  ASSERT_EQ(cache.size(), entries.size());
  entries[5].data = Text("a screen saved anew\n");
  entries[7].data[entries[7].data.size() / 2] ^= 0x01;  // one bit, the length unchanged
  plat::lha::Packer packer(entries, &cache);
  auto archive = packer.Finish();
  ASSERT_TRUE(archive);
  EXPECT_EQ(packer.reused(), entries.size() - 2);
  EXPECT_EQ(*archive, *plat::lha::Pack(entries));
  // The cache of this pack holds the new members for the next one.
  const plat::lha::PackCache next = plat::lha::PackCache::Decode(packer.Kept().Encode());
  plat::lha::Packer again(entries, &next);
  auto same = again.Finish();
  ASSERT_TRUE(same);
  EXPECT_EQ(again.reused(), entries.size());
  EXPECT_EQ(*same, *archive);
}

// A member whose source comes with a known digest and length is taken from the cache without its
// file being read (here the files are not there at all), and the archive and the next cache are
// those of a pack of the bytes; a known digest the cache does not keep, or keeps stored (the
// archive holds those bytes as they are), has the file read: a missing one fails the pack.
TEST(LhaPackCache, AKnownDigestTakesTheKeptFormWithoutReadingTheFile) {
  const std::vector<Entry> entries = CacheMembers();
  const plat::lha::PackCache cache = CacheOf(entries);
  const std::string missing = ::testing::TempDir() + "/no-such-member";
  std::vector<Entry> vouched = entries;
  for (Entry& e : vouched) {
    if (e.data.empty() || e.name == "N.BIN") continue;
    e.knownDigest = plat::lha::MemberDigest(e.data);
    e.knownLength = static_cast<uint32_t>(e.data.size());
    e.source = missing;
    e.data.clear();
  }
  plat::lha::Packer packer(vouched, &cache);
  auto archive = packer.Finish();
  ASSERT_TRUE(archive);
  EXPECT_EQ(*archive, *plat::lha::Pack(entries));
  EXPECT_EQ(packer.Kept().Encode(), cache.Encode());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(packer.DigestOf(i), plat::lha::MemberDigest(entries[i].data)) << i;
    EXPECT_EQ(packer.LengthOf(i), entries[i].data.size()) << i;
  }
  struct Case {
    const char* what;
    std::string name;
    std::vector<uint8_t> vouchedFor;
  };
  const Case cases[] = {{"bytes the cache does not keep", "S100.PAD", Text("other bytes")},
                        {"a member kept stored", "N.BIN", RandomBytes(700, 3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> one = {Entry{c.name, {}}};
    one[0].source = missing;
    one[0].knownDigest = plat::lha::MemberDigest(c.vouchedFor);
    one[0].knownLength = static_cast<uint32_t>(c.vouchedFor.size());
    plat::lha::Packer reads(one, &cache);
    EXPECT_FALSE(reads.Finish());
  }
}

TEST(LhaPackCache, ADamagedOrForeignCacheIsEmpty) {
  const std::vector<uint8_t> good = CacheOf(CacheMembers()).Encode();
  auto changed = [&good](size_t at) {
    std::vector<uint8_t> b = good;
    b[at] ^= 0x40;
    return b;
  };
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 9)},
      {"a byte more", [&] { auto b = good; b.push_back(0); return b; }()},
      {"another form's mark", changed(7)},
      {"a member's byte", changed(good.size() / 2)},
      {"the check", changed(good.size() - 1)},
      {"text", Text("[Combine]\r\nPlan=0\r\n")},
  };
  for (const auto& [what, bytes] : cases) EXPECT_EQ(plat::lha::PackCache::Decode(bytes).size(), 0u) << what;
  EXPECT_EQ(plat::lha::PackCache::Decode(good).Encode(), good);
}

// A cache as the earlier form wrote it (members found by a 64-bit hash, each kept stream
// unpacked before it was taken), for these members: it is read as keeping nothing.
TEST(LhaPackCache, AnOlderFormKeepsNothing) {
  const std::vector<uint8_t> older = {
      0x51, 0x58, 0x4c, 0x5a, 0x48, 0x43, 0x30, 0x31, 0x02, 0x00, 0x00, 0x00, 0x61, 0x44, 0x95, 0x32,
      0x9f, 0x98, 0x33, 0x60, 0x03, 0x00, 0x00, 0x00, 0x22, 0x6a, 0x01, 0x00, 0x00, 0x00, 0x00, 0xb0,
      0x07, 0xdd, 0x91, 0x4c, 0xd8, 0xcc, 0xe8, 0x30, 0x02, 0x00, 0x00, 0x8f, 0x7a, 0x00, 0x28, 0x00,
      0x00, 0x00, 0x00, 0x17, 0x44, 0x6e, 0x85, 0xff, 0xa3, 0xa8, 0x05, 0x33, 0x6d, 0xa8, 0x6d, 0xdf,
      0x01, 0xdc, 0xe4, 0x02, 0xa0, 0x4a, 0xd6, 0x44, 0x38, 0x00, 0x10, 0x65, 0x20, 0x07, 0x36, 0x57,
      0x07, 0xc2, 0xa5, 0xed, 0xaf, 0xad, 0x7e, 0x5b, 0xbe, 0x6e, 0xea, 0xdd, 0xf1, 0x71, 0x54, 0x09,
      0x50, 0x20};
  std::string text;
  for (int i = 0; i < 40; ++i) text += "screen line " + std::to_string(i % 4) + "\n";
  const std::vector<Entry> entries = {{"S0001.PAD", Text(text)}, {"X.BIN", Text("xyz")}};
  const plat::lha::PackCache read = plat::lha::PackCache::Decode(older);
  EXPECT_EQ(read.size(), 0u);
  plat::lha::Packer packer(entries, &read);
  auto archive = packer.Finish();
  ASSERT_TRUE(archive);
  EXPECT_EQ(packer.reused(), 0u);
  EXPECT_EQ(*archive, *plat::lha::Pack(entries));
}

// A member's digest changed in the file: the cache's seal no longer holds and nothing is kept;
// sealed again, the altered member is not taken for any bytes and the others still are.
TEST(LhaPackCache, AnAlteredDigestIsNotTrusted) {
  const std::vector<Entry> entries = CacheMembers();
  std::vector<uint8_t> bytes = CacheOf(entries).Encode();
  const size_t lastDigestByte = 8 + 4 + sizeof(plat::lha::Digest) - 1;  // of the first member
  bytes[lastDigestByte] ^= 0x01;
  EXPECT_EQ(plat::lha::PackCache::Decode(bytes).size(), 0u);

  const std::span<const uint8_t> body(bytes.data(), bytes.size() - sizeof(plat::lha::Digest));
  const plat::lha::Digest seal = plat::lha::MemberDigest(body);
  std::copy(seal.begin(), seal.end(), bytes.end() - static_cast<std::ptrdiff_t>(seal.size()));
  const plat::lha::PackCache resealed = plat::lha::PackCache::Decode(bytes);
  ASSERT_EQ(resealed.size(), entries.size());
  plat::lha::Packer packer(entries, &resealed);
  auto archive = packer.Finish();
  ASSERT_TRUE(archive);
  EXPECT_EQ(packer.reused(), entries.size() - 1);
  EXPECT_EQ(*archive, *plat::lha::Pack(entries));
}
