// The screen link of the first generation: two passes over the screens' ".PO3" files. Pass 1
// gathers the memory figures, the maxima of the system head and the global variables; pass 2
// lays the screens out in section 4, resolves their references and hands their communication
// sub-blocks to the handlers.
#include "buildlib/download/yp3_link.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/device_list.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

// Turns the compiled screen files into one section: a table of big-endian offsets indexed by
// screen number, then one block per screen. LinkScreensPac drives both passes and reads each file
// again in the second, since a Po3View only points into the loaded bytes. The first pass must
// finish before any block is laid out, because the system head, the global variable area and the
// counts for the communication handlers depend on all screens. LinkState carries the screens and
// the handlers' data between steps, while results for other sections go into Yp3Build. Failures
// release those results through ReleaseLink.
uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? plat::LoadU16(b.data() + at, plat::Endian::Little) : 0;
}
// Like Le16, reads 0 where the value would run past the end, so a caller that must tell a short
// file from a real 0 checks the size itself.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return at + 4 <= b.size() ? plat::LoadU32(b.data() + at, plat::Endian::Little) : 0;
}

constexpr uint16_t kScreenSlots = 1024;
constexpr uint16_t kTextureSlotBase = 1024;  // texture n in slot 1024 + n
constexpr uint16_t kTextSlotBase = 2049;     // text n in slot 2049 + n
constexpr uint16_t kRegisteredMembers = 1024;
// Reaching this size is already an error, so at most 4094 global variables are accepted.
constexpr size_t kGlobalLimit = 4095;
// The program size is stored in a 16-bit word, so it has to stay within this bound.
constexpr uint32_t kGlobalProgramLimit = 65534;
// Name 21 bytes, kind 1, type 2, dimension count 2, ten dimensions 20, part name 10, use count 2.
// The uses follow the record, 4 bytes each.
constexpr size_t kVariableRecordSize = 58;

// Gives an empty string, not null, for a free or impossible slot, so callers may test the first
// character directly.
const char* RegName(const BuildSession& s, size_t slot) {
  if (!s.registrations || slot >= MKC_REG_SLOTS) return "";
  const char* n = s.registrations->names[slot];
  return n ? n : "";
}

// The per-screen maxima and sums of the system head.
struct HeadFigures {
  std::array<uint16_t, 4> global{};  // global screen's words 14, 18, 20, 22
  std::array<uint16_t, 5> others{};  // largest words 14-22 of the other screens
  uint16_t max24 = 0, max26 = 0;
  uint16_t sum28 = 0;
  uint16_t pages = 0;
  uint32_t maxV2 = 0;
};

// Folds one screen into the figures. Words 14-22 are kept apart for the global screen, without
// word 16; everything below the branch covers all screens.
void NotePass1(HeadFigures& h, const Po3View& v, bool global) {
  if (global) {
    h.global = {v.words[0], v.words[2], v.words[3], v.words[4]};
  } else {
    for (size_t i = 0; i < 5; ++i) h.others[i] = std::max(h.others[i], v.words[i]);
  }
  h.max24 = std::max(h.max24, v.words[5]);
  h.max26 = std::max(h.max26, v.words[6]);
  h.sum28 = uint16_t(h.sum28 + v.words[7]);
  // Twenty 32-bit counters can overflow 32 bits, hence the 64-bit sum.
  uint64_t sum = 0;
  for (uint32_t c : v.counters) sum += c;
  // Size in units of 1024 bytes, with one more added after rounding down: counters of 3000 in
  // total and words[0] = 10 give 3246 / 1024 + 1 = 4.
  const uint64_t pages = (sum + 46 + 20ull * v.words[0]) / 1024 + 1;
  h.pages = std::max<uint16_t>(h.pages, uint16_t(pages));
  h.maxV2 = std::max(h.maxV2, v.v2);
}

