// PLC devices of the first-generation compiler: the program's device records with their word
// numbering, origins, write protection and per-screen limit, the device reference and part device
// tables, memory-table entries, the device declarations of programs and of controls, and the
// hand-over of device runs to the cyclic expansion.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <iterator>

#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/compiler/cyclic_runs.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"
#include "platform/base/codepage.h"

namespace kiltrum::compiler {

namespace {

// Reading past the end gives '\0', so the position tests on short names fail instead of running
// out of the string.
char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : '\0'; }
// strchr also finds the terminating zero of the set, so '\0' must be ruled out first or each short
// name would match.
bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The device record stores 19 characters of a name.
constexpr size_t kDeviceNameMax = kFirstGenerationDeviceTextMax;

// Declares the devices of a run for the expansion: every device is one word, read and cyclic
// (CYCLIC), a half of a 32-bit pair (CYCLIC2) or written (a plain run).
class PacRunTarget final : public RunTarget {
 public:
  PacRunTarget(CompilerPac& c, uint16_t mode) : c_(c), mode_(mode) {}
  bool IsPlcDevice(uint16_t plcType, const std::string& name) override {
    std::string text = name;
    // Only a result above zero accepts the device, the same test that DeclareControlDevicePac
    // applies to this hook.
    if (c_.checkDevice) return c_.checkDevice(static_cast<int16_t>(plcType), text) > 0;
    size_t tilde = text.find('~');
    std::string part = tilde == std::string::npos ? text : text.substr(tilde + 1);
    if (part.size() > 16) return false;
    char buf[32] = {};
    std::memcpy(buf, part.data(), part.size());
    return CheckPlcDeviceName(*sessionOf_, static_cast<int16_t>(plcType), buf) == 0;
  }
  // The attribute and mask of the run kinds are ignored; this compiler derives its own bits from
  // the mode and the position in the run.
  void Declare(const std::string& name, uint16_t, uint16_t, bool fresh) override {
    // The first device keeps the origin set by the caller. In a plain run each later one gets the
    // placeholder origin, which must be set again each time because DeclareDeviceName uses it up.
    if (index_ > 0 && (fresh || mode_ == kExpandPlain)) c_.ClearDeviceLinkPac();
    uint8_t flags = 0;
    // Even positions become the low half and odd ones the high half of a pair: device 0 gets 0x30,
    // device 1 gets 0x50, device 2 gets 0x30 again.
    if (mode_ == kExpandCyclic2) flags = static_cast<uint8_t>(0x10 | (index_ % 2 == 0 ? 0x20 : 0x40));
    const bool cyclic = mode_ != kExpandPlain;
    // With the flags added, a CYCLIC device is stored as 0x82, the two halves of a CYCLIC2 pair as
    // 0xB2 and 0xD2, and a plain one as 0x01.
    c_.DeclareDeviceName(name, 1, cyclic ? 2 : 1, cyclic ? 0x80 : 0, index_ == 0, flags);
    ++index_;
  }
  void Report(uint16_t code, const std::string& detail) override {
    c_.Report(code);
    c_.ReportDetailLinePac(detail);
  }
  // Counts declarations, including those that matched an existing record, so zero means that the
  // handler declared nothing at all.
  uint32_t Declared() const { return index_; }
  // Must be set before the handler runs: IsPlcDevice dereferences it whenever no checkDevice hook
  // is installed.
  const BuildSession* sessionOf_ = nullptr;

 private:
  CompilerPac& c_;
  uint16_t mode_;
  uint32_t index_ = 0;
};

}  // namespace

bool CompilerPac::IsDoubleWordDevicePac(const std::string& name) const {
  return IsDoubleWordDeviceOfType(plcType_, name.c_str());
}

// The pending origin is replaced, not dropped: the next declaration that takes origins still
// stores an entry, with both kinds 64 in place of a source position.
void CompilerPac::ClearDeviceLinkPac() {
  DeviceOriginPac o;
  o.stationKind = 64;
  o.deviceKind = 64;
  pendingOrigin_ = o;
}

// The order of the writes is the record's layout, 14 bytes in little-endian order. Records gather
// in programDeviceRefs_ until the control or program they belong to is finished.
void CompilerPac::RecordDeviceReference(uint16_t word, uint32_t position, uint16_t flags) {
  plat::Bytes rec;
  PutU16(rec, static_cast<uint16_t>(programIndex_), plat::Endian::Little);
  PutU16(rec, declWord_, plat::Endian::Little);
  PutU16(rec, flags, plat::Endian::Little);
  PutU16(rec, word, plat::Endian::Little);
  PutU16(rec, 0, plat::Endian::Little);
  PutU32(rec, position, plat::Endian::Little);
  programDeviceRefs_.push_back(std::move(rec));
}

