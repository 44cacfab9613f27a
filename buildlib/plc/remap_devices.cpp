/*
 * Replaces device descriptions in the source files of compiled screens, at the places that the
 * device data of the build recorded. The caller's entries are checked together, then matched part
 * by part with the device data, whose references become places in a program, a template table or
 * the control records. Edits go to screens held in memory, and files are written only after every
 * pass has succeeded. Both screen formats follow this path and differ in how they are decoded,
 * edited and encoded. After a save the device data is deleted, since its positions no longer fit.
 */
#include "buildlib/plc/remap_devices.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/device_list.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/data_file.h"
#include "model/part_content.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

constexpr uint8_t kPlaceProgram = 0;
constexpr uint8_t kPlaceTemplate = 1;
constexpr uint8_t kPlaceControl = 2;
constexpr size_t kMaxTemplateValue = 32;
constexpr size_t kLibraryHead = 308;  // data-file header and part payload of a part image

struct ChangedEntry {
  std::string screen, part, control, original, replacement;
  std::string station, name;  // the replacement split at its "~"
  uint16_t access = 0, update = 0, count = 0;
};

// One place to rewrite, with the entry whose new text it receives.
struct Place {
  uint32_t position = 0;  // program: offset; template: number << 8 | offset; control: offset
  std::string recorded;   // the text the place must hold (program and template places)
  std::string replacement;
  bool station = false;   // a station place (else a name place)
  // Points into the remapper's changed_, which must not grow or be reordered once the passes have
  // begun.
  const ChangedEntry* entry = nullptr;
};

struct SourcePlaces {
  std::vector<Place> program, templates, controls;
};

// A first-generation screen (".PAC") as the re-mapping reads and writes it: the head up to the
// end of the part table copied as it stands, the screen's templates and program, and per part its
// record split at the control block.
struct PacScreen {
  struct Part {
    std::string name;
    plat::Bytes key;        // the u32 that precedes the record length
    plat::Bytes head;       // 97-byte head and the drawing block
    plat::Bytes controls;   // the control block's body: u16 count and the records
    TemplateTable templates;
    std::string program;
  };
  plat::Bytes head;
  TemplateTable templates;
  std::string program;
  std::vector<Part> parts;
};

class Remapper {
 public:
  Remapper(BuildSession& s, bool pac) : s_(s), pac_(pac) {}

  int16_t Run(uint32_t count, const DEV_ENTRY* entries);

 private:
  bool CheckEntries();
  bool ScreenPass(size_t from, size_t to);
  bool PartPass(ScreenData& screen, size_t from, size_t to, bool& changed);
  bool Collect(size_t from, size_t to, SourcePlaces& places);
  bool ApplyProgram(std::string& text, std::vector<Place>& places);
  bool ApplyTemplates(TemplateTable& table, std::vector<Place>& places, const std::string& part);
  bool ApplyControls(RecordBytes& record, const std::vector<Place>& places);
  bool PacPartPass(PacScreen& screen, size_t from, size_t to, bool& changed);
  bool ApplyPacControls(PacScreen::Part& part, const std::vector<Place>& places);
  bool SaveScreens();
  void Unsuitable(const ChangedEntry& e);

  BuildSession& s_;
  bool pac_ = false;
  std::vector<ChangedEntry> changed_;
  std::vector<DeviceListRecord> records_;
  // One screen held in memory between its pass and SaveScreens. Only the pointer for the format in
  // use is set: pacData in a first-generation run, otherwise data.
  struct Staged {
    std::string name;
    std::unique_ptr<ScreenData> data;
    std::unique_ptr<PacScreen> pacData;
    bool changed = false;
  };
  // Stage hands out pointers into this vector, and adding another screen can move its elements, so
  // such a pointer is good only until Stage is called again.
  std::vector<Staged> staged_;

  Staged* Stage(const std::string& name);
};

uint16_t Le16(const uint8_t* p) { return plat::LoadU16(p, plat::Endian::Little); }

// Tells whether a character would continue a device name, so that ApplyTemplates does not take a
// recorded D10 for the start of D100. Bytes from 0x80 up are kept away from isalnum and never
// count as part of a name.
bool IsNameFollower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u < 0x80 && std::isalnum(u)) || c == '#' || c == '.' || c == '/' || c == ':' ||
         c == '@' || c == '~';
}

