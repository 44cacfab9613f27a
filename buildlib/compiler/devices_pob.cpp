// PLC devices of a program: the declared-device list with its word numbering, write protection,
// 32-bit devices, and the CYCLIC, CYCLIC2 and EVENTWR declarations.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"
#include "platform/base/codepage.h"

namespace kiltrum::compiler {

namespace {

char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : '\0'; }
bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Whether writing the device is refused on the PLC type; positions count from the start of the
// normalised name, so 3 is the first character after "st~".
bool IsWriteProtected(int16_t type, const std::string& n) {
  // A type that is not listed here has no write protection, and its devices are never reported.
  switch (type) {
    case 4: return OneOf(At(n, 3), "#W");
    case 5:
    case 24: return OneOf(At(n, 3), "13");
    case 9:
    case 29: return OneOf(At(n, 3), "LMWXYZ");
    case 15:
    case 28: return OneOf(At(n, 6), "LMWXYZ");
    case 19: return OneOf(At(n, 3), "IizZ");
    case 23: return At(n, 3) == 'I' || OneOf(At(n, 4), "IP");
    case 57: return At(n, 3) == 'X' || At(n, 4) == 'X' || At(n, 3) == 'V';
    case 59: return At(n, 3) == 'X' || At(n, 4) == 'X';
    default: return false;
  }
}

}  // namespace

DeviceOrigin OriginOfDevice(const Node& n) {
  DeviceOrigin o;
  size_t tilde = n.text.find('~');
  o.station = n.text.substr(0, tilde);
  o.device = tilde == std::string::npos ? "" : n.text.substr(tilde + 1);
  o.stationKind = n.stationOrigin.mode == 2 ? 1 : 0;
  // Inside a template value only the low byte of the position is kept: position 0x12 in template 4
  // gives 0x1204.
  o.stationPosition = n.stationOrigin.mode == 2
                          ? static_cast<uint16_t>(((n.stationOrigin.position & 0xFF) << 8) |
                                                  n.stationOrigin.templateIndex)
                          : n.stationOrigin.position;
  o.deviceKind = n.deviceOrigin.mode == 2 ? 1 : 0;
  o.devicePosition = n.deviceOrigin.mode == 2
                         ? static_cast<uint16_t>(((n.deviceOrigin.position & 0xFF) << 8) |
                                                 n.deviceOrigin.templateIndex)
                         : n.deviceOrigin.position;
  return o;
}

bool ParseMemoryTableDevice(const std::string& text, uint32_t& n) {
  size_t t = text.find('~');
  if (t == std::string::npos) return false;
  std::string rest = text.substr(t + 1);
  // "MTBL()" with nothing inside is the shortest text let through; its empty number is then
  // refused below. n is written only on success.
  if (rest.size() < 6 || strncasecmp(rest.c_str(), "MTBL(", 5) != 0 || rest.back() != ')') return false;
  std::string num = rest.substr(5, rest.size() - 6);
  int base = 10;
  // A bare "&H" is not taken as a prefix; it stays decimal and fails the digit test.
  if (num.size() > 2 && num[0] == '&' && (num[1] == 'H' || num[1] == 'h')) {
    base = 16;
    num = num.substr(2);
  }
  if (num.empty() || num.size() > 8) return false;
  for (char c : num)
    if (base == 10 ? !std::isdigit(static_cast<unsigned char>(c)) : !std::isxdigit(static_cast<unsigned char>(c)))
      return false;
  n = static_cast<uint32_t>(std::strtoul(num.c_str(), nullptr, base));
  return true;
}

bool IsDoubleWordDeviceOfType(int16_t type, const char* deviceText) {
  const PlcTypeRow* row = PlcTypeRowOf(type);
  if (!deviceText || !row || !row->doubleWord) return false;
  // Works on a copy of at most 64 bytes plus a terminator, because the upper-casing is done in
  // place and the caller's text is const.
  std::vector<char> buf(deviceText, deviceText + strnlen(deviceText, 64));
  buf.push_back('\0');
  if (!row->keepsLetterCase) UpperSjis(buf.data());
  return row->doubleWord(buf.data());
}

