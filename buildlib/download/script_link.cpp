// The link of all compiled screens into the code section of the transmission file: the screens'
// code in registration order, the library functions and the global variables' code inside the
// global screen, every cross-screen reference resolved into its reference word, the slots of
// textures, texts and bitmaps, and the gathered communication device tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "buildlib/download/device_tables_link.h"
#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/device_list.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace kiltrum {

namespace {

// The seven section offsets start at this byte, and they are counted from here too, not from the
// start of the file.
constexpr size_t kLinkDirectory = 144;
constexpr int kTables = 11;
// Bytes per entry, by table number. Table 0 has no fixed size because its entries carry use
// positions and initial data, so ParseTables walks it; table 10 holds bare 4-byte positions.
constexpr size_t kEntrySize[kTables] = {0, 84, 84, 40, 38, 46, 31, 31, 31, 14, 4};
constexpr uint16_t kMaxScreens = 1024;
constexpr int16_t kKindTextureFile_ = 3;
constexpr int16_t kKindBitmapFile_ = 4;
constexpr int16_t kKindDeviceData = 14;

// One variable as a screen or the library declares it. A cls of 0x40 or more is shared by name
// across screens; a lower one belongs to its screen and part, which is why the part is kept with
// it.
struct VarDecl {
  std::string name;
  uint8_t cls = 0;
  uint16_t typeWord = 0;
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  std::string part;
  std::vector<uint32_t> uses;
  std::optional<plat::Bytes> init;
};

struct PartNames {
  std::string name;
  std::vector<std::string> controls;
};

struct Table {
  uint16_t count = 0;
  std::span<const uint8_t> entries;  // count fixed-size entries (table 0: the raw entries)
};

// The file, table and device spans are views into the bytes of image, so they are valid only as
// long as those bytes are, and must be set again by LoadScreen if the image is replaced.
struct Screen {
  uint16_t reg = 0;
  std::string name;
  bool global = false;
  std::span<const uint8_t> file;  // the compiled file: image.bytes
  KindFileImage image;
  // Ascending section offsets: tables from r[0], names from r[1], code from r[2] to r[5], data
  // from r[5] and the device sections from r[6]. Between r[2] and r[5], r[3] and r[4] serve as
  // bases for patch positions.
  std::array<uint32_t, 7> r{};
  // Code length, data length and, for the global screen only, the length of the code tail that
  // moves back when library and variable code is inserted before it.
  uint32_t cl = 0, dl = 0, tl = 0;
  std::array<Table, kTables> tables;
  std::vector<VarDecl> vars;
  std::vector<PartNames> parts;
  std::array<std::span<const uint8_t>, 6> devices{};
  // Set when the second pass places the screen; Position gives no usable result for it before
  // that.
  uint32_t codeBase = 0;  // offset of its code in section 4

  uint32_t U32(size_t at) const { return plat::LoadU32(file.data() + at, plat::Endian::Little); }
  int16_t I16(size_t at) const {
    return static_cast<int16_t>(plat::LoadU16(file.data() + at, plat::Endian::Little));
  }
};

struct GlobalVar {
  std::string name;
  uint8_t cls = 0;
  uint16_t typeWord = 0;
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  uint32_t address = 0;
  std::string screen, part;
  std::optional<plat::Bytes> init;
};

std::string Field(std::span<const uint8_t> e, size_t at, size_t n) {
  // A field that starts past the end reads as empty and one that runs over the end is shortened.
  // The text stops at the first zero byte, or fills the field when there is none.
  if (at >= e.size()) return {};
  n = std::min(n, e.size() - at);
  const char* p = reinterpret_cast<const char*>(e.data() + at);
  return std::string(p, strnlen(p, n));
}

// Variable entries of table 0: head, use positions, initial data.
std::optional<std::vector<VarDecl>> ParseVariables(const Table& t, plat::Endian panel) {
  std::vector<VarDecl> out;
  plat::ByteReader r(t.entries, panel);
  for (uint16_t i = 0; i < t.count; ++i) {
    // The fixed head is 22 + 1 + 2 + 2 + 20 + 10 + 2 = 59 bytes, up to and including the use
    // count.
    if (!r.has(59)) return std::nullopt;
    VarDecl v;
    v.name = r.fixedString(22);
    v.cls = r.u8();
    v.typeWord = r.u16();
    v.dimCount = r.u16();
    for (uint16_t& d : v.dims) d = r.u16();
    v.part = r.fixedString(10);
    uint16_t uses = r.u16();
    // The extra four bytes are the length word after the positions, so one check covers both
    // reads.
    if (!r.has(size_t(uses) * 4 + 4)) return std::nullopt;
    for (uint16_t u = 0; u < uses; ++u) v.uses.push_back(r.u32());
    uint32_t len = r.u32();
    if (!r.has(len)) return std::nullopt;
    // A zero length leaves init unset, so MergeVariables treats the declaration as one without an
    // initial value.
    if (len > 0) v.init = r.bytes(len);
    out.push_back(std::move(v));
  }
  return out;
}

// Eleven counted tables from `at`, none past `end`.
bool ParseTables(std::span<const uint8_t> f, size_t at, size_t end, plat::Endian panel,
                 std::array<Table, kTables>& tables) {
  for (int i = 0; i < kTables; ++i) {
    // The position never passes the end between rounds, which keeps the later subtraction of the
    // two from wrapping below zero.
    if (at + 2 > end) return false;
    // The count of table 10 is little-endian whatever the panel's byte order is, as are the
    // positions in it that Relocate reads.
    uint16_t count = plat::LoadU16(f.data() + at, i == 10 ? plat::Endian::Little : panel);
    at += 2;
    size_t size = 0;
    if (i == 0) {
      // Variable-length entries: walk them to find the table's end.
      Table probe{count, f.subspan(at, end - at)};
      plat::ByteReader r(probe.entries, panel);
      for (uint16_t k = 0; k < count; ++k) {
        if (!r.skip(57)) return false;  // name, class, type, dimensions, part
        uint16_t uses = r.u16();
        if (!r.skip(size_t(uses) * 4)) return false;
        uint32_t len = r.u32();
        if (!r.ok() || !r.skip(len)) return false;
      }
      size = r.pos();
    } else {
      size = size_t(count) * kEntrySize[i];
    }
    if (size > end - at) return false;
    tables[size_t(i)] = {count, f.subspan(at, size)};
    at += size;
  }
  return true;
}

std::optional<std::vector<PartNames>> ParseNames(std::span<const uint8_t> n, plat::Endian panel) {
  std::vector<PartNames> out;
  size_t at = 0;
  // A record is a 10-byte name, a 2-byte count and that many 10-byte control names, so a part with
  // three controls takes 42 bytes. A count of 0xFFFF ends the list; data that runs out before this
  // mark is rejected.
  while (at + 12 <= n.size()) {
    uint16_t count = plat::LoadU16(n.data() + at + 10, panel);
    if (count == 0xFFFF) return out;
    PartNames p;
    p.name = Field(n, at, 10);
    at += 12;
    if (size_t(count) * 10 > n.size() - at) return std::nullopt;
    for (uint16_t c = 0; c < count; ++c, at += 10) p.controls.push_back(Field(n, at, 10));
    out.push_back(std::move(p));
  }
  return std::nullopt;
}

// Reads and checks one compiled screen file.
bool LoadScreen(Screen& s, KindFileImage image, plat::Endian panel) {
  s.image = std::move(image);
  s.file = s.image.bytes;
  const auto f = s.file;
  if (f.size() < kLinkDirectory + 28) return false;
  for (size_t i = 0; i < 7; ++i) s.r[i] = s.U32(kLinkDirectory + 4 * i);
  const size_t body = f.size() - kLinkDirectory;
  // Each offset is held against the body first and their order is checked next. The section
  // lengths are differences of neighbours, so one offset out of order would turn a length into a
  // huge unsigned number.
  for (size_t i = 0; i < 7; ++i)
    if (s.r[i] > body) return false;
  if (!(s.r[0] <= s.r[1] && s.r[1] <= s.r[2] && s.r[2] <= s.r[3] && s.r[3] <= s.r[4] &&
        s.r[4] <= s.r[5] && s.r[5] <= s.r[6]))
    return false;
  s.cl = s.U32(2);
  s.dl = s.U32(10);
  s.tl = s.global ? s.U32(6) : 0;
  // The code length in the head must agree with the directory, because SecondPass copies code and
  // data as one run from r[2] and relies on the data following the code directly.
  if (s.cl != s.r[5] - s.r[2] || s.tl > s.cl || s.dl > body - s.r[5]) return false;
  if (body - s.r[6] < 24) return false;  // the device-section record
  if (!ParseTables(f, kLinkDirectory + s.r[0], kLinkDirectory + s.r[1], panel, s.tables)) return false;
  auto vars = ParseVariables(s.tables[0], panel);
  if (!vars) return false;
  s.vars = std::move(*vars);
  auto names = ParseNames(f.subspan(kLinkDirectory + s.r[1], s.r[2] - s.r[1]), panel);
  if (!names) return false;
  s.parts = std::move(*names);
  s.devices = SplitDeviceArea(f.subspan(kLinkDirectory + s.r[6]));
  return true;
}

bool SameName(std::string_view a, std::string_view b) { return plat::EqualsNoCase(a, b); }
std::string Key(std::string_view name) { return plat::UpperCase(name); }
// Builds the lookup key of a variable. Shared classes use name and class alone, so declarations in
// different screens meet; lower classes add screen and part, so equal names stay apart. The zero
// bytes keep neighbouring names from running together, as "AB" + "C" and "A" + "BC" would.
std::string ScopeKey(std::string_view name, uint8_t cls, std::string_view screen, std::string_view part) {
  std::string k = Key(name);
  k += '\0';
  k += char(cls);
  if (cls < 0x40) {
    k += '\0' + Key(screen) + '\0' + Key(part);
  }
  return k;
}

// Definitions by name: position word at byte `at` of fixed-size records.
std::unordered_map<std::string, uint32_t> DefinitionMap(std::span<const uint8_t> records, uint16_t count,
                                                        size_t size, size_t at, plat::Endian panel) {
  std::unordered_map<std::string, uint32_t> m;
  for (uint16_t i = 0; i < count && size_t(i + 1) * size <= records.size(); ++i) {
    auto d = records.subspan(size_t(i) * size, size);
    // The first definition of a name wins, since emplace leaves an existing entry alone. Names are
    // compared in upper case.
    m.emplace(Key(Field(d, 0, 22)), plat::LoadU32(d.data() + at, panel));
  }
  return m;
}

// Links the screens in two passes. The first loads them and gathers variables, library calls and
// maxima; the work between the passes compiles the library and variable code, whose lengths decide
// where the global screen's tail lands; the second places each screen and patches its references.
// Errors accumulate in result_ so that further messages still appear, while a failure ends the
// link at once. An instance serves one link, as Finish moves the code out.
class Linker {
 public:
  explicit Linker(YraBuild& b)
      : b_(b), s_(b.session), panel_(b.panel) {}