// Only reports; the record is already in the list and stays there. Fixed positions count from the
// start of the name, so in "00~X10" position 3 is the "X".
void CompilerPac::CheckWriteProtection(const DeviceRecordPac& r) {
  const std::string& n = r.name;
  bool hit = false;
  switch (plcType_) {
    case 4: hit = OneOf(At(n, 3), "#W"); break;
    case 5:
    case 24: {
      // Input registers (1xxxx and 3xxxx): the first character of the device part, whatever
      // the length of the station prefix.
      size_t tilde = n.find('~');
      hit = tilde != std::string::npos && OneOf(At(n, tilde + 1), "13");
      break;
    }
    case 9:
    case 29: hit = OneOf(At(n, 3), "XYLWMZ"); break;
    case 15:
    case 28: hit = OneOf(At(n, 6), "XYLWMZ"); break;
    case 19: hit = OneOf(At(n, 3), "iIzZ"); break;
    case 23: hit = At(n, 3) == 'I' || At(n, 4) == 'I' || At(n, 4) == 'P'; break;
    case 21:
      hit = At(n, 3) == 'S' || (OneOf(At(n, 3), "TCR") && (At(n, 12) == '0' || At(n, 13) == '/')) ||
            (At(n, 3) == 'N' && At(n, 13) == '/');
      break;
    case 37: {
      char c = At(n, 3);
      if (plcVariant_ == 1) {
        hit = c == 'L' || c == 'V';
      } else {
        // A name too short for four digits gets a value above both limits, so the range tests
        // fail. "00~X03FF" gives 0x3FF and is still protected, "00~X0400" is not.
        uint32_t v = n.size() >= 8 ? ParseHexDigits(n.c_str() + 4, 4) : 0xFFFFFFFFu;
        hit = c == 'V' || (OneOf(c, "XY") && v <= 0x3FF) || (c == 'L' && v <= 0x7FF);
      }
      break;
    }
    default: break;
  }
  if (hit) {
    Report(37);
    ReportDetailLinePac(n);
  }
}