// Pass 1 of the global variables: -2 on a type conflict or too many variables.
// Identifiers are counted as pass 2 counts them (every local declaration and every new global
// one advances the counter), so that the global-variable area and the code agree.
int16_t GatherGlobals(Yp3Build& b, std::vector<Gen1GlobalVariable>& table, uint16_t& counter,
                      const Po3View& v, const std::string& screen) {
  BuildSession& s = b.session;
  size_t at = v.At(0);
  const uint16_t count = Le16(v.file, at);
  at += 2;
  for (uint16_t i = 0; i < count; ++i) {
    // The fixed part has to fit before the raw pointer is read, and the use list before the next
    // record is sought. This failure is not logged here; the caller does that.
    if (at + kVariableRecordSize > v.file.size()) return kGen1Failed;
    const uint8_t* r = v.file.data() + at;
    const uint16_t uses = Le16(v.file, at + 56);
    const size_t next = at + kVariableRecordSize + 4u * uses;
    if (next > v.file.size()) return kGen1Failed;
    Gen1GlobalVariable g;
    g.name = FieldText(reinterpret_cast<const char*>(r), 21);
    g.kind = r[21];
    g.type = Le16(v.file, at + 22);
    g.dimCount = Le16(v.file, at + 24);
    for (size_t d = 0; d < 10; ++d) g.dims[d] = Le16(v.file, at + 26 + 2 * d);
    g.part = FieldText(reinterpret_cast<const char*>(r + 46), 10);
    g.screen = screen;
    at = next;
    // Neither of the two top bits set means a local variable: it takes a number but no table
    // entry.
    if ((g.kind & 0xC0) == 0) {
      ++counter;
      continue;
    }
    // Kind is part of the match, so the same name with another kind is a separate variable. Names
    // are compared without regard to case.
    auto known = std::find_if(table.begin(), table.end(), [&](const Gen1GlobalVariable& t) {
      return t.kind == g.kind && plat::EqualsNoCase(t.name, g.name);
    });
    if (known != table.end()) {
      // All ten dimension words are compared, not just the first dimCount.
      if (known->type != g.type || known->dimCount != g.dimCount || known->dims != g.dims) {
        s.LogF("Variable[%s] : type in Screen[%s].Parts[%s] and Screen[%s].Parts[%s] "
               "different.(EL020)\n",
               g.name.c_str(), known->screen.c_str(), known->part.c_str(), screen.c_str(),
               g.part.c_str());
        return kGen1Errors;
      }
      continue;
    }
    // The counter is shared by locals and globals: after two locals, a first global of kind 0x40
    // gets 0x8002 and the counter becomes 3. Kind 0x80 counts from 0xA000 instead. A variable
    // already known keeps its first identifier and does not advance the counter.
    g.identifier = uint16_t(((g.kind & 0xC0) == 0x80 ? 0xA000 : 0x8000) + counter++);
    table.push_back(std::move(g));
    if (table.size() >= kGlobalLimit) {
      s.LogF("Global variables exceed limit (%zu).\n", kGlobalLimit - 1);
      return kGen1Errors;
    }
  }
  return kGen1Done;
}

// The 54-byte system head of the global screen.
plat::Bytes SystemHead(const Po3View& g, const HeadFigures& h, uint16_t screenSlots,
                       uint32_t globalMemory) {
  // 26 bytes come from the file and the 14 words below add 28, which makes 54. The caller must
  // have checked that the data part holds a full system head.
  plat::Bytes head(g.DataPart().begin(), g.DataPart().begin() + 26);
  // The data part's length stays valid for the finished block, because this head replaces one of
  // equal size.
  plat::StoreU32(head.data() + 10, g.b, plat::Endian::Big);
  plat::StoreU16(head.data() + 14, screenSlots, plat::Endian::Big);
  plat::ByteWriter w(plat::Endian::Big);
  for (uint16_t x : h.global) w.u16(x);
  for (uint16_t x : h.others) w.u16(x);
  // Kilobytes rounded down, plus 4: 3000 bytes of global memory and a largest v2 of 2000 give 5000
  // / 1024 + 4 = 8.
  w.u16(uint16_t((globalMemory + h.maxV2) / 1024 + 4));
  w.u16(h.max24);
  w.u16(h.max26);
  w.u16(h.sum28);
  w.u16(h.pages);
  head.insert(head.end(), w.data().begin(), w.data().end());
  return head;
}

// Empties what the link hands to the other sections, both before a run and after a failed one.
// Section 4 and the counters are not touched here.
void ReleaseLink(Yp3Build& b) {
  b.textures.clear();
  b.texts.clear();
  b.bitmaps.clear();
  b.memoryTable.clear();
  b.comm = Gen1CommBlocks{};
}

}  // namespace