constexpr size_t kPacDrawingLength = 122;
constexpr size_t kPacPartHead = 97;

// Reads a u32 body length and then the body: a u16 count and, for each template, name and value,
// each behind its own u16 length. The body gets a reader of its own, so a wrong inner length
// cannot run into the data behind the table. The smallest body is the bare count, hence 6 bytes at
// least.
bool ReadPacTemplates(plat::ByteReader& r, TemplateTable& table) {
  if (!r.has(6)) return false;
  const uint32_t n = r.u32();
  if (n < 2 || !r.has(n)) return false;
  plat::Bytes body = r.bytes(n);
  plat::ByteReader t(body);
  const uint16_t count = t.u16();
  for (uint16_t i = 0; i < count; ++i) {
    std::string pair[2];
    for (std::string& text : pair) {
      if (!t.has(2)) return false;
      const uint16_t length = t.u16();
      if (!t.has(length)) return false;
      plat::Bytes b = t.bytes(length);
      text.assign(b.begin(), b.end());
    }
    table.Add(pair[0], pair[1]);
  }
  return true;
}

bool ReadPacProgram(plat::ByteReader& r, std::string& text) {
  if (!r.has(2)) return false;
  const uint16_t n = r.u16();
  if (!r.has(n)) return false;
  plat::Bytes b = r.bytes(n);
  text.assign(b.begin(), b.end());
  return true;
}