// Reuses a record with the same name, word count and access, or numbers a new one and puts it at
// the front. The returned pointer leads into devices_ and holds until WriteProgramDevicesPac
// clears the list.
DeviceRecordPac* CompilerPac::DeclareDeviceName(const std::string& name, uint16_t words,
                                                uint8_t access, uint8_t cyclic, bool link,
                                                uint8_t flags) {
  // In a CYCLIC2 run only the linked first device takes the origin; the other halves carry none.
  const bool takeOrigin = link || !(flags & 0x10);
  DeviceRecordPac* record = nullptr;
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    // Access is compared by bit, so a device that is read (2) and also written (1) gets two
    // records with separate word numbers.
    if (it->name != name || it->words != words || !(it->attributes & access)) continue;
    // A record declared earlier without the cyclic bit is promoted in place and moved to the
    // front; its word number stays, so references already made to it remain right.
    if (cyclic && !(it->attributes & 0x80)) {
      it->attributes = static_cast<uint8_t>(it->attributes | 0x80 | (flags & 0x10));
      devices_.splice(devices_.begin(), devices_, it);
      it = devices_.begin();
    } else if (cyclic && !(flags & 0x10)) {
      // A plain CYCLIC declaration takes the pair mark off a record that CYCLIC2 made: 0xB2
      // becomes 0xA2.
      it->attributes = static_cast<uint8_t>(it->attributes & ~0x10);
    }
    record = &*it;
    // Origins accumulate: a device named at two places keeps one record with both of them.
    if (takeOrigin && pendingOrigin_) record->origins.push_back(*pendingOrigin_);
    // A 32-bit device is addressed by its low word: from the high word of a pair step on to
    // the low word that follows it.
    if (link && HasDoubleWords(plcType_) && (record->attributes & 0x40)) {
      auto next = std::next(it);
      if (next != devices_.end() && next->name == name && (next->attributes & 0x20)) record = &*next;
    }
    break;
  }
  if (!record) {
    DeviceRecordPac r;
    r.name = name;
    // Numbers are handed out in steps of the word count: with the counter at 5, a two-word device
    // gets 0xC005 and the next device 0xC007.
    r.word = static_cast<uint16_t>(0xC000 + deviceCounter_);
    r.words = words;
    deviceCounter_ = static_cast<uint16_t>(deviceCounter_ + words);
    // The sum acts as a bitwise or, because access, the cyclic bit and the masked flags share no
    // bits.
    r.attributes = static_cast<uint8_t>(access + cyclic + (flags & 0x70));
    if (takeOrigin && pendingOrigin_) r.origins.push_back(*pendingOrigin_);
    // Halves from a CYCLIC2 run carry 0x20 or 0x40 and are excluded here; otherwise each half of a
    // 32-bit device would be split into two words again.
    const bool pair = !(flags & 0x61) && IsDoubleWordDevicePac(name);
    if (pair) r.attributes = static_cast<uint8_t>(r.attributes | 0x20);
    devices_.push_front(std::move(r));
    record = &devices_.front();
    if (pair) {
      // The high word takes the next number but goes in front of the low word, the order in which
      // the search above steps from high to low. It gets no origin, and record still points to the
      // low word.
      DeviceRecordPac high;
      high.name = name;
      high.word = static_cast<uint16_t>(0xC000 + deviceCounter_);
      high.words = words;
      deviceCounter_ = static_cast<uint16_t>(deviceCounter_ + words);
      high.attributes = static_cast<uint8_t>(access + cyclic + 0x50);
      devices_.push_front(std::move(high));
    }
  }
  // Cleared whether or not it was taken, so that a later device cannot inherit the source position
  // of this one.
  pendingOrigin_.reset();
  if (access & 1) CheckWriteProtection(*record);
  // The counter already includes the words just numbered: the global screen may reach 2048 and
  // another screen 4094. Beyond that each further call reports again, but the record is still
  // returned.
  if ((globalScreen_ && deviceCounter_ > 2048) || (!globalScreen_ && deviceCounter_ >= 4095))
    Report(105);
  return record;
}

// The origin of a device name as the lexer saw it, for the declaration that takes it. Positions
// in a template value hold the offset in the high byte and the template index in the low byte.
void CompilerPac::SetPendingOrigin(const Node* node) {
  // Without a recorded origin the pending one is left as it was, not cleared.
  if (!node || node->stationOrigin.mode == 0) return;
  auto originOf = [](const SourceOrigin& o, uint8_t& kind, uint16_t& pos) {
    kind = o.mode == 2 ? 1 : 0;
    // Offset 3 in template value 5 gives 0x0305. An offset outside a template is stored unchanged.
    pos = o.mode == 2 ? static_cast<uint16_t>((o.position << 8) | o.templateIndex) : o.position;
  };
  DeviceOriginPac o;
  const size_t tilde = node->text.find('~');
  // A name without "~" becomes the station as a whole, and the device text stays empty.
  o.station = node->text.substr(0, tilde);
  o.device = tilde == std::string::npos ? std::string() : node->text.substr(tilde + 1);
  originOf(node->stationOrigin, o.stationKind, o.stationPosition);
  originOf(node->deviceOrigin, o.deviceKind, o.devicePosition);
  pendingOrigin_ = o;
}

void CompilerPac::DeclareDevicePac(Node* node, uint16_t words, uint8_t access, uint8_t cyclic,
                                   bool link, uint8_t flags) {
  if (!node || node->kind != kNodeDevice || plcType_ < 0) return;
  if (link) SetPendingOrigin(node);
  DeviceRecordPac* r = DeclareDeviceName(node->text, words, access, cyclic, link, flags);
  // Set only for linked declarations, and null if the node was never declared; the pointer is good
  // until the program's devices are written out.
  if (link) node->record = r;
}

uint32_t CompilerPac::ExpandCyclicDevicesPac(const std::string& first, uint16_t count, uint16_t mode) {
  if (plcType_ < 0) return 0;
  CyclicHandlerPac handler =
      plcType_ < static_cast<int16_t>(cyclicHandlers.size()) ? cyclicHandlers[static_cast<size_t>(plcType_)] : nullptr;
  if (!handler) {
    // No run group can count this PLC's devices: the run is refused rather than dropped silently.
    Report(35);
    ReportDetailLinePac(first);
    return 0;
  }
  PacRunTarget target(*this, mode);
  target.sessionOf_ = &build_;
  CyclicRun run{target, first, count, mode, static_cast<uint16_t>(plcType_), plcVariant_};
  handler(run);
  // A run that declared nothing has not used up its origin; left pending, it would be attached to
  // the next unrelated device.
  pendingOrigin_.reset();
  return target.Declared();
}