// The returned spans point into the given bytes, so the buffer must outlive the view.
std::optional<Po3View> ReadPo3View(std::span<const uint8_t> file) {
  if (file.size() < kPo3BodyAt + 28) return std::nullopt;
  Po3View v;
  v.file = file;
  v.a = Le32(file, 2);
  v.x = Le32(file, 6);
  v.b = Le32(file, 10);
  for (size_t i = 0; i < 8; ++i) v.words[i] = Le16(file, 14 + 2 * i);
  for (size_t i = 0; i < 20; ++i) v.counters[i] = Le32(file, 56 + 4 * i);
  v.v2 = Le32(file, 136);
  v.v1 = Le32(file, 140);
  for (size_t i = 0; i < 7; ++i) v.body[i] = Le32(file, kPo3BodyAt + 4 * i);
  // This has to come first: with each offset inside the file, the subtractions below cannot wrap
  // around.
  for (uint32_t o : v.body)
    if (o > file.size() - kPo3BodyAt) return std::nullopt;
  if (v.x > v.a || v.a > file.size() - v.At(2) || v.b > file.size() - v.At(5)) return std::nullopt;
  if (v.At(1) > v.At(2) || v.At(6) + 24 > file.size()) return std::nullopt;
  // The code part runs directory, figures, code, operation codes; the data part follows it.
  if (v.body[2] > v.body[3] || v.body[3] > v.body[4] || v.body[4] > v.body[5]) return std::nullopt;
  // Start positions in the file; 0 stands for an absent sub-block, which is unambiguous because a
  // real start lies behind byte 144.
  std::array<size_t, 6> starts{};
  for (size_t k = 0; k < 6; ++k) {
    const uint32_t o = Le32(file, v.At(6) + 4 * k);
    if (o == 0) continue;
    if (o > file.size() - v.At(6)) return std::nullopt;
    starts[k] = v.At(6) + o;
  }
  // Lengths are not stored, so a sub-block ends at the next higher start, whatever the order of
  // the entries. Offsets 24, 0, 60, 0, 0, 0 give sub-block 0 a length of 36 and let sub-block 2
  // run to the end of the file.
  for (size_t k = 0; k < 6; ++k) {
    if (!starts[k]) continue;
    size_t end = file.size();
    for (size_t j = 0; j < 6; ++j)
      if (starts[j] > starts[k]) end = std::min(end, starts[j]);
    v.comm[k] = file.subspan(starts[k], end - starts[k]);
  }
  if (starts[5]) v.deviceTail = file.subspan(starts[5]);
  return v;
}

// Accepts a list closed by count -1 or one that ends exactly at the limit. Any other negative
// count, an entry crossing the limit or leftover bytes reject the whole list. A part with 3
// controls takes 12 + 30 = 42 bytes.
std::optional<std::vector<LinkPart>> ReadNameList(const Po3View& v) {
  std::vector<LinkPart> parts;
  size_t at = v.At(1);
  const size_t end = v.At(2);
  auto name = [&](size_t p) { return FieldText(reinterpret_cast<const char*>(v.file.data() + p), 10); };
  while (at + 12 <= end) {
    const int16_t count = int16_t(Le16(v.file, at + 10));
    if (count == -1) return parts;
    if (count < 0 || at + 12 + 10u * size_t(count) > end) return std::nullopt;
    LinkPart p;
    p.name = name(at);
    for (int16_t i = 0; i < count; ++i) p.controls.push_back(name(at + 12 + 10u * size_t(i)));
    parts.push_back(std::move(p));
    at += 12 + 10u * size_t(count);
  }
  return at == end ? std::optional<std::vector<LinkPart>>(parts) : std::nullopt;
}