void WritePacTemplates(plat::ByteWriter& w, const TemplateTable& table) {
  plat::ByteWriter t(plat::Endian::Little);
  t.u16(uint16_t(table.GetCount()));
  for (int i = 0; i < table.GetCount(); ++i) {
    std::string pair[2];
    table.GetAt(i, pair[0], pair[1]);
    for (const std::string& text : pair) {
      t.u16(uint16_t(text.size()));
      t.bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
  }
  w.u32(uint32_t(t.size()));
  w.bytes(t.data());
}

void WritePacProgram(plat::ByteWriter& w, const std::string& text) {
  w.u16(uint16_t(text.size()));
  w.bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Reads a ".PAC" whole; nothing when any length points outside the file.
std::unique_ptr<PacScreen> DecodePacScreen(std::span<const uint8_t> file) {
  auto screen = std::make_unique<PacScreen>();
  plat::ByteReader r(file, plat::Endian::Little);
  if (!r.seek(kPacDrawingLength) || !r.has(4)) return nullptr;
  const uint32_t l1 = r.u32();
  if (!r.skip(l1) || !r.has(6)) return nullptr;
  const uint32_t l2 = r.u32();
  if (l2 < 2 || !r.has(l2)) return nullptr;
  const uint16_t count = r.u16();
  // The table must be exactly the count and 32 bytes per part, so 3 parts need a length of 98.
  // This also covers the reads of the entries below, which have no length test of their own.
  if (l2 != 2 + 32u * count) return nullptr;
  std::vector<std::string> names;
  for (uint16_t i = 0; i < count; ++i) {
    plat::Bytes entry = r.bytes(32);
    names.push_back(FieldText(reinterpret_cast<const char*>(entry.data() + 12), 10));
  }
  // Kept byte for byte with the part table in it and written back unchanged, so an edit must not
  // rename, add or remove parts.
  screen->head.assign(file.begin(), file.begin() + long(r.pos()));
  if (!ReadPacTemplates(r, screen->templates) || !ReadPacProgram(r, screen->program) || !r.has(2))
    return nullptr;
  if (r.u16() != count) return nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    PacScreen::Part part;
    part.name = names[i];
    if (!r.has(8)) return nullptr;
    part.key = r.bytes(4);
    const uint32_t length = r.u32();
    if (!r.has(length)) return nullptr;
    plat::Bytes record = r.bytes(length);
    plat::ByteReader pr(record, plat::Endian::Little);
    if (!pr.seek(kPacPartHead) || !pr.has(4)) return nullptr;
    const uint32_t first = pr.u32();
    if (!pr.skip(first) || !pr.has(4)) return nullptr;
    // The head takes in the drawing block with its length field but stops before the length of the
    // control block, which EncodePacScreen writes anew from the size of controls.
    part.head.assign(record.begin(), record.begin() + long(pr.pos()));
    const uint32_t controls = pr.u32();
    if (controls < 2 || !pr.has(controls)) return nullptr;
    part.controls = pr.bytes(controls);
    // A record must be used up completely, because it is later rebuilt from these pieces alone and
    // bytes left over would be lost. The test at the end of the file serves the same purpose.
    if (!ReadPacTemplates(pr, part.templates) || !ReadPacProgram(pr, part.program) ||
        pr.remaining() != 0)
      return nullptr;
    screen->parts.push_back(std::move(part));
  }
  if (r.remaining() != 0) return nullptr;
  return screen;
}

// Writes the pieces in the order in which DecodePacScreen reads them. Each part record is put
// together in a writer of its own because its length stands before it and changes with the program
// and the templates.
plat::Bytes EncodePacScreen(const PacScreen& screen) {
  plat::ByteWriter w(plat::Endian::Little);
  w.bytes(screen.head);
  WritePacTemplates(w, screen.templates);
  WritePacProgram(w, screen.program);
  w.u16(uint16_t(screen.parts.size()));
  for (const PacScreen::Part& part : screen.parts) {
    plat::ByteWriter r(plat::Endian::Little);
    r.bytes(part.head);
    r.u32(uint32_t(part.controls.size()));
    r.bytes(part.controls);
    WritePacTemplates(r, part.templates);
    WritePacProgram(r, part.program);
    w.bytes(part.key);
    w.u32(uint32_t(r.size()));
    w.bytes(r.data());
  }
  return w.take();
}

void Remapper::Unsuitable(const ChangedEntry& e) {
  s_.LogF("Screen[%s].Parts[%s].Control[%s] : original device description[%s] unsuitable for "
          "converting convention.\n",
          e.screen.c_str(), e.part.c_str(), e.control.c_str(), e.original.c_str());
}

bool Remapper::CheckEntries() {
  bool ok = true;
  for (const ChangedEntry& e : changed_) {
    int r = CheckConvertedDevice(e.replacement);
    if (r == 1)
      s_.LogF("Screen[%s].Parts[%s].Control[%s] : Converted device description[%s] too long.\n",
              e.screen.c_str(), e.part.c_str(), e.control.c_str(), e.replacement.c_str());
    else if (r == 2)
      s_.LogF("Screen[%s].Parts[%s].Control[%s] : error in a converted device description[%s].\n",
              e.screen.c_str(), e.part.c_str(), e.control.c_str(), e.replacement.c_str());
    if (r != 0) ok = false;
  }
  return ok;
}

// The places that the device data names for the entries [from, to) of one part pass.
bool Remapper::Collect(size_t from, size_t to, SourcePlaces& places) {
  for (size_t i = from; i < to; ++i) {
    const ChangedEntry& e = changed_[i];
    // An entry can match several records, and each record can hold several references; the places
    // of each match are added. An entry without a match adds no place and is not an error.
    for (const DeviceListRecord& r : records_) {
      if (r.screen != e.screen || r.part != e.part || r.control != e.control ||
          r.device != e.original || r.access != (e.access ? 'W' : 'R') ||
          r.update != (e.update ? 'C' : 'E') || r.pointCount != e.count)
        continue;
      for (const DeviceReferenceBytes& ref : r.references) {
        // Layout of a reference: station text in bytes 0 to 3, its kind in byte 4 and its position
        // in bytes 5 and 6; then the name text in bytes 7 to 25, its kind in byte 26 and its
        // position in bytes 27 and 28.
        std::string station = FieldText(reinterpret_cast<const char*>(ref.data()), 4);
        std::string name = FieldText(reinterpret_cast<const char*>(ref.data() + 7), 19);
        uint8_t stationKind = ref[4];
        uint8_t nameKind = ref[26];
        // A place the compiler could not record (the device was joined to the next one) cannot
        // be rewritten.
        if ((stationKind & 0x80) || (nameKind & 0x80)) {
          Unsuitable(e);
          return false;
        }
        uint16_t stationPos = Le16(ref.data() + 5);
        uint16_t namePos = Le16(ref.data() + 27);
        if (stationKind == kPlaceControl || nameKind == kPlaceControl) {
          // A control holds station and name in one field, so the two 16-bit positions form a
          // single 32-bit offset with the station's half on top: halves 1 and 0x20 give 0x10020.
          // The new text is taken from the entry.
          places.controls.push_back({(uint32_t(stationPos) << 16) | namePos, {}, {}, false, &e});
          continue;
        }
        // Station and name are added as separate places because they can come from different
        // sources, for example the station from a template and the name from the program.
        auto add = [&](uint8_t kind, uint16_t pos, const std::string& recorded,
                       const std::string& replacement, bool isStation) {
          Place p{pos, recorded, replacement, isStation, &e};
          if (kind == kPlaceProgram) places.program.push_back(p);
          if (kind == kPlaceTemplate) places.templates.push_back(p);
        };
        add(stationKind, stationPos, station, e.station, true);
        add(nameKind, namePos, name, e.name, false);
      }
    }
  }
  return true;
}

bool Remapper::ApplyProgram(std::string& text, std::vector<Place>& places) {
  // From the end of the text backwards, so that earlier positions stay valid.
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.position > b.position; });
  for (const Place& p : places) {
    // The text must still hold what the build recorded there, otherwise the position does not
    // belong to this source. The range test has to come first, since compare throws for a position
    // past the end of the string.
    if (p.position > text.size() || text.compare(p.position, p.recorded.size(), p.recorded) != 0 ||
        p.recorded.empty()) {
      Unsuitable(*p.entry);
      return false;
    }
    text.replace(p.position, p.recorded.size(), p.replacement);
  }
  return true;
}