bool IsDoubleWordDevicePob(const BuildSession& session, const char* deviceText) {
  return IsDoubleWordDeviceOfType(static_cast<int16_t>(session.plcType), deviceText);
}

bool CompilerPob::IsDoubleWordDevice(const std::string& deviceText) const {
  return IsDoubleWordDeviceOfType(connection_[0], deviceText.c_str());
}

// Returns the matching device of the current list or numbers a new one. mask selects the attribute
// bits that must agree: with 15 the low four bits alone decide, whatever the cyclic and pair bits
// are.
DeclaredDevice* CompilerPob::DeclareDevicePob(const std::string& name, const DeviceOrigin* origin,
                                              uint16_t size, uint16_t attribute, uint16_t mask) {
  const std::vector<DeclaredDevice*>* named = devicesByName_.Find(name);
  // Newest first, as devices_ is kept.
  for (size_t k = named ? named->size() : 0; k-- > 0;) {
    DeclaredDevice& d = *(*named)[k];
    if (d.size != size) continue;
    if ((d.attribute & mask) != (attribute & mask)) continue;
    const uint16_t half = d.attribute & 0x60;
    const bool cyclic2 = (d.attribute & 0x180) == 0x180;
    // Skips the high half of a 32-bit pair made below, so that a repeated declaration settles on
    // its low word. CYCLIC2 devices are accepted with either half, since there each half has its
    // own name.
    if (!(cyclic2 || half == 0 || half == 0x20)) continue;
    // Bit 0x10 in the attribute means that the device is declared without a source position.
    if (origin && !(attribute & 0x10)) d.origins.push_back(*origin);
    return &d;
  }
  // The index wraps at 0x8000 within the word, while the counter itself runs on. Index 5 gives
  // 0xB0008005, or 0xB000C005 on another screen.
  auto number = [&](uint16_t n) {
    uint32_t index = deviceIndex_ % 0x8000;
    if (mode_ & kModeOtherScreen) index |= 0x4000;
    deviceIndex_ += n;
    return 0xB0008000u | index;
  };
  DeclaredDevice d;
  d.name = name;
  d.attribute = static_cast<uint16_t>(attribute | (secondKind_ ? 0x8000 : 0));
  d.size = size;
  d.word = number(size);
  // Bit 0 clear marks a device that is written. Only new records get this far, so a device that is
  // reused is not reported a second time; the declaration goes on in any case.
  if (!(attribute & 1) && connection_[0] >= 0 && IsWriteProtected(connection_[0], name)) {
    ReportHere(37);
    ReportContinuationLine(name);
  }
  if (origin && !(attribute & 0x10)) d.origins.push_back(*origin);
  // Only cyclic devices outside CYCLIC2 are split here: 0x080 passes and 0x180 does not, because a
  // CYCLIC2 run already counts both words itself.
  const bool upper = IsDoubleWordDevice(name) && (attribute & 0x180) == 0x080;
  if (upper) d.attribute = static_cast<uint16_t>(d.attribute | 0x20);
  devices_.push_front(std::move(d));
  DeclaredDevice* first = &devices_.front();
  // The index stores the address of the element, so it must be cleared together with devices_.
  devicesByName_.Add(name, first);
  if (upper) {
    DeclaredDevice hi;
    hi.name = name;
    // Marks the high half: 0x80 becomes 0xD0. It takes the number after the low word and gets no
    // origin.
    hi.attribute = static_cast<uint16_t>((attribute + 0x50) | (secondKind_ ? 0x8000 : 0));
    hi.size = size;
    hi.word = number(size);
    devices_.push_front(std::move(hi));
    devicesByName_.Add(name, &devices_.front());
  }
  // The low word is returned, although the high word now stands at the front of the list.
  return first;
}