void CompilerPac::AddMemoryTableEntry(uint32_t number, uint16_t pairBits, uint16_t declWord) {
  // The number shares a 16-bit field with the pair bits 0x4000 and 0x8000, so it has to stay below
  // them; the largest one accepted is 2047.
  if (number >= 2048) {
    Report(43);
    return;
  }
  memoryTable_.push_back({static_cast<uint16_t>(globalScreen_ ? 0 : 0xFFFF),
                          static_cast<uint16_t>(programIndex_), declWord,
                          static_cast<uint16_t>(number | pairBits)});
}

// kind is 0 for CYCLIC, 1 for CYCLIC2 and 2 for EVENTWR. Items are handled in turn, and those
// declared before a bad one stay declared.
void CompilerPac::DeclareCyclicList(Node* list, int kind) {
  std::vector<Node*> items;
  Flatten(list, items);
  auto constant = [](const Node* n, int32_t& out) {
    if (!n) return false;
    // A real constant is cut towards zero, so 2.9 counts as 2.
    if (n->kind == kNodeInteger) out = n->integer;
    else if (n->kind == kNodeReal) out = static_cast<int32_t>(n->real);
    else return false;
    return true;
  };
  for (Node* item : items) {
    if (item && item->kind == kNodeDevice) {
      if (kind == 0) {
        DeclareDevicePac(item, 1, 2, 0x80, true, 0);
      } else if (kind == 1) {
        SetPendingOrigin(item);
        // A single device in CYCLIC2 is one 32-bit variable, hence a run of two words.
        ExpandCyclicDevicesPac(item->text, 2, kExpandCyclic2);
      } else {
        DeclareDevicePac(item, 1, 1, 0, true, 0);
      }
      continue;
    }
    // The limit of 0x7FFF keeps the doubled CYCLIC2 count within 16 bits: 2 x 32767 is 65534.
    if (item && item->kind == kNodeDeviceRun && item->left && item->left->kind == kNodeDevice &&
        item->right->integer > 0 && item->right->integer <= 0x7FFF) {
      const uint16_t n = static_cast<uint16_t>(item->right->integer);
      SetPendingOrigin(item->left);
      if (kind == 0) ExpandCyclicDevicesPac(item->left->text, n, kExpandCyclic);
      else if (kind == 1) ExpandCyclicDevicesPac(item->left->text, static_cast<uint16_t>(2 * n), kExpandCyclic2);
      else ExpandCyclicDevicesPac(item->left->text, n, kExpandPlain);
      continue;
    }
    int32_t k = 0, n = 1;
    Node* table = item && item->kind == kNodeMemoryTableRun ? item->left : item;
    // A single entry keeps n at 1; for a run n is taken from the right side within the condition
    // itself, so a zero or negative count falls through to the error below.
    if (table && table->kind == kNodeMemoryTable && constant(table->left, k) && k >= 0 &&
        (item == table || (item->right->integer > 0 && (n = item->right->integer) > 0))) {
      if (kind == 2) continue;
      for (int32_t i = 0; i < n; ++i) {
        if (kind == 0) {
          AddMemoryTableEntry(static_cast<uint32_t>(k + i), 0, declWord_);
        } else {
          AddMemoryTableEntry(static_cast<uint32_t>(k + 2 * i), 0x4000, declWord_);
          AddMemoryTableEntry(static_cast<uint32_t>(k + 2 * i + 1), 0x8000, declWord_);
        }
        // Stops the messages after the first number out of range: CYCLIC from 2046 with a count of
        // 10 stores 2046 and 2047, reports 2048 once and ends.
        if (static_cast<uint32_t>(k + i) >= 2048) break;
      }
      continue;
    }
    Report(102);
    ReportDetailLinePac(kind == 0 ? "CYCLIC" : kind == 1 ? "CYCLIC2" : "EVENTWR");
    // An item of the wrong form ends the whole list, so the items after it are neither declared
    // nor checked.
    return;
  }
}