bool Remapper::ApplyTemplates(TemplateTable& table, std::vector<Place>& places,
                              const std::string& part) {
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.position > b.position; });
  for (const Place& p : places) {
    // The low byte is the template's number and the rest the offset in its value: 0x0302 means
    // template 2, offset 3. Sorting by falling position thus handles the later offsets of a
    // template first, and a replacement does not shift the places still to come.
    int number = int(p.position & 0xFF);
    size_t offset = p.position >> 8;
    std::string name, value;
    if (number >= table.GetCount() || !table.GetAt(number, name, value)) {
      s_.LogF("Screen[%s].Parts[%s] : template does not exist.\n", p.entry->screen.c_str(),
              part.c_str());
      return false;
    }
    size_t end = offset + p.recorded.size();
    // Text behind the place must fit it: a station needs "~" next, and a name must not go on, so a
    // recorded D10 is refused where the value reads D100. A place that reaches the end of the
    // value is accepted without this test.
    bool match = !p.recorded.empty() && offset <= value.size() &&
                 value.compare(offset, p.recorded.size(), p.recorded) == 0;
    if (match && end < value.size())
      match = p.station ? value[end] == '~' : !IsNameFollower(value[end]);
    if (!match) {
      Unsuitable(*p.entry);
      return false;
    }
    value.replace(offset, p.recorded.size(), p.replacement);
    if (value.size() > kMaxTemplateValue) {
      const ChangedEntry& e = *p.entry;
      s_.LogF("Screen[%s].Parts[%s].Control[%s] : Converted device description[%s] too long.\n",
              e.screen.c_str(), e.part.c_str(), e.control.c_str(), e.replacement.c_str());
      return false;
    }
    table.SetValueAt(number, value);
  }
  return true;
}

// Control device fields: a 4-byte station and the 16-byte name behind it, inside the control
// block of the part's image; the offsets count from the start of the image.
bool Remapper::ApplyControls(RecordBytes& record, const std::vector<Place>& places) {
  if (places.empty()) return true;
  RecordView image = GetPartRecordImage(record);
  plat::ByteReader r(image);
  size_t bodyStart = 0, bodyEnd = 0;
  // Walks past the head and the drawing block to find the bounds of the control block's body. If a
  // block cannot be read, ok stays false and the first place below is refused.
  bool ok = r.skip(kLibraryHead);
  if (ok) {
    auto drawings = DecodeBlockHeader(r, kBlockDrawings);
    ok = drawings && r.skip(drawings->bodySize);
  }
  if (ok) {
    auto controls = DecodeBlockHeader(r, kBlockControls);
    ok = controls && r.has(controls->bodySize);
    if (ok) {
      bodyStart = r.pos();
      bodyEnd = bodyStart + controls->bodySize;
    }
  }
  for (const Place& p : places) {
    if (!ok || p.position < bodyStart || p.position + 20 > bodyEnd) {
      Unsuitable(*p.entry);
      return false;
    }
  }
  for (const Place& p : places) {
    uint8_t* field = record.data() + kPartImage + p.position;
    // The field is cleared first so that a shorter text leaves nothing of the old one behind. The
    // copies have no bound of their own: they rely on CheckConvertedDevice, which allows 2 or 3
    // station characters and at most 15 name characters, so a zero follows both.
    std::fill(field, field + 20, 0);
    std::copy(p.entry->station.begin(), p.entry->station.end(), field);
    std::copy(p.entry->name.begin(), p.entry->name.end(), field + 4);
  }
  return true;
}