  // One piece of the link: the set-up, one screen of the first pass, the work between the
  // passes, one screen of the second pass, or the end; the link's result once it is over.
  std::optional<int16_t> Step();

 private:
  int16_t Start();
  int16_t BetweenPasses();
  int16_t Finish();
  void RecordImages();
  void Worsen(int16_t r) { result_ = WorseResult(result_, r); }
  bool BuildScreenList();
  void FillMemberLists();
  int16_t FirstPass(Screen& sc);
  int16_t MergeVariables(const std::vector<VarDecl>& vars, const Screen* sc);
  int16_t CompileLibrary();
  int16_t CompileVariables();
  int16_t SecondPass(Screen& sc);
  // Reference tables, in the order the link resolves them.
  struct Refs;
  struct MemberFile {
    bool exists = false;
    uint16_t sizeX = 0, sizeY = 0;  // textures: the sizes in the file's header
  };
  Refs TableRefs(const std::array<Table, kTables>& t, int table, const Screen* sc) const;
  static std::optional<uint32_t> Find(const std::unordered_map<std::string, uint32_t>& m,
                                      const std::string& name);
  const MemberFile& Member(int16_t kind, const std::string& name);
  int16_t ResolveTables(const std::array<Table, kTables>& t, const Screen* sc,
                        const std::vector<VarDecl>& vars);
  int16_t ResolveVariables(const std::vector<VarDecl>& vars, const Screen* sc, uint32_t base);
  int16_t ResolveCalls(const Refs& r, const Screen* sc);
  int16_t ResolveSubroutines(const Refs& r, const Screen* sc);
  int16_t ResolveScreenNames(const Refs& r, const Screen* sc);
  int16_t ResolveTextureSlots(const Refs& r, const Screen& sc, bool compareSizes);
  int16_t ResolveMemberNames(const Refs& r, const Screen* sc);
  int16_t ResolveBitmaps(const Refs& r, const Screen& sc);
  void Relocate(const Table& t, const Screen& sc);
  uint16_t U16(std::span<const uint8_t> e, size_t at) const { return plat::LoadU16(e.data() + at, panel_); }
  uint32_t U32(std::span<const uint8_t> e, size_t at) const { return plat::LoadU32(e.data() + at, panel_); }
  plat::Bytes GlobalVariableTable() const;

  // Section 4 position of a position counted from the start of a screen's code part; for the
  // system functions (sc null) from the start of the library code.
  uint32_t Position(const Screen* sc, uint32_t base, uint32_t pos) const;
  bool Put32(uint32_t at, uint32_t v);
  bool Put16(uint32_t at, uint16_t v);
  bool PutNamedWord(uint32_t at, uint32_t w) {
    return Put32(at, b_.littleEndian ? RepackNamedWord(w) : w);
  }
  bool PutScreenWord(uint32_t at, uint32_t w) {
    return Put32(at, b_.littleEndian ? RepackScreenWord(w) : w);
  }
  int16_t AssignSlot(size_t list, const std::string& name);
  void AddUsedFunction(const std::string& name);
  const Screen* FindScreen(const std::string& name) const;
  std::string Where(const Screen* sc, const std::string& part, int line) const;

