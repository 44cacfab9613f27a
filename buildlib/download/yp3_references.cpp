// The six reference checks of the first-generation link: variables, controls of other screens,
// textures and texts, textures with their size, bitmaps and the relocations of the global
// screen. Each reads its records from the screen's ".PO3" (a 16-bit count and the records, kind
// by kind) and writes the resolved numbers into the screen's block, big-endian.
#include <algorithm>
#include <cstring>

#include "buildlib/download/yp3_link.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

// Turns the names that a screen's file refers to into numbers and patches them into the screen's
// block in memory. RunReferenceChecks sets up one Checker whose methods share a single read
// position, so they must run in the order of the file and each must use up its own records.
// Numbers for global variables, textures, texts and bitmaps come from lists in the link state,
// which grow as new names turn up. A missing target is logged and worsens the shared result while
// checking goes on; damaged data ends the run at once.
constexpr size_t kControlRecord = 46;
// Name (10), a byte that is 0 for a texture, width and height (2 each), position (4), name of the
// referring part (10) and line (2) make 31 bytes.
constexpr size_t kNameRecord = 31;
constexpr size_t kBitmapRecord = 14;
constexpr size_t kRelocationRecord = 4;
// Stays in the block where a reference names no part or control, or where its target was not
// found.
constexpr uint16_t kNone = 0xFFFF;

uint16_t Le16(std::span<const uint8_t> b, size_t at) {
  return plat::LoadU16(b.data() + at, plat::Endian::Little);
}
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return plat::LoadU32(b.data() + at, plat::Endian::Little);
}
std::string Name10(std::span<const uint8_t> b, size_t at) {
  return FieldText(reinterpret_cast<const char*>(b.data() + at), 10);
}

// Writes big-endian words into the block; false when they do not fit.
bool PutWords(std::span<uint8_t> block, uint64_t at, std::initializer_list<uint16_t> words) {
  // The first test keeps the subtraction from wrapping, and nothing is written unless all words
  // fit. Three words at 8 in a block of 10 need 6 bytes with 2 left, so the call fails.
  if (at > block.size() || 2 * words.size() > block.size() - at) return false;
  for (uint16_t w : words) {
    plat::StoreU16(block.data() + at, w, plat::Endian::Big);
    at += 2;
  }
  return true;
}

// The number of a name in a list sorted by number; a new name takes the smallest free number.
int16_t NumberOf(NumberedList& list, const std::string& name) {
  // Names match without regard to case, so a repeated name gets its old number and the list does
  // not grow.
  for (const NumberedName& e : list)
    if (plat::EqualsNoCase(e.name, name)) return e.number;
  int16_t number = 0;
  auto it = list.begin();
  // Stops at the first gap: with numbers 0, 1 and 3 it ends at the entry 3 with number 2, and
  // inserting there keeps the list sorted.
  for (; it != list.end() && it->number == number; ++it) ++number;
  list.insert(it, {number, name});
  return number;
}

bool TextureExists(const BuildSession& s, const std::string& name) {
  return AccessKindFile(s, kKindTextureFile, name.c_str()) == 0;
}

// Works for one screen and one pass over its file. It holds references and a span, so the caller's
// state, view and block must outlive it, and writes go straight into the caller's block.
struct Checker {
  LinkState& st;
  const LinkScreen& screen;
  const Po3View& v;
  std::span<uint8_t> block;
  bool global;
  size_t at = 0;  // read position in the file
  // The worst outcome so far; WorseGen1Result merges each new one into it, so a later warning
  // cannot hide an error.
  int16_t result = kGen1Done;

  BuildSession& s() { return st.build.session; }
  const char* name() const { return screen.name.c_str(); }