// Collects and rewrites the places of one part. An empty part name stands for the screen's own
// program and templates, where a control place is refused. Entries that lead to no place leave
// changed as it was, so the screen is not saved on their account.
bool Remapper::PartPass(ScreenData& screen, size_t from, size_t to, bool& changed) {
  SourcePlaces places;
  if (!Collect(from, to, places)) return false;
  if (places.program.empty() && places.templates.empty() && places.controls.empty()) return true;
  const std::string& partName = changed_[from].part;
  if (partName.empty()) {
    std::string text = screen.program.Text();
    if (!ApplyProgram(text, places.program)) return false;
    screen.program.SetText(text);
    if (!ApplyTemplates(screen.templates, places.templates, partName)) return false;
    if (!places.controls.empty()) {
      Unsuitable(*places.controls.front().entry);
      return false;
    }
    changed = true;
    return true;
  }
  PartSlot* slot = nullptr;
  for (int i = 0; i < screen.parts.count && !slot; ++i) {
    PartSlot& candidate = screen.parts.slots[size_t(i)];
    if (candidate.Used() && plat::EqualsNoCase(GetPartRecordName(candidate.record), partName))
      slot = &candidate;
  }
  if (!slot) {
    s_.LogF("Screen[%s].Parts[%s] does not exist.\n", changed_[from].screen.c_str(),
            partName.c_str());
    return false;
  }
  // The edits go to a copy that replaces the slot's record only when all of them have succeeded.
  RecordBytes record = slot->record;
  if (!ApplyControls(record, places.controls)) return false;
  // Controls are rewritten before this step because their offsets count in the image as it was
  // built. Decoding the record afterwards carries the new control texts into the rebuilt image.
  // Without program or template places the image keeps its size and needs no rebuild.
  if (!places.program.empty() || !places.templates.empty()) {
    LibraryPartData content;
    if (!LoadPartContent(record, content)) {
      Unsuitable(*(places.program.empty() ? places.templates : places.program).front().entry);
      return false;
    }
    std::string text = content.program.Text();
    if (!ApplyProgram(text, places.program)) return false;
    content.program.SetText(text);
    if (!ApplyTemplates(content.templates, places.templates, partName)) return false;
    plat::ByteWriter image;
    WriteLibraryPartDataToMemory(image, content, Point16{});
    RecordBytes rebuilt(record.begin(), record.begin() + kPartImage);
    rebuilt.insert(rebuilt.end(), image.data().begin(), image.data().end());
    SetRecU32(rebuilt, kPartImageLength, uint32_t(image.size()));
    record = std::move(rebuilt);
  }
  slot->record = std::move(record);
  changed = true;
  return true;
}

// A control's device text in the part's control records: the recorded offset counts from the
// part record's start, past its head, its drawing block and the control block's length and count.
bool Remapper::ApplyPacControls(PacScreen::Part& part, const std::vector<Place>& places) {
  // The 6 bytes are the control block's u32 length and u16 count. controls itself begins with the
  // count, hence the + 2 below: with a head of 200 bytes the records start at 206, and position
  // 230 is byte 26 of controls.
  const size_t recordsAt = part.head.size() + 6;
  for (const Place& p : places) {
    if (p.position < recordsAt || p.position - recordsAt + 2 + 20 > part.controls.size()) {
      Unsuitable(*p.entry);
      return false;
    }
  }
  for (const Place& p : places) {
    uint8_t* field = part.controls.data() + (p.position - recordsAt + 2);
    std::fill(field, field + 20, 0);
    const std::string& text = p.entry->replacement;
    // This format stores the whole text with its "~" in one field of 20 bytes. The longest text
    // that passes the check has 3 + 1 + 15 = 19 characters, which leaves the last byte zero.
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 19), field);
  }
  return true;
}