  YraBuild& b_;
  BuildSession& s_;
  plat::Endian panel_;
  int16_t result_ = kStepDone;
  std::vector<Screen> screens_;
  // The highest registration number in use, which sizes the address table at the front of the
  // code.
  uint16_t lastReg_ = 0;
  // Names in the order they were first called, in the spelling of that call; the key set beside it
  // filters repeats without regard to case.
  std::vector<std::string> usedFunctions_;
  std::unordered_set<std::string> usedFunctionKeys_;
  std::unordered_map<std::string, size_t> screenIndex_;
  std::vector<GlobalVar> globals_;
  std::unordered_map<std::string, size_t> globalIndex_;  // ScopeKey -> globals_
  std::array<std::unordered_map<std::string, int16_t>, 3> slotIndex_;  // textures, texts, bitmaps
  std::unordered_map<std::string, uint32_t> globalFunctions_, libraryFunctions_, globalSubroutines_;
  std::unordered_map<std::string, int> texts_;
  std::array<std::unordered_map<std::string, MemberFile>, 2> members_;  // textures, bitmaps
  std::array<uint16_t, 3> classCounter_{};
  LinkCompiler::Functions library_;
  plat::Bytes varCode_;
  uint32_t libLen_ = 0, varLen_ = 0;
  // Words for the global screen's parameter block. Entries 0 to 3 come from the global screen, 4
  // to 8 are maxima over the other screens, 10 and 11 maxima over all screens and 12 a sum;
  // CompileVariables sets 9 and 14, and 13 stays zero.
  std::array<int16_t, 15> p_{};
  uint32_t largest136_ = 0;
  uint32_t ordinarySize_ = 0;
  // Subtracted from definition positions when calls are patched. It is read when the global screen
  // is placed, which happens before any table is resolved because that screen is first in the
  // list.
  uint32_t codeBaseWord_ = 0;
  plat::Bytes code_;  // section 4
  // Set by a patch outside the code and reported once in Finish, so one bad position does not stop
  // the remaining references from being resolved.
  bool damaged_ = false;
  // Where the link stands between its pieces.
  enum class Phase { kStart, kFirstPass, kBetween, kSecondPass, kFinish } phase_ = Phase::kStart;
  size_t next_ = 0;  // the next screen of the pass under way
  std::vector<VarDecl> systemVars_;
  // The last link's record of the compiled screens, and its images (into its bytes).
  plat::Bytes recordBytes_;
  RecordedImages recorded_;
};

uint32_t Linker::Position(const Screen* sc, uint32_t base, uint32_t pos) const {
  if (!sc) {
    const Screen& g = screens_.front();
    // Library code sits right behind the head of the global screen's code, so its start is the
    // code length less the tail.
    return g.codeBase + (g.cl - g.tl) + pos;
  }
  uint32_t x = base - sc->r[2] + pos;
  // Positions in the tail or the data move back by the inserted code. With cl 1000, tl 200 and 400
  // inserted bytes, offset 700 stays 700 while 850 becomes 1250.
  if (sc->global && x >= sc->cl - sc->tl) x += libLen_ + varLen_;
  return sc->codeBase + x;
}

bool Linker::Put32(uint32_t at, uint32_t v) {
  // The position is widened before the addition, so that with a 64-bit size_t a value near the top
  // of the 32-bit range cannot wrap and pass the check.
  if (size_t(at) + 4 > code_.size()) {
    damaged_ = true;
    return false;
  }
  plat::StoreU32(code_.data() + at, v, panel_);
  return true;
}

bool Linker::Put16(uint32_t at, uint16_t v) {
  if (size_t(at) + 2 > code_.size()) {
    damaged_ = true;
    return false;
  }
  plat::StoreU16(code_.data() + at, v, panel_);
  return true;
}

bool Linker::BuildScreenList() {
  const MKC_REG* reg = s_.registrations;
  if (!reg) return false;
  // Room for every registered screen at once: a screen's entry is large to move.
  size_t registered = 0;
  for (uint16_t i = 0; i < kMaxScreens; ++i) registered += reg->names[i] && *reg->names[i] ? 1 : 0;
  screens_.reserve(registered);
  for (uint16_t i = 0; i < kMaxScreens; ++i) {
    const char* n = reg->names[i];
    if (!n || !*n) continue;
    Screen sc;
    // The registration number is kept apart from the list index because empty registrations are
    // skipped: with 0, 1 and 7 in use, the third screen has index 2 and number 7.
    sc.reg = i;
    sc.name = FieldText(n, 10);
    sc.global = i == 0;
    screens_.push_back(std::move(sc));
    lastReg_ = i;
  }
  // Registration 0 has to be filled, otherwise the first entry is not the global screen, on which
  // Position and the call patches depend.
  return screens_.size() >= 2 && screens_.front().global;
}

void Linker::AddUsedFunction(const std::string& name) {
  if (usedFunctionKeys_.insert(Key(name)).second) usedFunctions_.push_back(name);
}

void Linker::FillMemberLists() {
  b_.used = UsedMemberLists{};
  const MKC_REG* reg = s_.registrations;
  // Registered textures occupy registry entries 1025 to 2048 and keep their number as slot. Slot 0
  // is not filled here, so AssignSlot can hand it out. Counting upward also gives the ascending
  // order that AssignSlot needs.
  for (int16_t n = 1; n <= 1024; ++n) {
    const char* name = reg->names[1024 + n];
    if (!name || !*name) continue;
    b_.used.textures.push_back({n, FieldText(name, 10)});
    slotIndex_[0].emplace(Key(b_.used.textures.back().name), n);
  }
  const uint16_t limit = s_.GetTextLimit();
  for (uint32_t n = 1; n < limit && 2049 + n < MKC_REG_SLOTS; ++n) {
    const char* name = reg->names[2049 + n];
    if (!name || !*name) continue;
    b_.used.texts.push_back({int16_t(n), FieldText(name, 10)});
    slotIndex_[1].emplace(Key(b_.used.texts.back().name), int16_t(n));
  }
}

int16_t Linker::AssignSlot(size_t l, const std::string& name) {
  // One emplace serves as lookup and insertion: a known name returns its slot, and a new one gets
  // a placeholder that is overwritten below.
  auto [known, added] = slotIndex_[l].emplace(Key(name), 0);
  if (!added) return known->second;
  std::vector<UsedMember>& list = b_.used[l];
  if (l == 2) {
    // Bitmaps are numbered in the order of their first reference.
    known->second = static_cast<int16_t>(list.size());
    list.push_back({known->second, name});
    return known->second;
  }
  int16_t slot = 0;
  auto it = list.begin();
  // Finds the lowest free slot by walking the sorted list until a number is skipped. With slots 0,
  // 1, 2 and 4 taken the walk stops at 4 and gives 3, and inserting there keeps the list sorted.
  for (; it != list.end() && it->slot == slot; ++it) ++slot;
  list.insert(it, {slot, name});
  known->second = slot;
  return slot;
}

const Screen* Linker::FindScreen(const std::string& name) const {
  // The index grows as the first pass finishes each screen, so a lookup is complete only once that
  // pass is over.
  auto it = screenIndex_.find(Key(name));
  return it == screenIndex_.end() ? nullptr : &screens_[it->second];
}

std::string Linker::Where(const Screen* sc, const std::string& part, int line) const {
  char buf[96];
  if (!sc) std::snprintf(buf, sizeof buf, "System function Line[%d] : ", line);
  else std::snprintf(buf, sizeof buf, "Screen[%s].Parts[%s] Line[%d] : ", sc->name.c_str(), part.c_str(), line);
  return buf;
}

int16_t Linker::MergeVariables(const std::vector<VarDecl>& vars, const Screen* sc) {
  int16_t result = kStepDone;
  const std::string screen = sc ? sc->name : "";
  for (const VarDecl& v : vars) {
    GlobalVar* found = nullptr;
    // Only shared classes look for an earlier declaration; a lower class gets a new entry for each
    // declaration.
    if (v.cls >= 0x40)
      if (auto it = globalIndex_.find(ScopeKey(v.name, v.cls, "", "")); it != globalIndex_.end())
        found = &globals_[it->second];
    if (!found) {
      GlobalVar g;
      g.name = v.name;
      g.cls = v.cls;
      g.typeWord = v.typeWord;
      g.dimCount = v.dimCount;
      g.dims = v.dims;
      g.screen = screen;
      g.part = v.part;
      g.init = v.init;
      const uint32_t classNumber = (v.cls & 0x80) ? 5 : (v.cls & 0x40) ? 1 : 2;
      const size_t counter = classNumber == 5 ? 2 : classNumber == 1 ? 0 : 1;
      // Packs class number, low class bits, dimension count and a running number into one word
      // whose top digit is A. The first variable with cls 0x41 and two dimensions gets 0xA1120000.
      // Each of the three class groups has its own running number.
      g.address = 0xA0000000u + (classNumber << 24) + (uint32_t(v.cls & 3) << 20) +
                  (uint32_t(v.dimCount & 0xF) << 16) + classCounter_[counter]++;
      globalIndex_.emplace(ScopeKey(g.name, g.cls, g.screen, g.part), globals_.size());
      globals_.push_back(std::move(g));
      continue;
    }
    // Differing declarations are an error, but the merge goes on, so a second initial value for
    // the same variable is reported as well.
    bool differs = found->typeWord != v.typeWord || found->dimCount != v.dimCount ||
                   found->dims != v.dims;
    if (differs) {
      if (sc)
        s_.LogF("Variable[%s] : type in Screen[%s].Parts[%s] and Screen[%s].Parts[%s] different.(EL020)\n",
                v.name.c_str(), found->screen.c_str(), found->part.c_str(), screen.c_str(), v.part.c_str());
      else
        s_.LogF("Variable[%s] : type in Screen[%s].Parts[%s] and system function different.(EL021)\n",
                v.name.c_str(), found->screen.c_str(), found->part.c_str());
      result = kStepErrors;
    }
    if (v.init) {
      if (found->init) {
        s_.LogF("Variable[%s] : Initialized for two times.(EL022)(Screen[%s].Parts[%s] and Screen[%s].Parts[%s])\n",
                v.name.c_str(), found->screen.c_str(), found->part.c_str(), screen.c_str(), v.part.c_str());
        result = kStepErrors;
      } else {
        // The initial value may come from whichever declaration has one, so a later screen can
        // supply it for a variable first seen without.
        found->init = v.init;
      }
    }
  }
  return result;
}

int16_t Linker::FirstPass(Screen& sc) {
  std::vector<char> upper(sc.name.begin(), sc.name.end());
  upper.push_back('\0');
  UpperSjis(upper.data());
  // The name is in upper case from here on, and its file, its table row and its index key are all
  // taken from this form.
  sc.name = upper.data();
  // A screen converted in this run comes from memory while its file is still the one written;
  // one unchanged since the last link from that link's record.
  auto file = ReadKindFileRecorded(s_, kKindPob, sc.name.c_str(), recorded_);
  if (!file) {
    s_.LogF("Cannot create data of Screen[%s].(EL009)\n", sc.name.c_str());
    return kStepFailed;
  }
  if (!LoadScreen(sc, std::move(*file), panel_)) {
    s_.LogF("Compiled data of Screen[%s] is damaged. Please build again.\n", sc.name.c_str());
    return kStepFailed;
  }
  // Rows are added in registration order, which puts the global screen in row 0, where
  // ComputeSystemMemory expects it.
  b_.screenTable.push_back(ScreenRowFromPob(sc.file, sc.name, sc.global));
  for (size_t i = 0; i < 16; ++i) b_.counters.screen[i] += sc.U32(72 + 4 * i);
  // Parameter values.
  auto v = [&](size_t at) { return sc.I16(at); };
  if (sc.global) {
    p_[0] = v(14);
    p_[1] = v(18);
    p_[2] = v(20);
    p_[3] = v(22);
  } else {
    const size_t at[5] = {14, 16, 18, 20, 22};
    for (size_t i = 0; i < 5; ++i) p_[4 + i] = std::max(p_[4 + i], v(at[i]));
  }
  p_[10] = std::max(p_[10], v(24));
  p_[11] = std::max(p_[11], v(26));
  // This word is summed over the screens, unlike the two above, which keep the largest value.
  p_[12] = static_cast<int16_t>(p_[12] + v(28));
  b_.counters.link[0] = std::max(b_.counters.link[0], v(24));
  b_.counters.link[1] = std::max(b_.counters.link[1], v(26));
  b_.counters.AddLinkCounter(2, v(28));
  largest136_ = std::max(largest136_, sc.U32(136));

  int16_t result = MergeVariables(sc.vars, &sc);
  const Table& calls = sc.tables[1];
  for (uint16_t i = 0; i < calls.count; ++i) {
    auto e = calls.entries.subspan(size_t(i) * 84, 84);
    // Kind 1 marks a call that may be to a library function. The names are only collected here;
    // ResolveCalls decides later, when it is known what the library defines.
    if (plat::LoadU16(e.data() + 22, panel_) == 1) AddUsedFunction(Field(e, 0, 22));
  }
  for (size_t k = 0; k < 6; ++k)
    if (!sc.devices[k].empty()) ++b_.devices.kindCount[k];
  return result;
}

int16_t Linker::CompileLibrary() {
  if (usedFunctions_.empty()) return kStepDone;
  if (!b_.compiler) {
    s_.Log("Library functions cannot be compiled: no compiler.\n");
    return kStepFailed;
  }
  // Library functions can call further ones, so the list is compiled again until no new name turns
  // up. If A calls B and B calls C, the rounds compile A, then A and B, then all three, and the
  // last adds nothing. Only the final result is kept.
  while (true) {
    library_ = b_.compiler->CompileFunctions(usedFunctions_);
    if (library_.result < 0) {
      s_.Log("Library functions could not be compiled.\n");
      return kStepFailed;
    }
    bool added = false;
    const plat::Bytes& calls = library_.tables[1];
    if (calls.size() >= 2) {
      uint16_t count = plat::LoadU16(calls.data(), panel_);
      // The loop is limited by the bytes present as well as by the stated count, so a short table
      // is read only up to its last whole entry.
      for (uint16_t i = 0; i < count && 2 + size_t(i + 1) * 84 <= calls.size(); ++i) {
        std::span<const uint8_t> e(calls.data() + 2 + size_t(i) * 84, 84);
        if (plat::LoadU16(e.data() + 22, panel_) != 1) continue;
        const size_t before = usedFunctions_.size();
        AddUsedFunction(Field(e, 0, 22));
        added = added || usedFunctions_.size() != before;
      }
    }
    if (!added) break;
  }
  libLen_ = static_cast<uint32_t>(library_.code.size());
  const plat::Bytes& defs = library_.tables[2];
  if (defs.size() >= 2)
    libraryFunctions_ = DefinitionMap(std::span<const uint8_t>(defs).subspan(2),
                                      plat::LoadU16(defs.data(), panel_), 84, 68, panel_);
  return kStepDone;
}

plat::Bytes Linker::GlobalVariableTable() const {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(static_cast<uint16_t>(globals_.size()));
  for (const GlobalVar& g : globals_) {
    // Cutting the name to 21 bytes leaves at least one byte of the 22-byte field beyond it.
    w.fixedString(g.name.substr(0, 21), 22);
    w.u8(g.cls);
    w.u16(g.typeWord);
    w.u16(g.dimCount);
    for (uint16_t d : g.dims) w.u16(d);
    w.u32(g.address);
    w.fixedString(g.screen.substr(0, 9), 10);
    w.fixedString(g.part.substr(0, 9), 10);
    // The length is written even when there is no initial value, as zero, so a reader finds the
    // next entry without a separate flag.
    w.u32(g.init ? uint32_t(g.init->size()) : 0);
    if (g.init) w.bytes(*g.init);
  }
  return w.take();
}

int16_t Linker::CompileVariables() {
  if (!b_.compiler) {
    s_.Log("Global variables cannot be compiled: no compiler.\n");
    return kStepFailed;
  }
  // The table has to be complete at this point: variables merged after this call would get an
  // address but no code.
  LinkCompiler::Variables v = b_.compiler->CompileVariables(GlobalVariableTable());
  if (v.result < 0) {
    s_.Log("Global variable code could not be built.\n");
    return kStepFailed;
  }
  varCode_ = std::move(v.code);
  varLen_ = static_cast<uint32_t>(varCode_.size());
  b_.counters.backupUsed = v.backupSize;
  ordinarySize_ = v.ordinarySize;
  // Without backup memory, backup variables take ordinary memory, so their size is counted here.
  b_.counters.totals[2] = v.ordinarySize + (s_.GetBackupMemorySize() == 0 ? v.backupSize : 0);
  // Whole kilobytes of the largest screen value plus the ordinary variables, rounded down, plus
  // 11: 3000 and 2000 bytes give 4 + 11 = 15. The backup size below is rounded up instead, so 1025
  // bytes count as 2.
  p_[9] = static_cast<int16_t>(((largest136_ + v.ordinarySize) >> 10) + 11);
  p_[14] = static_cast<int16_t>((v.backupSize + 1023) / 1024);
  return kStepDone;
}

int16_t Linker::SecondPass(Screen& sc) {
  // The screen starts at the present end of the code, and that offset goes into the address table
  // under its registration number. The bytes are appended before any reference is resolved,
  // because Put32 and Put16 refuse positions beyond the end.
  sc.codeBase = static_cast<uint32_t>(code_.size());
  plat::StoreU32(code_.data() + 4 * size_t(sc.reg), sc.codeBase, panel_);
  const uint8_t* part = sc.file.data() + kLinkDirectory + sc.r[2];
  if (sc.global) {
    // The global screen is laid out as head, library, variable code, tail and data. Position
    // computes its shifts from exactly this order, so the two must change together.
    const uint32_t head = sc.cl - sc.tl;
    code_.insert(code_.end(), part, part + head);
    code_.insert(code_.end(), library_.code.begin(), library_.code.end());
    code_.insert(code_.end(), varCode_.begin(), varCode_.end());
    code_.insert(code_.end(), part + head, part + sc.cl + sc.dl);
    // The INIT block's link word to the variable code.
    const uint32_t v56 = sc.U32(56);
    const uint32_t at = sc.r[4] - sc.r[2] + v56;
    // The value is the distance from the word itself to the start of the variable code. With 1000
    // bytes between r[4] and r[5], a tail of 200, a library of 300 and v56 at 40, it is 1000 + 300
    // - 200 - 40 = 1060.
    Put32(Position(&sc, sc.r[2], at), sc.r[5] - sc.r[4] + libLen_ - sc.tl - v56);
    if (size_t(sc.r[4]) + 12 <= sc.file.size() - kLinkDirectory)
      codeBaseWord_ = plat::LoadU32(sc.file.data() + kLinkDirectory + sc.r[4] + 8, panel_);
    else
      damaged_ = true;
    // Parameter block.
    const uint32_t data = sc.codeBase + sc.cl + libLen_ + varLen_;
    // The last word written below is at offset 58, so the block must have at least 60 bytes.
    if (sc.dl >= 60) {
      Put32(data + 12, sc.dl);
      // One more than the highest registration number, which is the number of words in the address
      // table and exceeds the number of screens when registrations have gaps.
      Put16(data + 16, static_cast<uint16_t>(lastReg_ + 1));
      for (size_t i = 0; i < 15; ++i) Put16(static_cast<uint32_t>(data + 28 + 2 * i), uint16_t(p_[i]));
      Put16(data + 58, 0);
    } else {
      damaged_ = true;
    }
  } else {
    code_.insert(code_.end(), part, part + sc.cl + sc.dl);
    // The length word ends at byte 16 of the data; an ordinary screen with less data simply goes
    // without it.
    if (sc.dl >= 16) Put32(sc.codeBase + sc.cl + 12, sc.dl);
  }
  int16_t result = ResolveTables(sc.tables, &sc, sc.vars);
  for (int k = 0; k < 6; ++k) {
    if (sc.devices[size_t(k)].empty()) continue;
    result = WorseResult(result, AddDeviceTable(b_, k, sc.devices[size_t(k)], sc.reg, sc.global));
  }
  return result;
}

// One reference table of a screen (or of the system functions) while it is resolved.
struct Linker::Refs {
  // Held by reference, so the table array passed to TableRefs must outlive the Refs made from it.
  const Table& table;
  size_t size;
  uint32_t base;  // base of the table's patch positions
  std::span<const uint8_t> Entry(uint16_t i) const { return table.entries.subspan(size_t(i) * size, size); }
};

Linker::Refs Linker::TableRefs(const std::array<Table, kTables>& t, int table, const Screen* sc) const {
  uint32_t base = 0;
  // Patch positions count from different sections depending on the table: r[3] for 6 and 9, r[5]
  // for 8, r[4] for the others. System functions have no sections and use base 0, the start of the
  // library code.
  if (sc) base = table == 6 || table == 9 ? sc->r[3] : table == 8 ? sc->r[5] : sc->r[4];
  return {t[size_t(table)], kEntrySize[table], base};
}

std::optional<uint32_t> Linker::Find(const std::unordered_map<std::string, uint32_t>& m,
                                     const std::string& name) {
  auto it = m.find(Key(name));
  return it == m.end() ? std::nullopt : std::optional<uint32_t>(it->second);
}

const Linker::MemberFile& Linker::Member(int16_t kind, const std::string& name) {
  // A file is examined once per name and the answer is kept for the rest of the link. The returned
  // reference stays valid while more names are added, since unordered_map does not move its
  // elements.
  auto [it, added] = members_[kind == kKindTextureFile_ ? 0 : 1].try_emplace(Key(name));
  if (!added) return it->second;
  MemberFile& m = it->second;
  auto path = MakeFilePath(s_, kind, name.c_str());
  m.exists = path && plat::IsFile(*path);
  if (m.exists && kind == kKindTextureFile_) {
    auto file = plat::LoadFile(*path);
    // The second size word ends at byte 274. A shorter texture file still counts as existing, with
    // both sizes left at zero.
    if (file && file->size() >= 274) {
      m.sizeX = plat::LoadU16(file->data() + 270, plat::Endian::Little);
      m.sizeY = plat::LoadU16(file->data() + 272, plat::Endian::Little);
    }
  }
  return m;
}

int16_t Linker::ResolveVariables(const std::vector<VarDecl>& vars, const Screen* sc, uint32_t base) {
  const std::string screenName = sc ? sc->name : "";
  for (const VarDecl& v : vars) {
    // System function variables are looked up with an empty screen name, the same way
    // MergeVariables stored them.
    auto it = globalIndex_.find(ScopeKey(v.name, v.cls, screenName, v.part));
    if (it == globalIndex_.end() || (globals_[it->second].address >> 28) != 0xA) {
      s_.Log("Variable error : Please build again.(EL025)\n");
      return kStepErrors;
    }
    for (uint32_t pos : v.uses) PutNamedWord(Position(sc, base, pos), globals_[it->second].address);
  }
  return kStepDone;
}

int16_t Linker::ResolveCalls(const Refs& r, const Screen* sc) {
  int16_t result = kStepDone;
  const Screen& g = screens_.front();
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string name = Field(e, 0, 22);
    uint16_t kind = U16(e, 22);
    uint32_t pos = U32(e, 68);
    std::string part = Field(e, 72, 10);
    int line = static_cast<int16_t>(U16(e, 82));
    // Library definitions take precedence for kind 1. A name the library does not define is then
    // treated as a call to the global screen, so it is an error only if that has no body for it
    // either.
    if (kind == 1) {
      if (auto d = Find(libraryFunctions_, name)) {
        Put32(Position(sc, r.base, pos), *d - codeBaseWord_ + (g.r[5] - g.r[4]));
        continue;
      }
      kind = 2;  // not a library function: the global screen's
    }
    auto d = Find(globalFunctions_, name);
    if (kind == 2) {
      if (!d) {
        s_.LogF("%sfunction[%s] has no body.(EL023)\n", Where(sc, part, line).c_str(), name.c_str());
        result = WorseResult(result, kStepErrors);
        continue;
      }
      Put32(Position(sc, r.base, pos), *d - codeBaseWord_);
    } else if (kind == 3 && d) {
      s_.LogF("%sfunction[%s] is being used as global function.(WL010)\n", Where(sc, part, line).c_str(),
              name.c_str());
      result = WorseResult(result, kStepWarnings);
    }
  }
  return result;
}