  // Returns false so that a check can log and give up in one statement.
  bool Damaged() {
    s().LogF("Cannot read the data of Screen[%s].\n", name());
    return false;
  }
  // Reads the count and checks that all records of a fixed size are there, so the loops need no
  // further bounds test: 3 controls need 3 * 46 = 138 bytes. Size 0 is for records of varying
  // length, which the caller must test one by one.
  bool Count(uint16_t& n, size_t size) {
    if (at + 2 > v.file.size()) return Damaged();
    n = Le16(v.file, at);
    at += 2;
    if (size && size_t(n) * size > v.file.size() - at) return Damaged();
    return true;
  }
  // The block begins at body[2], so this turns a file offset into a block offset. The positions in
  // the records count from such a base.
  uint64_t Base(size_t index) const { return uint64_t(v.body[index]) - v.body[2]; }

  bool Variables() {
    uint16_t n = 0;
    if (!Count(n, 0)) return false;
    const uint64_t base = Base(4);
    for (uint16_t i = 0; i < n; ++i) {
      // The fixed 58 bytes must be there before the use count at 56 may be read; only then can the
      // list of uses be tested. A record with 3 uses takes 58 + 12 = 70 bytes.
      if (at + 58 > v.file.size()) return Damaged();
      std::string var = FieldText(reinterpret_cast<const char*>(v.file.data() + at), 21);
      const uint8_t kind = v.file[at + 21];
      const uint16_t uses = Le16(v.file, at + 56);
      if (size_t(uses) * 4 > v.file.size() - at - 58) return Damaged();
      uint16_t id = 0;
      // With both top bits clear the variable is not shared, so each record takes a fresh
      // identifier even if the name was seen before.
      if ((kind & 0xC0) == 0) {
        id = uint16_t(0x8000 + st.variableCounter++);
      } else {
        // Kind and name must both match; the same name with another kind is a different variable.
        auto known = std::find_if(st.globals.begin(), st.globals.end(), [&](const Gen1GlobalVariable& g) {
          return g.kind == kind && plat::EqualsNoCase(g.name, var);
        });
        if (known != st.globals.end()) {
          id = known->identifier;
        } else {
          // One counter serves both ranges, so no counter value is used twice in a row of new
          // variables: at 5, an unshared one gets 0x8005 and a new one of kind 0x80 then gets
          // 0xA006.
          id = uint16_t(((kind & 0xC0) == 0x80 ? 0xA000 : 0x8000) + st.variableCounter++);
          Gen1GlobalVariable g;
          g.name = var;
          g.kind = kind;
          g.identifier = id;
          st.globals.push_back(std::move(g));
        }
      }
      // Every use of the variable in the block receives the same identifier.
      for (uint16_t u = 0; u < uses; ++u)
        if (!PutWords(block, base + Le32(v.file, at + 58 + 4u * u), {id})) return Damaged();
      at += 58 + 4u * uses;
    }
    return true;
  }

  // Record layout: target screen, part and control (10 bytes each), position (4), referring part
  // (10) and line (2). The block receives three words: screen number, part index and control
  // index.
  bool Controls() {
    uint16_t n = 0;
    if (!Count(n, kControlRecord)) return false;
    const uint64_t base = Base(4);
    for (uint16_t i = 0; i < n; ++i, at += kControlRecord) {
      const std::string target = Name10(v.file, at), part = Name10(v.file, at + 10),
                        control = Name10(v.file, at + 20), from = Name10(v.file, at + 34);
      const uint32_t position = Le32(v.file, at + 30);
      const int line = int16_t(Le16(v.file, at + 44));
      uint16_t words[3] = {kNone, kNone, kNone};
      const LinkScreen* found = nullptr;
      if (plat::EqualsNoCase(st.screens.front().name, target)) found = &st.screens.front();
      for (size_t k = 1; !found && k < st.screens.size(); ++k)
        if (plat::EqualsNoCase(st.screens[k].name, target)) found = &st.screens[k];
      if (!found) {
        s().LogF("Screen[%s].Parts[%s] Line[%d] : unregistered Screen[%s].(WL000)\n", name(),
                 from.c_str(), line, target.c_str());
        // The loop goes on after a missing target, so one run logs the problems of all records.
        result = WorseGen1Result(result, kGen1Warnings);
      } else if (part.empty()) {
        words[0] = found->number;
      } else {
        auto p = std::find_if(found->parts.begin(), found->parts.end(),
                              [&](const LinkPart& x) { return plat::EqualsNoCase(x.name, part); });
        if (p == found->parts.end()) {
          s().LogF("Screen[%s].Parts[%s] Line[%d] : Parts[%s] does not exist.(WL001)\n", name(),
                   from.c_str(), line, part.c_str());
          result = WorseGen1Result(result, kGen1Warnings);
        } else {
          // Part and control are stored as their indexes in the target's lists, so the order of
          // those lists must not change after linking.
          words[0] = found->number;
          words[1] = uint16_t(p - found->parts.begin());
          if (!control.empty()) {
            auto c = std::find_if(p->controls.begin(), p->controls.end(),
                                  [&](const std::string& x) { return plat::EqualsNoCase(x, control); });
            if (c == p->controls.end()) {
              s().LogF("Screen[%s].Parts[%s] Line[%d] : Control[%s] does not exist. (EL010)\n",
                       name(), from.c_str(), line, control.c_str());
              // A missing control counts as an error, while a missing screen or part is only a
              // warning. The screen and part words are still written.
              result = WorseGen1Result(result, kGen1Errors);
            } else {
              words[2] = uint16_t(c - p->controls.begin());
            }
          }
        }
      }
      if (!PutWords(block, base + position, {words[0], words[1], words[2]})) return Damaged();
    }
    return true;
  }