bool Remapper::PacPartPass(PacScreen& screen, size_t from, size_t to, bool& changed) {
  SourcePlaces places;
  if (!Collect(from, to, places)) return false;
  if (places.program.empty() && places.templates.empty() && places.controls.empty()) return true;
  const std::string& partName = changed_[from].part;
  if (partName.empty()) {
    if (!places.controls.empty()) {
      Unsuitable(*places.controls.front().entry);
      return false;
    }
    if (!ApplyProgram(screen.program, places.program)) return false;
    if (!ApplyTemplates(screen.templates, places.templates, partName)) return false;
    changed = true;
    return true;
  }
  PacScreen::Part* part = nullptr;
  for (PacScreen::Part& candidate : screen.parts)
    if (!part && plat::EqualsNoCase(candidate.name, partName)) part = &candidate;
  if (!part) {
    s_.LogF("Screen[%s].Parts[%s] does not exist.\n", changed_[from].screen.c_str(), partName.c_str());
    return false;
  }
  // Program, templates and controls are edited in a copy, so a place that does not fit leaves the
  // part as it was.
  PacScreen::Part edited = *part;
  if (!ApplyProgram(edited.program, places.program)) return false;
  if (!ApplyTemplates(edited.templates, places.templates, partName)) return false;
  if (!ApplyPacControls(edited, places.controls)) return false;
  *part = std::move(edited);
  changed = true;
  return true;
}

// The screen of the changes from..to, read once and kept until the screens are saved; nullptr
// when it does not read.
Remapper::Staged* Remapper::Stage(const std::string& name) {
  Staged* staged = nullptr;
  for (Staged& st : staged_)
    if (plat::EqualsNoCase(st.name, name)) staged = &st;
  if (staged) return staged;
  if (pac_) {
    auto bytes = ReadKindFile(s_, kKindPac, name.c_str());
    std::unique_ptr<PacScreen> data = bytes ? DecodePacScreen(*bytes) : nullptr;
    if (!data) return nullptr;
    staged_.push_back({name, nullptr, std::move(data), false});
  } else {
    auto bytes = ReadKindFile(s_, kKindPad, name.c_str());
    auto data = std::make_unique<ScreenData>();
    std::string path = MakeFilePath(s_, kKindPad, name.c_str()).value_or(name);
    if (!bytes || !ReadScreenData(*data, *bytes, path)) return nullptr;
    staged_.push_back({name, std::move(data), nullptr, false});
  }
  return &staged_.back();
}

bool Remapper::ScreenPass(size_t from, size_t to) {
  const std::string& name = changed_[from].screen;
  s_.screenName = name;
  // The screen must not have been edited since its last build (a missing build counts as such);
  // a compiled screen must be as new as the intermediate file it was built from.
  const int16_t source = pac_ ? kKindPac : kKindPad, built = pac_ ? kKindPo3 : kKindPob;
  if (AccessKindFile(s_, source, name.c_str()) != 0) {
    s_.LogF("Screen[%s] does not exist.\n", name.c_str());
    return false;
  }
  auto sourceTime = GetKindFileTime(s_, source, name.c_str());
  auto builtTime = GetKindFileTime(s_, built, name.c_str());
  // The recorded positions fit only the text that was compiled, so a source newer than its build
  // is refused, as is a missing build. Equal times pass.
  if (!sourceTime || !builtTime || *builtTime < *sourceTime) {
    s_.LogF("Cannot convert Screen[%s] for it has been updated.\n", name.c_str());
    return false;
  }
  Staged* staged = Stage(name);
  if (!staged) {
    s_.LogF("Screen[%s] does not exist.\n", name.c_str());
    return false;
  }
  bool changed = false;
  for (size_t i = from; i < to;) {
    size_t j = i;
    while (j < to && changed_[j].part == changed_[i].part) ++j;
    if (!(pac_ ? PacPartPass(*staged->pacData, i, j, changed) : PartPass(*staged->data, i, j, changed))) return false;
    i = j;
  }
  staged->changed = staged->changed || changed;
  return true;
}