int16_t Linker::ResolveSubroutines(const Refs& r, const Screen* sc) {
  int16_t result = kStepDone;
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string name = Field(e, 0, 22);
    uint16_t kind = U16(e, 22);
    std::string part = Field(e, 28, 10);
    int line = static_cast<int16_t>(U16(e, 38));
    std::optional<uint32_t> address = Find(globalSubroutines_, name);
    if (address && kind == 3) {
      // Resolved inside its own program: the local call keeps its distance.
      s_.LogF("%ssubroutine[%s] is being used as global subroutine.(WL011)\n", Where(sc, part, line).c_str(),
              name.c_str());
      result = WorseResult(result, kStepWarnings);
    } else if (address) {
      // Reached for kinds other than 3 with a definition in the global screen. Without one they
      // are an error, while a kind 3 reference with no global namesake passes without a message.
      Put32(Position(sc, r.base, U32(e, 24)), *address - codeBaseWord_);
    } else if (kind != 3) {
      s_.LogF("%ssubroutine[%s] has no body.(EL024)\n", Where(sc, part, line).c_str(), name.c_str());
      result = WorseResult(result, kStepErrors);
    }
  }
  return result;
}

int16_t Linker::ResolveScreenNames(const Refs& r, const Screen* sc) {
  int16_t result = kStepDone;
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string screen = Field(e, 0, 10), partName = Field(e, 10, 10), control = Field(e, 20, 10);
    uint32_t at = Position(sc, r.base, U32(e, 30));
    std::string part = Field(e, 34, 10);
    int line = static_cast<int16_t>(U16(e, 44));
    const Screen* target = FindScreen(screen);
    if (!target) {
      s_.LogF("%sunregistered Screen[%s].(WL000)\n", Where(sc, part, line).c_str(), screen.c_str());
      result = WorseResult(result, kStepWarnings);
      // An unregistered screen gets ones in the lower 30 bits with the top two clear, which no
      // resolved word has, as those carry 0x40000000.
      PutScreenWord(at, 0x3FFFFFFF);
      continue;
    }
    // The word holds the registration number from bit 20, the part from bit 10 and the control
    // from bit 0. Parts and controls count from 1, so zero means that none was named. Screen 5,
    // second part, third control gives 0x40500803.
    uint32_t word = 0x40000000u + uint32_t(target->reg) * 0x100000u;
    if (!partName.empty()) {
      size_t p = 0;
      while (p < target->parts.size() && !SameName(target->parts[p].name, partName)) ++p;
      if (p == target->parts.size()) {
        s_.LogF("%sParts[%s] does not exist.(WL001)\n", Where(sc, part, line).c_str(), partName.c_str());
        result = WorseResult(result, kStepWarnings);
        // A missing part keeps the screen mark and fills the other 30 bits with ones, so it
        // differs from the word for a missing screen.
        PutScreenWord(at, 0x7FFFFFFF);
        continue;
      }
      word += uint32_t(p + 1) * 0x400u;
      if (!control.empty()) {
        const auto& controls = target->parts[p].controls;
        size_t c = 0;
        while (c < controls.size() && !SameName(controls[c], control)) ++c;
        if (c == controls.size()) {
          s_.LogF(sc ? "%sControl[%s] does not exist. (EL010)\n" : "%sControl[%s] does not exist.(EL010)\n",
                  Where(sc, part, line).c_str(), control.c_str());
          result = WorseResult(result, kStepErrors);
          // A missing control fills only the control field, so screen and part remain readable in
          // the word.
          word += 0x3FF;
        } else {
          word += uint32_t(c + 1);
        }
      }
    }
    PutScreenWord(at, word);
  }
  return result;
}