void CompilerPac::WriteProgramDevicesPac(uint16_t key) {
  // A program without devices leaves no block behind, and the block count does not grow.
  if (devices_.empty()) return;
  plat::Bytes& out = partDevices_;
  PutU16(out, key, plat::Endian::Little);
  PutU16(out, static_cast<uint16_t>(programIndex_), plat::Endian::Little);
  PutU16(out, declWord_, plat::Endian::Little);
  PutU16(out, static_cast<uint16_t>(devices_.size()), plat::Endian::Little);
  for (const DeviceRecordPac& d : devices_) {
    PutField(out, d.name, 22);
    PutU16(out, d.word, plat::Endian::Little);
    PutU16(out, 0, plat::Endian::Little);
    PutU16(out, d.words, plat::Endian::Little);
    // The access is at least 1, so this cannot wrap: a read cyclic device goes out as 0x81, a
    // written one as 0x00.
    out.push_back(static_cast<uint8_t>(d.attributes - 1));
    PutU16(out, static_cast<uint16_t>(d.origins.size()), plat::Endian::Little);
    for (const DeviceOriginPac& o : d.origins) {
      PutField(out, o.station, 4);
      out.push_back(o.stationKind);
      PutU16(out, o.stationPosition, plat::Endian::Little);
      PutField(out, o.device, 19);
      out.push_back(o.deviceKind);
      PutU16(out, o.devicePosition, plat::Endian::Little);
    }
  }
  ++partDeviceCount_;
  // Ends the life of each record pointer handed out so far. The word counter is not reset here, so
  // the next block's numbers continue from it.
  devices_.clear();
}

// The memory-table number of "st~MTBL(n)": decimal digits, or &H and hexadecimal digits.
static bool ParseMtblNumber(const std::string& text, uint32_t& n) {
  size_t tilde = text.find('~');
  if (tilde == std::string::npos || strncasecmp(text.c_str() + tilde + 1, "MTBL(", 5) != 0) return false;
  // Skips the "~" and the five characters of "MTBL(". For "00~MTBL(&H1F)" this leaves "&H1F)",
  // then "1F", which gives 31.
  std::string inner = text.substr(tilde + 6);
  if (inner.empty() || inner.back() != ')') return false;
  inner.pop_back();
  int base = 10;
  if (inner.size() >= 2 && inner[0] == '&' && (inner[1] == 'H' || inner[1] == 'h')) {
    base = 16;
    inner = inner.substr(2);
  }
  // Eight digits are the most that fit 32 bits for certain: FFFFFFFF in hexadecimal, 99999999 in
  // decimal.
  if (inner.empty() || inner.size() > 8) return false;
  // Each character is tested because strtoul would accept a sign or leading blanks and stop
  // quietly at the first wrong one.
  for (char c : inner)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  n = static_cast<uint32_t>(std::strtoul(inner.c_str(), nullptr, base));
  return true;
}