void CompilerPob::DeclareRunDevice(DeclarationRecord& record, uint16_t attribute, uint16_t mask) {
  // Counted even when the device turns out to be declared already; DeclareControlDevicePob
  // compares the count to see whether a run declared anything.
  ++runDevices_;
  const DeviceOrigin* origin = record.origin ? &*record.origin : nullptr;
  DeclareDevicePob(record.name, origin, 1, attribute, mask);
}

void CompilerPob::DeclareCyclicListPob(Node* list) {
  std::vector<Node*> items;
  Flatten(list, items);
  // 0 stands for EVENTWR, 128 for CYCLIC and 384 for CYCLIC2; 128 and 384 are also the attribute
  // bits 0x080 and 0x180.
  const uint16_t kind = cyclicKind;
  for (Node* it : items) {
    Node* dev = it;
    uint32_t count = 1;
    if (it->kind == kNodeDeviceRun || it->kind == kNodeMemoryTableRun) {
      dev = it->left;
      // A count that is not a positive integer literal becomes 0, and a device run with it is then
      // skipped without a message.
      count = it->right && it->right->kind == kNodeInteger && it->right->integer > 0
                  ? static_cast<uint32_t>(it->right->integer)
                  : 0;
    }
    if (dev->kind == kNodeMemoryTable) {
      if (kind == 0) continue;  // EVENTWR declares no memory-table words
      // The first entry must be an integer literal. Unlike in the first-generation compiler, an
      // error here skips the one item and the list goes on.
      if (dev->left->kind != kNodeInteger) {
        ReportHere(44);
        continue;
      }
      DeclareMemoryTableRun(static_cast<uint32_t>(dev->left->integer), count, kind == 384 ? 2 : 1, 0xFFFF);
      continue;
    }
    if (dev->kind != kNodeDevice || connection_[0] < 0 || count == 0) continue;
    DeclarationRecord rec;
    rec.kind = 1;
    rec.name = dev->text;
    rec.origin = OriginOfDevice(*dev);
    DeclareCyclicDevicePob(rec, count, kind);
  }
}

void CompilerPob::ExpandCyclicDevicesPob(DeclarationRecord& record, uint16_t count, uint16_t mode,
                                         int16_t plcType) {
  if (record.kind == 0 || plcType < 0 || static_cast<size_t>(plcType) >= cyclicHandlers.size()) return;
  // An empty slot declares nothing and reports nothing.
  if (CyclicHandler h = cyclicHandlers[static_cast<size_t>(plcType)])
    h(*this, record, count, mode, static_cast<uint16_t>(plcType));
}

void CompilerPob::DeclareCyclicDevicePob(DeclarationRecord& record, uint32_t count, uint16_t kind) {
  if (connection_[0] < 0) return;
  // Translates the kind into the modes of the run groups: 384 to CYCLIC2, 128 to CYCLIC, anything
  // else to a plain run.
  const uint16_t mode = kind == 384 ? 0 : kind == 128 ? 1 : 2;
  const uint32_t n = kind == 384 ? 2 * count : count;
  // The count is held at the 16-bit limit and not cut: 40000 pairs are 80000 words, which would
  // wrap to 14464 but are passed on as 65535.
  ExpandCyclicDevicesPob(record, static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n), mode, connection_[0]);
}

// On the hook's path the text is replaced only after the check has accepted it, so a refused name
// comes back unchanged.
bool CompilerPob::NormaliseDevice(std::string& text) {
  const int16_t type = connection_[0];
  if (checkDevice) {
    size_t tilde = text.find('~');
    if (tilde == std::string::npos) return false;
    std::string part = text.substr(tilde + 1);
    // The step is a whole character, so trailing bytes of double-byte characters are left alone.
    for (size_t i = 0; i < part.size(); i += plat::CharLength(part, i)) {
      unsigned char ch = static_cast<unsigned char>(part[i]);
      bool keep = KeepsLetterCase(type) && (i == 0 || (i == 1 && part[1] == 'i'));
      if (ch < 0x80 && !keep) part[i] = static_cast<char>(std::toupper(ch));
    }
    std::string full = text.substr(0, tilde) + "~" + part;
    if (!checkDevice(type, full)) return false;
    text = full;
    return true;
  }
  return NormaliseControlDevice(build_, type, text);
}