int16_t Linker::ResolveTextureSlots(const Refs& r, const Screen& sc, bool compareSizes) {
  int16_t result = kStepDone;
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string name = Field(e, 0, 10);
    uint16_t sx = U16(e, 11), sy = U16(e, 13);
    uint32_t at = Position(&sc, r.base, U32(e, 15));
    std::string part = Field(e, 19, 10);
    int line = static_cast<int16_t>(U16(e, 29));
    const MemberFile& m = Member(kKindTextureFile_, name);
    if (!m.exists) {
      // A line of -1 means there is no program line to name, so the message leaves it out.
      if (line == -1)
        s_.LogF("Screen[%s].Parts[%s] : Texture[%s.TEX] does not exist.(EL030)\n", sc.name.c_str(), part.c_str(),
                name.c_str());
      else
        s_.LogF("%sTexture[%s.TEX] does not exist.(EL030)\n", Where(&sc, part, line).c_str(), name.c_str());
      LogKindFileWhy(s_, kKindTextureFile_, name.c_str());
      result = WorseResult(result, kStepErrors);
    } else if (compareSizes && sx != 0 && (sx != m.sizeX || sy != m.sizeY)) {
      s_.LogF("Screen[%s].Parts[%s] : Texture[%s.TEX] changed.(WL002)\n", sc.name.c_str(), part.c_str(),
              name.c_str());
      result = WorseResult(result, kStepWarnings);
    }
    Put16(at, static_cast<uint16_t>(AssignSlot(0, name)));
  }
  return result;
}