int16_t LinkScreensPac(Yp3Build& b) {
  BuildSession& s = b.session;
  b.counters.Reset();
  ReleaseLink(b);
  LinkState st(b);
  st.hostOption = s.project->options[6] ? s.project->options[6] : "";

  // Screens, textures and texts.
  uint16_t highest = 0;
  // Slots are visited in rising order, so the global screen, slot 0, comes first and highest ends
  // as the last used number.
  for (uint16_t slot = 0; slot < kScreenSlots; ++slot) {
    const char* name = RegName(s, slot);
    if (!*name) continue;
    LinkScreen screen;
    screen.number = slot;
    screen.name = name;
    st.screens.push_back(std::move(screen));
    highest = slot;
  }
  if (st.screens.size() < 2 || st.screens.front().number != 0) {
    s.Log("The project needs the global screen and at least one more registered screen.\n");
    return kGen1Failed;
  }
  // Members are numbered from 1, and the rising loop leaves both lists sorted, which the member
  // section relies on.
  for (uint16_t n = 1; n <= kRegisteredMembers; ++n) {
    if (*RegName(s, kTextureSlotBase + n)) b.textures.push_back({int16_t(n), RegName(s, kTextureSlotBase + n)});
    if (*RegName(s, kTextSlotBase + n)) b.texts.push_back({int16_t(n), RegName(s, kTextSlotBase + n)});
  }

  auto readPo3 = [&](const LinkScreen& screen) { return ReadKindFile(s, kKindPo3, screen.name.c_str()); };

  // Pass 1.
  HeadFigures head;
  std::vector<Gen1GlobalVariable> table;
  uint16_t variableCounter = 0;
  int16_t result = kGen1Done;
  for (LinkScreen& screen : st.screens) {
    const bool global = screen.number == 0;
    // Changes the stored name in place, so the memory table, the messages and pass 2 all use the
    // upper-case form.
    UpperSjis(screen.name.data());
    if (AccessKindFile(s, kKindPo3, screen.name.c_str()) != 0) {
      s.LogF("Cannot create data of Screen[%s].(EL009)\n", screen.name.c_str());
      ReleaseLink(b);
      return kGen1Failed;
    }
    auto file = readPo3(screen);
    std::optional<Po3View> v = file ? ReadPo3View(*file) : std::nullopt;
    std::optional<std::vector<LinkPart>> parts = v ? ReadNameList(*v) : std::nullopt;
    if (!parts) {
      s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
      ReleaseLink(b);
      return kGen1Failed;
    }
    screen.parts = std::move(*parts);
    Gen1MemoryRow row;
    row.name = screen.name;
    row.v1 = v->v1;
    row.v2 = v->v2;
    row.n = v->words[0];
    row.p = v->words[3];
    row.q = v->words[4];
    row.sizeA = v->a + v->b + v->v1;
    row.sizeB = v->v1;
    for (size_t i = 0; i < 20; ++i) {
      row.sizeB += v->counters[i];
      b.counters.pac[i] += v->counters[i];
    }
    b.memoryTable.push_back(std::move(row));
    NotePass1(head, *v, global);
    // SystemHead and the slicing in pass 2 take the first 54 bytes of the global data part for
    // granted.
    if (global && v->b < kSystemHeadSize) {
      s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
      ReleaseLink(b);
      return kGen1Failed;
    }
    // One table and one counter run through all screens, so identifiers depend on the screen
    // order.
    int16_t g = GatherGlobals(b, table, variableCounter, *v, screen.name);
    if (g == kGen1Failed) s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
    if (g != kGen1Done) {
      ReleaseLink(b);
      return g;
    }
    // Counts the screens that have each sub-block; the totals are complete before
    // StartCommHandlers runs.
    for (size_t k = 0; k < 6; ++k)
      if (!v->comm[k].empty()) ++st.users[k];
  }

  // Between the passes.
  StartCommHandlers(st);
  plat::Bytes area;
  // Needs the variables of every screen, and has to come before pass 2, where the area is put into
  // the global block and its memory size into the system head.
  if (b.services.CompileGlobalVariables(table, area, b.globalMemorySize) != 0) {
    s.Log("Cannot create the global variable area.\n");
    ReleaseLink(b);
    return kGen1Failed;
  }
  b.globalAreaSize = uint32_t(area.size());
  table.clear();

  // Pass 2.
  const uint32_t tableSize = 4u * (highest + 1u);
  plat::Bytes offsets(tableSize, 0);
  plat::Bytes blocks;
  for (LinkScreen& screen : st.screens) {
    const bool global = screen.number == 0;
    screen.blockStart = tableSize + uint32_t(blocks.size());
    plat::StoreU32(offsets.data() + 4 * screen.number, screen.blockStart, plat::Endian::Big);
    auto file = readPo3(screen);
    std::optional<Po3View> v = file ? ReadPo3View(*file) : std::nullopt;
    if (!v) {
      s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
      ReleaseLink(b);
      return kGen1Failed;
    }
    auto code = v->CodePart();
    auto data = v->DataPart();
    plat::Bytes block;
    if (global && v->b < kSystemHeadSize) {
      s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
      ReleaseLink(b);
      return kGen1Failed;
    }
    if (global) {
      // The area goes in front of the last x bytes of the code part: with a = 1000, x = 200 and an
      // area of 300 bytes, the order is 800, 300, 200, then the new system head and the data
      // behind the old one.
      block.assign(code.begin(), code.end() - v->x);
      block.insert(block.end(), area.begin(), area.end());
      block.insert(block.end(), code.end() - v->x, code.end());
      plat::Bytes sys = SystemHead(*v, head, uint16_t(highest + 1), b.globalMemorySize);
      block.insert(block.end(), sys.begin(), sys.end());
      block.insert(block.end(), data.begin() + kSystemHeadSize, data.end());
      // Guards the unsigned subtractions below and the two bytes that are written into the block.
      if (v->body[5] < v->x + v->body[4] || v->body[4] < v->body[2] ||
          v->body[4] - v->body[2] + 2 > block.size()) {
        s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
        ReleaseLink(b);
        return kGen1Failed;
      }
      // Length of the operation codes without the trailing x bytes: body[4] = 5000, body[5] = 9000
      // and x = 400 give 3600.
      const uint32_t program = v->body[5] - v->x - v->body[4];
      if (program > kGlobalProgramLimit) {
        s.LogF("Global program memory exceeds [64Kbytes]. Now using [%dKByte].(EL106)\n",
               int(program / 1024 + 1));
        ReleaseLink(b);
        return kGen1Failed;
      }
      // The block begins with the code part, so a position in it is the body offset less body[2].
      plat::StoreU16(block.data() + (v->body[4] - v->body[2]), uint16_t(program), plat::Endian::Big);
    } else {
      if (v->b < kScreenHeadSize) {
        s.LogF("Cannot read the data of Screen[%s].\n", screen.name.c_str());
        ReleaseLink(b);
        return kGen1Failed;
      }
      block.assign(code.begin(), code.end());
      const size_t headAt = block.size();
      block.insert(block.end(), data.begin(), data.end());
      // Other screens keep their own data head and only get the length at byte 10, which is why at
      // least 14 bytes of data are required.
      plat::StoreU32(block.data() + headAt + 10, v->b, plat::Endian::Big);
    }
    // The checks patch the block in place, so they and the handlers must run before it is copied
    // into blocks. Only an outright failure stops the loop; other results are merged and the next
    // screen is still processed.
    int16_t r = RunReferenceChecks(st, screen, *v, block, global);
    if (r == kGen1Failed) {
      ReleaseLink(b);
      return r;
    }
    result = WorseGen1Result(result, r);
    int16_t c = TakeCommBlocks(st, screen, *v, block, global);
    if (c == kGen1Failed) {
      ReleaseLink(b);
      return c;
    }
    result = WorseGen1Result(result, c);
    blocks.insert(blocks.end(), block.begin(), block.end());
  }

  // Finish.
  EndCommHandlers(st);
  // blockStart already includes the table's size, so the stored offsets hold from the start of the
  // section.
  plat::Bytes section(std::move(offsets));
  section.insert(section.end(), blocks.begin(), blocks.end());
  b.sections[3] = std::move(section);
  if (WritePlcDeviceList(s, b.comm.deviceTable) != 0) {
    s.LogF("Cannot write the PLC device list. %s\n", s.writeFailure.c_str());
    ReleaseLink(b);
    return kGen1Failed;
  }
  if (!WriteKindFile(s, kKindDt4, nullptr, b.comm.deviceTable, 1)) {
    auto path = MakeFilePath(s, kKindDt4);
    s.LogF("Cannot write the device table[%s]. %s\n", path ? path->c_str() : "", s.writeFailure.c_str());
    ReleaseLink(b);
    return kGen1Failed;
  }
  // With errors the section and the device files have been written, but the lists and tables are
  // released and the caller gets the error result.
  if (result == kGen1Errors) ReleaseLink(b);
  return result;
}

}  // namespace kiltrum