// Returns 1 for a memory-table device, 0 for a PLC device and -1 after a reported error. The
// fields of ref are updated on the way: device gets the normalised name, owner the table number.
int16_t CompilerPob::DeclareControlDevicePob(const std::string& part, ControlDeviceReference& ref) {
  msgPart_ = part;
  msgControl_ = ref.control;
  // The devices are numbered as those of the part's program on this screen.
  const bool global = build_.registrations && build_.registrations->names[0] &&
                      strcasecmp(msgScreen_.c_str(), build_.registrations->names[0]) == 0;
  // Must be set before anything is declared, because the numbering of devices reads the screen bit
  // from it.
  mode_ = static_cast<uint16_t>((global ? kModeGlobalScreen : kModeOtherScreen) |
                                (part.empty() ? kModeOwnProgram : kModePartProgram));
  const bool second = (ref.second & 2) != 0;
  const uint16_t station = static_cast<uint16_t>(static_cast<uint16_t>(ref.owner) | (second ? 0x8000 : 0));
  deviceWord_ = station;
  size_t tilde = ref.device.find('~');
  if (tilde == std::string::npos || tilde < 1 || tilde > 3) {
    Report(35, kControlLine);
    return -1;
  }
  // A missing or negative number of instances or words counts as one.
  const uint32_t instances = ref.instances > 0 ? static_cast<uint32_t>(ref.instances) : 1;
  const uint32_t count = ref.count > 0 ? static_cast<uint32_t>(ref.count) : 1;
  const std::string rest = ref.device.substr(tilde + 1);
  if (strncasecmp(rest.c_str(), "MTBL", 4) == 0) {
    uint32_t number = 0;
    if (connection_[6] != 2 || !ParseMemoryTableDevice(ref.device, number)) {
      Report(48, kControlLine);
      return -1;
    }
    uint16_t owner = static_cast<uint16_t>(ref.owner);
    if (instances > 1) ++owner;
    // Kind 2 adds no table entries; it still returns the table number.
    if (ref.kind != 2) {
      const uint32_t words = ref.kind == 1 ? 2 : 1;
      for (uint32_t i = 0; i < instances; ++i) {
        for (uint32_t j = 0; j < count; ++j) {
          for (uint32_t k = 0; k < words; ++k) {
            // Instances follow each other without gaps. From 100 with three double words each,
            // instance 1 starts at 100 + 2 x 3 = 106, and its first value takes 106 and 107.
            uint32_t n = number + k + words * (i * count + j);
            // 8191 is 0x1FFF, which keeps the number clear of the half bits 0x4000 and 0x8000
            // added below. Entries stored before the limit is hit remain.
            if (n > 8191) {
              Report(43, kControlLine);
              return -1;
            }
            uint16_t w = static_cast<uint16_t>(n);
            if (words == 2) w = static_cast<uint16_t>(w + (k == 0 ? 0x4000 : 0x8000));
            memoryTable_.push_back({static_cast<uint16_t>(programIndex_ + 1),
                                    static_cast<uint16_t>(owner + i), w});
          }
        }
      }
    }
    ref.owner = static_cast<int16_t>(number);
    return 1;
  }
  // Where the device is written in the screen file (the control's station and name fields),
  // so that the device list can lead the device editing back to it.
  DeviceOrigin origin;
  origin.station = ref.device.substr(0, tilde);
  origin.stationKind = 2;
  origin.stationPosition = static_cast<uint16_t>(ref.padOffset >> 16);
  origin.device = ref.device.substr(tilde + 1);
  origin.deviceKind = 2;
  origin.devicePosition = static_cast<uint16_t>(ref.padOffset & 0xFFFF);
  // The origin above keeps the text as the control has it; only this copy is normalised.
  std::string text = ref.device;
  if (connection_[0] < 0 || !NormaliseDevice(text)) {
    Report(35, kControlLine);
    return -1;
  }
  ref.device = text;
  // These values are taken before declaring, to tell afterwards whether this device caused an
  // error, which index it began at and whether its run declared anything.
  const uint16_t severityBefore = severity_;
  const uint32_t start = deviceIndex_;
  const uint32_t runDevicesBefore = runDevices_;
  const uint32_t total = instances * count;
  // Only kind 0 needs the question: its 32-bit devices get a second word in DeclareDevicePob,
  // while kind 1 is counted in pairs already.
  const bool doubleWord = ref.kind == 0 && IsDoubleWordDevice(text);
  secondKind_ = second;
  DeclarationRecord rec;
  rec.kind = 1;
  rec.name = text;
  rec.origin = origin;
  // Several instances of kind 2 share one record that spans all their words, so they bypass the
  // run groups.
  const bool oneEntry = ref.kind == 2 && instances > 1;
  if (ref.kind == 0) DeclareCyclicDevicePob(rec, total, 128);
  else if (ref.kind == 1) DeclareCyclicDevicePob(rec, total, 384);
  else if (oneEntry)
    DeclareDevicePob(text, &origin, static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total), 0, 15);
  else DeclareCyclicDevicePob(rec, total, 0);
  // Put back before the first return that follows, or later declarations would carry the 0x8000
  // mark.
  secondKind_ = false;
  // Only an error that is new since the start is charged to this control; one that was already set
  // does not stop it.
  if ((severity_ & kError) && !(severityBefore & kError)) {
    Report(35, kControlLine);
    return -1;
  }
  // A device of the PLC that its run group counts no run of declares nothing: the control then
  // gets no reference either, as the words of its positions belong to no device (the next
  // device declared takes them).
  const uint32_t referenced = (oneEntry || runDevices_ != runDevicesBefore) ? instances : 0;
  const uint32_t wordsPer = (ref.kind == 1 || doubleWord) ? 2 : 1;
  const bool numbered = instances > 1 && ref.kind != 2 && !second;
  for (uint32_t i = 0; i < referenced; ++i) {
    for (uint32_t j = 0; j < count * wordsPer; ++j) {
      // Repeats the numbering of DeclareDevicePob and has to stay in step with it. From start 10
      // with two double words per instance, instance 1 begins at 10 + 1 x 2 x 2 = 14.
      uint32_t index = (start + (i * count * wordsPer) + j) % 0x8000;
      if (mode_ & kModeOtherScreen) index |= 0x4000;
      // Instances are numbered from 1; 0 stands for a control without numbered instances.
      uint16_t element = numbered ? static_cast<uint16_t>(i + 1) : 0;
      if (second) element = static_cast<uint16_t>(element | 0x8000);
      plat::Bytes r;
      const plat::Endian e = kDeviceTableOrder;
      PutU16(r, static_cast<uint16_t>(programIndex_ + 1), e);
      PutU16(r, station, e);
      PutU16(r, element, e);
      PutU32(r, 0xB0008000u | index, e);
      // Only the first word of an instance names a place to patch, one stride after that of the
      // instance before; the rest carry 0xFFFFFFFF.
      PutU32(r, j == 0 ? ref.patchOffset + i * static_cast<uint32_t>(ref.stride) : 0xFFFFFFFFu, e);
      deviceRefRecords_.push_back(std::move(r));
    }
  }
  uint32_t entries = 0;
  // Must be summed before the list is cleared; each word of a device, not each record, adds eight
  // bytes.
  for (const DeclaredDevice& d : devices_) entries += d.size;
  tableBytes_ += 8 * entries;
  WriteDeclaredDevices();
  devices_.clear();
  // The name index points into devices_, so leaving it filled would give the next lookup dangling
  // pointers.
  devicesByName_.Clear();
  return 0;
}

}  // namespace kiltrum::compiler