int16_t Linker::ResolveMemberNames(const Refs& r, const Screen* sc) {
  int16_t result = kStepDone;
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string name = Field(e, 0, 10);
    // Byte 10 tells whether the name is a text or a texture, and so picks the existence check, the
    // slot list and the mark in the word.
    const bool text = e[10] != 0;
    uint32_t at = Position(sc, r.base, U32(e, 15));
    std::string part = Field(e, 19, 10);
    int line = static_cast<int16_t>(U16(e, 29));
    if (text && !texts_.count(Key(name))) {
      s_.LogF("%sRegistered Text[%s] does not exist.(EL050)\n", Where(sc, part, line).c_str(), name.c_str());
      result = WorseResult(result, kStepErrors);
    } else if (!text && !Member(kKindTextureFile_, name).exists) {
      s_.LogF("%sTexture[%s.TEX] does not exist.(EL030)\n", Where(sc, part, line).c_str(), name.c_str());
      LogKindFileWhy(s_, kKindTextureFile_, name.c_str());
      result = WorseResult(result, kStepErrors);
    }
    // The slot is added to a mark for the kind: slot 7 becomes 0x81000007 for a texture and
    // 0x82000007 for a text. This happens for a missing member too, and the error recorded above
    // then discards the link's output.
    PutNamedWord(at, (text ? 0x82000000u : 0x81000000u) + uint32_t(AssignSlot(text ? 1 : 0, name)));
  }
  return result;
}