  // Line -1, stored as 0xFFFF in the file, marks a reference without a line number, and the
  // message then leaves it out.
  void MissingTexture(const std::string& from, int line, const std::string& texture) {
    if (line == -1)
      s().LogF("Screen[%s].Parts[%s] : Texture[%s.TEX] does not exist.(EL030)\n", name(),
               from.c_str(), texture.c_str());
    else
      s().LogF("Screen[%s].Parts[%s] Line[%d] : Texture[%s.TEX] does not exist.(EL030)\n", name(),
               from.c_str(), line, texture.c_str());
    LogKindFileWhy(s(), kKindTextureFile, texture.c_str());
    result = WorseGen1Result(result, kGen1Errors);
  }

  bool TexturesAndTexts() {
    uint16_t n = 0;
    if (!Count(n, kNameRecord)) return false;
    const uint64_t base = Base(4);
    for (uint16_t i = 0; i < n; ++i, at += kNameRecord) {
      const std::string item = Name10(v.file, at), from = Name10(v.file, at + 19);
      // The file marks a texture with 0, but the word written to the block below is 1 for a
      // texture and 0 for a text.
      const bool texture = v.file[at + 10] == 0;
      const uint32_t position = Le32(v.file, at + 15);
      const int line = int16_t(Le16(v.file, at + 29));
      if (texture && !TextureExists(s(), item)) MissingTexture(from, line, item);
      if (!texture && s().FindTextIndex(item.c_str()) < 0) {
        s().LogF("Screen[%s].Parts[%s] Line[%d] : Registered Text[%s] does not exist.(EL050)\n",
                 name(), from.c_str(), line, item.c_str());
        result = WorseGen1Result(result, kGen1Errors);
      }
      // A missing item is numbered too, so its words are still filled in and it stays in the
      // build's list.
      const int16_t number = NumberOf(texture ? st.build.textures : st.build.texts, item);
      if (!PutWords(block, base + position, {0xFFF0, uint16_t(texture ? 1 : 0), uint16_t(number)}))
        return Damaged();
    }
    return true;
  }