bool Remapper::SaveScreens() {
  const Rect16 everything{{-32768, -32768}, {32767, 32767}};
  for (Staged& st : staged_) {
    if (!st.changed) continue;
    const char* name = st.name.c_str();
    const int16_t kind = pac_ ? kKindPac : kKindPad;
    plat::Bytes bytes = pac_ ? EncodePacScreen(*st.pacData)
                             : EncodeScreenFile(*st.data, everything, Point16{}, false);
    // The previous backup makes way, the current file becomes the backup, and only then is the new
    // file written. If that fails, the backup is renamed back so that the screen has its former
    // file again.
    DeleteKindFile(s_, kKindPadBackup, name);
    if (RenameKindFile(s_, kind, kKindPadBackup, name) != 0 || !WriteKindFile(s_, kind, name, bytes, 1)) {
      RenameKindFile(s_, kKindPadBackup, kind, name);
      s_.LogF("Screen[%s] cannot be written.\n", name);
      return false;
    }
  }
  return true;
}

int16_t Remapper::Run(uint32_t count, const DEV_ENTRY* entries) {
  for (uint32_t i = 0; entries && i < count; ++i) {
    const DEV_ENTRY& d = entries[i];
    ChangedEntry e;
    e.original = FieldText(d.originalDevice, sizeof d.originalDevice);
    e.replacement = FieldText(d.newDevice, sizeof d.newDevice);
    // Unchanged devices are left out here, and when no entry remains Run returns 0 without reading
    // a file.
    if (e.original == e.replacement) continue;
    e.screen = FieldText(d.screen, sizeof d.screen);
    e.part = FieldText(d.part, sizeof d.part);
    e.control = FieldText(d.control, sizeof d.control);
    e.access = d.access;
    e.update = d.update;
    e.count = d.pointCount;
    size_t tilde = e.replacement.find('~');
    if (tilde != std::string::npos) {
      e.station = e.replacement.substr(0, tilde);
      e.name = e.replacement.substr(tilde + 1);
    }
    changed_.push_back(std::move(e));
  }
  if (changed_.empty()) return 0;

  auto data = ReadKindFile(s_, pac_ ? kKindDt4 : kKindDt5, nullptr);
  if (!data) return -1;
  auto records = DecodeDeviceListRecords(*data);
  if (!records) return -1;
  records_ = std::move(*records);

  bool ok = CheckEntries();
  // Only neighbouring entries form a group, and ScreenPass cuts the parts in the same way. The
  // entries of one part must therefore stand together: the recorded positions fit the text before
  // its first edit, and a second group for that part would meet text that may have shifted.
  for (size_t i = 0; ok && i < changed_.size();) {
    size_t j = i;
    while (j < changed_.size() && changed_[j].screen == changed_[i].screen) ++j;
    ok = ScreenPass(i, j);
    i = j;
  }
  if (ok) ok = SaveScreens();
  bool anyScreen =
      std::any_of(staged_.begin(), staged_.end(), [](const Staged& st) { return st.changed; });
  if (ok && anyScreen) {
    // The positions in the device data describe the sources before this change. Deleting the data
    // keeps a later run from applying them to the new text; that run fails when it cannot read the
    // file.
    DeleteKindFile(s_, pac_ ? kKindDt4 : kKindDt5);
    DeleteKindFile(s_, pac_ ? kKindPlcList3 : kKindPlcList);
  }
  s_.FlushErrorLog(1);
  return ok ? 0 : -1;
}

}  // namespace

// Returns 0 for a usable text, 1 for a name of 16 or more characters and 2 for a malformed text.
// There must be exactly one "~", behind 2 or 3 station characters: "00~D100" gives 0, "0~D100"
// gives 2. The screen formats' fixed control fields depend on these limits.
int CheckConvertedDevice(const std::string& text) {
  size_t tilde = text.find('~');
  if (text.empty() || tilde == std::string::npos || text.find('~', tilde + 1) != std::string::npos ||
      (tilde != 2 && tilde != 3))
    return 2;
  return text.size() - tilde - 1 >= 16 ? 1 : 0;
}

// Returns 0 on success or when nothing had to change, and -1 on failure; the details are in the
// session's log for entries or screens that were refused.
int16_t RemapDevicesPad(BuildSession& session, uint32_t count, DEV_ENTRY* entries) {
  Remapper remapper(session, false);
  return remapper.Run(count, entries);
}

int16_t RemapDevicesPac(BuildSession& session, uint32_t count, DEV_ENTRY* entries) {
  Remapper remapper(session, true);
  return remapper.Run(count, entries);
}

}  // namespace kiltrum