int16_t Linker::ResolveBitmaps(const Refs& r, const Screen& sc) {
  int16_t result = kStepDone;
  for (uint16_t i = 0; i < r.table.count; ++i) {
    auto e = r.Entry(i);
    std::string name = Field(e, 0, 10);
    if (!Member(kKindBitmapFile_, name).exists) {
      s_.LogF("Screen[%s] : Bitmap[%s.BMP] does not exist.(EL040)\n", sc.name.c_str(), name.c_str());
      LogKindFileWhy(s_, kKindBitmapFile_, name.c_str());
      result = WorseResult(result, kStepErrors);
    }
    Put32(Position(&sc, r.base, U32(e, 10)), uint32_t(AssignSlot(2, name)));
  }
  return result;
}

void Linker::Relocate(const Table& t, const Screen& sc) {
  // With nothing inserted the tail has not moved, and the words are right as compiled.
  if (libLen_ + varLen_ == 0) return;
  for (uint16_t i = 0; i < t.count; ++i) {
    uint32_t pos = plat::LoadU32(t.entries.data() + size_t(i) * 4, plat::Endian::Little);
    uint32_t at = Position(&sc, sc.r[2], pos);
    // Put32 guards only the write, so the range is checked here before the old word is read.
    if (size_t(at) + 4 > code_.size()) {
      damaged_ = true;
      continue;
    }
    Put32(at, plat::LoadU32(code_.data() + at, panel_) + libLen_ + varLen_);
  }
}

int16_t Linker::ResolveTables(const std::array<Table, kTables>& t, const Screen* sc,
                              const std::vector<VarDecl>& vars) {
  // The order of these calls also decides slot numbers, because a member without a registration
  // gets the lowest free slot at its first reference. Moving table 7 ahead of 6 and 8 could number
  // textures differently.
  int16_t result = ResolveVariables(vars, sc, TableRefs(t, 0, sc).base);
  result = WorseResult(result, ResolveCalls(TableRefs(t, 1, sc), sc));
  result = WorseResult(result, ResolveSubroutines(TableRefs(t, 3, sc), sc));
  result = WorseResult(result, ResolveScreenNames(TableRefs(t, 5, sc), sc));
  if (sc) {
    result = WorseResult(result, ResolveTextureSlots(TableRefs(t, 6, sc), *sc, false));
    result = WorseResult(result, ResolveTextureSlots(TableRefs(t, 8, sc), *sc, true));
  }
  result = WorseResult(result, ResolveMemberNames(TableRefs(t, 7, sc), sc));
  if (sc) {
    result = WorseResult(result, ResolveBitmaps(TableRefs(t, 9, sc), *sc));
    // Only the global screen has code inserted into it, so only its stored positions need the
    // shift.
    if (sc->global) Relocate(t[10], *sc);
  }
  return result;
}

std::optional<int16_t> Linker::Step() {
  switch (phase_) {
    case Phase::kStart:
      if (Start() == kStepFailed) return kStepFailed;
      phase_ = Phase::kFirstPass;
      return std::nullopt;
    case Phase::kFirstPass:
      if (next_ < screens_.size()) {
        Screen& sc = screens_[next_++];
        int16_t r = FirstPass(sc);
        // Only a failure stops the pass. Errors are remembered and the next screen is still read,
        // so one run reports the problems of several screens.
        if (r == kStepFailed) return r;
        Worsen(r);
        // Indexed after FirstPass, which has put the name into its upper case form by then; the
        // index comes from the element's place in the vector.
        screenIndex_.emplace(Key(sc.name), size_t(&sc - screens_.data()));
        return std::nullopt;
      }
      phase_ = Phase::kBetween;
      return std::nullopt;
    case Phase::kBetween:
      if (BetweenPasses() == kStepFailed) return kStepFailed;
      // The counter is shared by both passes and stands at the end of the list after the first.
      next_ = 0;
      phase_ = Phase::kSecondPass;
      return std::nullopt;
    case Phase::kSecondPass:
      if (next_ < screens_.size()) {
        Worsen(SecondPass(screens_[next_++]));
        return std::nullopt;
      }
      phase_ = Phase::kFinish;
      return std::nullopt;
    case Phase::kFinish:
      break;
  }
  return Finish();
}

int16_t Linker::Start() {
  // The passes add to the counters and append to the rows, so leftovers from an earlier link would
  // be counted again.
  b_.counters.Reset();
  b_.screenTable.clear();
  b_.devices = DeviceTableSet{};
  if (!BuildScreenList()) {
    s_.Log("The project needs the global screen and at least one more screen.\n");
    return kStepFailed;
  }
  FillMemberLists();
  texts_ = TextIndexMap(s_);
  // A record that is missing, cannot be read or is damaged serves no screen: each is read.
  if (auto record = ReadKindFile(s_, kKindLinkImages, nullptr)) {
    recordBytes_ = std::move(*record);
    // Decoded only after the bytes have reached their member, because the images point into them
    // and must stay valid for the whole first pass.
    recorded_ = DecodeRecordedImages(recordBytes_);
  }
  return kStepDone;
}