  // -1 when a texture's header cannot be read.
  int16_t SizedTextures() {
    uint16_t n = 0;
    if (!Count(n, kNameRecord)) return kGen1Failed;
    // In the global screen the positions are moved up by the size of the global area.
    const uint64_t base = Base(5) + (global ? st.build.globalAreaSize : 0);
    for (uint16_t i = 0; i < n; ++i, at += kNameRecord) {
      const std::string item = Name10(v.file, at), from = Name10(v.file, at + 19);
      const uint16_t width = Le16(v.file, at + 11), height = Le16(v.file, at + 13);
      const uint32_t position = Le32(v.file, at + 15);
      const int line = int16_t(Le16(v.file, at + 29));
      if (!TextureExists(s(), item)) MissingTexture(from, line, item);
      // Width 0 means that no size was recorded, so the file is not opened for comparison.
      if (width != 0) {
        auto file = ReadKindFile(s(), kKindTextureFile, item.c_str());
        // Width and height are the words at 270 and 272, so the last byte needed is 273. An
        // unreadable or shorter file ends the whole link step, unlike a changed size, which only
        // warns.
        if (!file || file->size() < 274) {
          s().LogF("Texture[%s.TEX] corrupted.(EL031)\n", item.c_str());
          LogKindFileWhy(s(), kKindTextureFile, item.c_str(), "it is too short for a texture");
          return kGen1Failed;
        }
        if (Le16(*file, 270) != width || Le16(*file, 272) != height) {
          s().LogF("Screen[%s].Parts[%s] : Texture[%s.TEX] changed.(WL002)\n", name(),
                   from.c_str(), item.c_str());
          result = WorseGen1Result(result, kGen1Warnings);
        }
      }
      const int16_t number = NumberOf(st.build.textures, item);
      if (!PutWords(block, base + position, {uint16_t(number)})) {
        Damaged();
        return kGen1Failed;
      }
    }
    return kGen1Done;
  }

  bool Bitmaps() {
    uint16_t n = 0;
    if (!Count(n, kBitmapRecord)) return false;
    const uint64_t base = Base(3);
    for (uint16_t i = 0; i < n; ++i, at += kBitmapRecord) {
      const std::string item = Name10(v.file, at);
      const uint32_t position = Le32(v.file, at + 10);
      if (AccessKindFile(s(), kKindBitmapFile, item.c_str()) != 0) {
        s().LogF("Screen[%s] : Bitmap[%s.BMP] does not exist.(EL040)\n", name(), item.c_str());
        LogKindFileWhy(s(), kKindBitmapFile, item.c_str());
        result = WorseGen1Result(result, kGen1Errors);
      }
      NumberedList& list = st.build.bitmaps;
      auto known = std::find_if(list.begin(), list.end(),
                                [&](const NumberedName& e) { return plat::EqualsNoCase(e.name, item); });
      // A new bitmap goes to the end and takes the list's length as its number: after three
      // entries it gets 3.
      const uint32_t number = known != list.end() ? uint32_t(known->number) : uint32_t(list.size());
      if (known == list.end()) list.push_back({int16_t(number), item});
      // The number takes four bytes here, high word first, where textures and texts take two.
      if (!PutWords(block, base + position, {uint16_t(number >> 16), uint16_t(number)})) return Damaged();
    }
    return true;
  }

  bool Relocations() {
    uint16_t n = 0;
    if (!Count(n, kRelocationRecord)) return false;
    for (uint16_t i = 0; i < n; ++i, at += kRelocationRecord) {
      // Other screens still have their count checked, but their records are passed over without a
      // change.
      if (!global) continue;
      const uint32_t position = Le32(v.file, at);
      if (uint64_t(position) + 4 > block.size()) return Damaged();
      uint8_t* p = block.data() + position;
      // Adds to the word in place, so running this twice on one block would shift it twice: 0x100
      // with an area of 0x40 becomes 0x140. The position counts from the start of the block,
      // without a base.
      plat::StoreU32(p, plat::LoadU32(p, plat::Endian::Big) + st.build.globalAreaSize, plat::Endian::Big);
    }
    return true;
  }
};

}  // namespace

int16_t RunReferenceChecks(LinkState& st, const LinkScreen& screen, const Po3View& v,
                           std::span<uint8_t> block, bool global) {
  // Filled by position, so the order of the first five fields of Checker must match this list.
  Checker c{st, screen, v, block, global};
  c.at = v.At(0);
  if (!c.Variables() || !c.Controls() || !c.TexturesAndTexts()) return kGen1Failed;
  // Only failure is tested here; a missing or changed texture is already merged into the result.
  if (c.SizedTextures() == kGen1Failed) return kGen1Failed;
  if (!c.Bitmaps() || !c.Relocations()) return kGen1Failed;
  return c.result;
}

}  // namespace kiltrum