// Returns 1 for a memory-table device and 0 otherwise, both after a declared PLC device and after
// a reported failure.
int16_t CompilerPac::DeclareControlDevicePac(const std::string& part, ControlDevicePac& d) {
  part_ = part;
  control_ = d.control;
  declWord_ = static_cast<uint16_t>(d.sequence + (d.kind == 2 ? 0x8000 : 0));
  // Runs on each return path, so messages and references made later are not tied to this control.
  struct Restore {
    CompilerPac& c;
    ~Restore() {
      c.control_.clear();
      c.declWord_ = 0xFFFF;
    }
  } restore{*this};
  const size_t tilde = d.device.find('~');
  if (tilde == std::string::npos || tilde == 0 || tilde > 3) {
    Report(35);
    return 0;
  }
  const std::string station = d.device.substr(0, tilde);
  const std::string devicePart = d.device.substr(tilde + 1);
  // Four letters are enough to branch, so a malformed memory-table name is reported here and does
  // not go on to the PLC's name check.
  if (strncasecmp(devicePart.c_str(), "MTBL", 4) == 0) {
    if (hostMode_ != 2) {
      Report(42);
      return 0;
    }
    uint32_t n = 0;
    if (station != "00" || !ParseMtblNumber(d.device, n)) {
      Report(35);
      return 0;
    }
    // declWord_ was built from the old sequence above; from here on the field holds the table
    // number for the caller.
    d.sequence = static_cast<uint16_t>(n);
    uint16_t word = declWord_;
    // With several elements each has its own word, counted from one past the control's: 7 with
    // three elements gives 8, 9 and 10, while a single element keeps 7.
    if (d.elements > 1) ++word;
    // Runs on across the elements. Two double-word elements of one word each from entry 100 take
    // 100 and 101, then 102 and 103.
    uint32_t position = 0;
    for (uint16_t e = 0; e < d.elements; ++e) {
      for (uint16_t w = 0; w < d.wordsPerElement; ++w, ++position) {
        const uint16_t dw = static_cast<uint16_t>(word + e);
        if (d.doubleWord == 1) {
          AddMemoryTableEntry(n + 2 * position, 0x4000, dw);
          AddMemoryTableEntry(n + 2 * position + 1, 0x8000, dw);
        } else {
          AddMemoryTableEntry(n + position, 0, dw);
        }
      }
    }
    return 1;
  }
  if (plcType_ < 0) {
    Report(38);
    return 0;
  }
  std::string upper = devicePart;
  // Steps by whole characters, so the second byte of a double-byte character is never taken for a
  // letter and changed.
  for (size_t i = 0; i < upper.size(); i += plat::CharLength(upper, i)) {
    // For types that keep letter case the first letter stays, and so does a second letter "i".
    const bool keep = KeepsLetterCase(plcType_) && (i == 0 || (i == 1 && upper[1] == 'i'));
    if (static_cast<unsigned char>(upper[i]) < 0x80 && !keep)
      upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  }
  std::string full = station + "~" + upper;
  int check = 1;
  if (checkDevice) {
    check = checkDevice(plcType_, full);
  } else if (!NormaliseControlDevice(build_, plcType_, full)) {
    check = -1;
  }
  // The length is tested on the normalised name, which can differ from the text in the control.
  if (check <= 0 || full.size() > kDeviceNameMax) {
    Report(35);
    return 0;
  }
  DeviceOriginPac o;
  o.station = full.substr(0, full.find('~'));
  o.device = full.substr(full.find('~') + 1);
  o.stationKind = o.deviceKind = 2;
  o.stationPosition = static_cast<uint16_t>(d.pacPosition >> 16);
  o.devicePosition = static_cast<uint16_t>(d.pacPosition);
  pendingOrigin_ = o;
  const uint32_t total = static_cast<uint32_t>(d.elements) * d.wordsPerElement;
  // Taken before the declarations, because they advance the counter.
  const uint16_t firstWord = static_cast<uint16_t>(0xC000 + deviceCounter_);
  // A device of the PLC that its run group counts no run of declares nothing: the control then
  // gets no reference either, as the words of its positions belong to no device.
  bool declared = true;
  if (d.doubleWord == 0) {
    // A single word is declared directly, which needs no run group and works for types that have
    // none.
    if (total == 1) DeclareDeviceName(full, 1, 2, 0x80, true, 0);
    else declared = ExpandCyclicDevicesPac(full, static_cast<uint16_t>(total), kExpandCyclic) > 0;
  } else if (d.doubleWord == 1) {
    declared = ExpandCyclicDevicesPac(full, static_cast<uint16_t>(2 * total), kExpandCyclic2) > 0;
  } else {
    // One record covers all the words here, so the device is not counted into a run and only its
    // first name is stored.
    DeclareDeviceName(full, static_cast<uint16_t>(total), 1, 0, true, 0);
  }
  const bool wide = d.doubleWord == 1;
  uint16_t word = firstWord;
  for (uint16_t e = 0; declared && e < d.elements; ++e) {
    uint16_t flags = static_cast<uint16_t>((d.elements > 1 ? e + 1 : 0) + (d.kind == 1 ? 0x8000 : 0));
    for (uint16_t w = 0; w < d.wordsPerElement * (wide ? 2 : 1); ++w) {
      // Only the first word of an element has a place in the screen data: with slot 200 and stride
      // 16, element 1 is at 216. Its other words carry 0xFFFFFFFF.
      const uint32_t slot = w == 0 ? d.slotPosition + static_cast<uint32_t>(e) * d.stride : 0xFFFFFFFFu;
      RecordDeviceReference(word, slot, flags);
      ++word;
    }
  }
  for (auto& r : programDeviceRefs_) deviceRefRecords_.push_back(std::move(r));
  programDeviceRefs_.clear();
  // Also empties devices_, so the next control starts without records to match and gets numbers of
  // its own.
  WriteProgramDevicesPac(d.kind == 1 && !globalScreen_ ? 0x2345 : 0x1234);
  return 0;
}

}  // namespace kiltrum::compiler