int16_t Linker::BetweenPasses() {
  const Screen& g = screens_.front();
  globalFunctions_ = DefinitionMap(g.tables[2].entries, g.tables[2].count, 84, 68, panel_);
  globalSubroutines_ = DefinitionMap(g.tables[4].entries, g.tables[4].count, 38, 22, panel_);
  // Five of the six device section kinds get a table, and only if the first pass found a screen
  // that uses them.
  for (int k = 0; k < 5; ++k)
    if (b_.devices.kindCount[size_t(k)] != 0) StartDeviceTable(b_, k, screens_.size());
  // The device data gathers every screen's device uses: room for all of them at once.
  size_t uses = b_.devices.deviceUses.size();
  for (const Screen& sc : screens_) uses += sc.devices[size_t(kDevUses)].size();
  b_.devices.deviceUses.reserve(uses);
  // The library comes first because its variables join the global list, and the variable code is
  // built from that finished list. Both lengths must be known before the second pass computes a
  // position.
  if (CompileLibrary() == kStepFailed) return kStepFailed;
  // The system functions' variables and tables.
  if (!usedFunctions_.empty()) {
    Table t{0, {}};
    if (library_.tables[0].size() >= 2) {
      t.count = plat::LoadU16(library_.tables[0].data(), panel_);
      t.entries = std::span<const uint8_t>(library_.tables[0]).subspan(2);
    }
    auto vars = ParseVariables(t, panel_);
    if (!vars) {
      s_.Log("Library function tables are damaged.\n");
      return kStepFailed;
    }
    systemVars_ = std::move(*vars);
    Worsen(MergeVariables(systemVars_, nullptr));
  }
  if (CompileVariables() == kStepFailed) return kStepFailed;

  // One word per registration number up to the highest, all zero at first, so unused numbers keep
  // a zero. With 0, 1 and 7 in use the table takes 32 bytes and the global screen starts at 32.
  code_.assign(4 * (size_t(lastReg_) + 1), 0);
  // The code grows by every screen's code and data (and the global screen's by the library's
  // and the variables'): room for all of it at once.
  size_t total = code_.size() + library_.code.size() + varCode_.size();
  for (const Screen& sc : screens_) total += std::min(size_t(sc.cl) + sc.dl, sc.file.size());
  code_.reserve(total);
  return kStepDone;
}

// The largest compiled screen the record keeps: what it saves is the opening and reading of many
// small files; a large one (a screen of thousands of program lines) is read from its file as fast,
// and kept in the record it would be held twice in memory once it changed.
constexpr size_t kLargestRecordedImage = size_t(64) << 10;

// Keeps the screens' images for the next link, unless the record read serves nearly all of them
// as it stands: after a build that compiled a few screens the next link reads those few again,
// rather than every image being written anew each time (and held twice while it is written).
void Linker::RecordImages() {
  // With 80 screens, nine images missing from the record are tolerated and a tenth causes a
  // rewrite. An empty record never passes the second condition, so it is always replaced.
  size_t served = 0, missing = 0;
  for (const Screen& sc : screens_) {
    if (sc.image.recorded) ++served;
    else if (sc.image.settled && sc.file.size() <= kLargestRecordedImage) ++missing;
  }
  // Images the record lacks for fewer than an eighth of the screens, and fewer than an eighth of
  // its own unused.
  if (missing * 8 < screens_.size() && (recorded_.size() - served) * 8 < recorded_.size()) return;
  std::vector<RecordedImage> images;
  std::unordered_set<std::string> paths;
  images.reserve(screens_.size());
  // Screens that share a path are stored once. The entries refer to the screens' own bytes, so the
  // list must be encoded while those are still held.
  for (const Screen& sc : screens_)
    if (sc.image.settled && sc.file.size() <= kLargestRecordedImage && paths.insert(sc.image.state.path).second)
      images.push_back({sc.image.state, sc.file});
  // Without a record the next link reads every screen: a write that fails costs no more than that.
  WriteKindFile(s_, kKindLinkImages, nullptr, EncodeRecordedImages(images), 1);
}

int16_t Linker::Finish() {
  RecordImages();
  // References made inside the system functions.
  if (!usedFunctions_.empty()) {
    std::array<Table, kTables> st{};
    // Only these tables are taken from the library; the others stay empty, and ResolveTables skips
    // the ones that need a screen. It runs after the second pass because the positions depend on
    // where the global screen was placed.
    for (int i : {1, 3, 5, 7}) {
      const plat::Bytes& raw = library_.tables[size_t(i)];
      if (raw.size() < 2) continue;
      uint16_t count = plat::LoadU16(raw.data(), panel_);
      // The count is limited to the whole entries present: 170 bytes of table 1 leave 168 after
      // the count, which is two entries of 84.
      count = static_cast<uint16_t>(std::min<size_t>(count, (raw.size() - 2) / kEntrySize[i]));
      st[size_t(i)] = {count, std::span<const uint8_t>(raw).subspan(2)};
    }
    Worsen(ResolveTables(st, nullptr, systemVars_));
  }
  if (damaged_) {
    s_.Log("A compiled screen refers outside its code. Please build again.\n");
    Worsen(kStepErrors);
  }
  // The kDevHst table is finished even when no screen uses it, unlike the other four.
  for (int k = 0; k < 5; ++k)
    if (b_.devices.kindCount[size_t(k)] != 0 || k == kDevHst) FinishDeviceTable(b_, k);
  // From here on code_ no longer holds the linked code, so patches have to be made before this
  // move.
  b_.sections[3] = std::move(code_);
  if (WritePlcDeviceList(s_, b_.devices.deviceUses) != 0) {
    s_.LogF("Cannot write the PLC device list. %s\n", s_.writeFailure.c_str());
    return kStepFailed;
  }
  if (!WriteKindFile(s_, kKindDeviceData, nullptr, b_.devices.deviceUses, 1)) {
    s_.LogF("Cannot write the device data file. %s\n", s_.writeFailure.c_str());
    return kStepFailed;
  }
  return result_;
}

}  // namespace

uint32_t RepackNamedWord(uint32_t v) {
  // Rearranges the fields for little-endian panels: the low half moves to the top, the three 4-bit
  // fields follow in reverse order, and the top four bits land singly. 0xA1120000 becomes
  // 0x00002116, and 0x81000007 becomes 0x00070012.
  uint32_t r = (v & 0xFFFFu) << 16;
  r |= ((v >> 16) & 0xFu) << 12;
  r |= ((v >> 20) & 0xFu) << 8;
  r |= ((v >> 24) & 0xFu) << 4;
  r |= ((v >> 28) & 1u) << 3;
  r |= ((v >> 29) & 1u) << 2;
  r |= ((v >> 30) & 1u) << 0;
  r |= ((v >> 31) & 1u) << 1;
  return r;
}

uint32_t RepackScreenWord(uint32_t v) {
  // Three 10-bit fields and the top two bits swap ends: 0x40500803 has control 3, part 2,
  // registration 5 and top 1, and becomes 0x00C02015.
  const uint32_t control = v & 0x3FF, part = (v >> 10) & 0x3FF, reg = (v >> 20) & 0x3FF, top = v >> 30;
  return control << 22 | part << 12 | reg << 2 | top;
}

// Linker lives in the unnamed namespace, where other source files cannot name it; this nested type
// lets ScreenLink own one through a pointer.
struct ScreenLink::Pieces : Linker {
  using Linker::Linker;
};

ScreenLink::ScreenLink(YraBuild& b) : b_(b), linker_(std::make_unique<Pieces>(b)) {}

// Defined here because the unique_ptr needs the complete Pieces type to destroy it.
ScreenLink::~ScreenLink() = default;

std::optional<int16_t> ScreenLink::Step() {
  const std::optional<int16_t> r = linker_->Step();
  // A link that ends in failure or errors leaves no partial code, member lists or device tables
  // behind. A result with warnings keeps them, and an empty result means there is more to do.
  if (r && (*r == kStepFailed || *r == kStepErrors)) {
    b_.sections[3].clear();
    b_.used = UsedMemberLists{};
    b_.devices = DeviceTableSet{};
  }
  return r;
}

int16_t LinkScreens(YraBuild& b) {
  ScreenLink link(b);
  std::optional<int16_t> r;
  // Runs the pieces back to back until one yields a result; a caller that wants to do something
  // between them uses ScreenLink directly.
  while (!(r = link.Step())) {
  }
  return *r;
}

}  // namespace kiltrum
