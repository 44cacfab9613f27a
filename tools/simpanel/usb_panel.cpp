/*
 * Plays the panel's half of the transfer protocol as a state machine: FromPc takes packets in, and
 * answers wait in toPc_ until TakeReply collects them. A command first drops any open transfer.
 * PUT then opens one that data packets fill and the end packet checks and stores, while GET builds
 * its packets at once and Status releases them one by one. Strike looks up injected faults, which
 * can replace, spoil or suppress what the panel would send.
 */
#include "tools/simpanel/usb_panel.h"

#include <algorithm>
#include <cctype>

#include "platform/base/bytes.h"
#include "platform/base/mbcs_name.h"
#include "tools/simpanel/text_fields.h"

namespace simpanel {

namespace {

// Packet types and the codes the panel uses.
constexpr uint8_t kCommand = 1, kData = 2, kEnd = 3, kStatus = 4;
constexpr uint8_t kPanelData = 18, kPanelEnd = 19, kReply = 20;
// These codes travel in a packet's second byte, so a value may equal a packet type without a
// clash: 18 is kPanelData as a first byte and kAccepted as a second.
constexpr uint8_t kPutAccepted = 17, kAccepted = 18, kTooLarge = 20, kSequenceError = 21,
                  kSumError = 22, kFileStatusError = 23, kGetAccepted = 33, kNoSuchFile = 35,
                  kPanelAppError = 36, kCwdDone = 49, kNoFolder = 50, kMkdDone = 65,
                  kCannotMake = 66;

UsbBytes Packet(std::initializer_list<uint8_t> head, const std::string& text = {}) {
  UsbBytes b(head);
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// The sum wraps at 256: bytes 200 and 100 give 300 - 256 = 44.
uint8_t Sum(const uint8_t* p, size_t n, uint8_t sum = 0) {
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum;
}

// A path from the root whose every component is a plain name: not empty, not "." or "..", no
// "/" and no control character. Only such paths name anything on the panel.
bool PlainPath(const std::string& path) {
  if (path.size() < 2 || path[0] != '\\') return false;
  // Names are in the code page: the second byte of a double-byte letter may be the code of "\\".
  for (size_t from = 1, at;; from = at + 1) {
    at = plat::FindChar(path, '\\', from);
    const std::string c = path.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (c.empty() || c == "." || c == "..") return false;
    for (unsigned char ch : c) {
      if (ch < 0x20 || ch == '/' || ch == 0x7F) return false;
    }
    if (at == std::string::npos) return true;
  }
}

// "\Storage Card\a" gives "\Storage Card", and "\a" gives "\". The root is not among the default
// folders, so PUT and MKD directly below it are refused unless a caller adds it.
std::string Parent(const std::string& path) {
  size_t at = plat::FindLastChar(path, '\\');
  return at == 0 || at == std::string::npos ? "\\" : path.substr(0, at);
}

}  // namespace

// The maps and sets use this order for equality too, so "\STORAGE CARD" finds "\Storage Card" and
// the stored spelling stays. The parameters are unsigned because tolower is undefined for negative
// char values.
bool NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](unsigned char x, unsigned char y) {
                                        return std::tolower(x) < std::tolower(y);
                                      });
}

plat::Result<UsbFault> ParseUsbFault(const std::string& text) {
  static const std::map<std::string, UsbPoint> points = {
      {"put", UsbPoint::Put},   {"get", UsbPoint::Get},         {"cwd", UsbPoint::Cwd},
      {"mkd", UsbPoint::Mkd},   {"data", UsbPoint::Data},       {"end", UsbPoint::End},
      {"get-data", UsbPoint::GetData}, {"get-end", UsbPoint::GetEnd}};
  static const std::map<std::string, UsbAction> actions = {
      {"code", UsbAction::Code}, {"sequence", UsbAction::Sequence}, {"sum", UsbAction::Sum},
      {"silence", UsbAction::Silence}};
  UsbFault f;
  std::string body = text;
  // The repeat count comes off first, so that the rest splits cleanly: "data:2:code:21*3" leaves
  // times 3 and the four fields of "data:2:code:21".
  if (size_t star = body.find('*'); star != std::string::npos) {
    long long times = 0;
    if (!Number(body.substr(star + 1), &times) || times < 1 || times > 1'000'000)
      return plat::Fail("bad fault count: " + text);
    f.times = static_cast<int>(times);
    body.resize(star);
  }
  std::vector<std::string> p = Split(body, ':');
  long long index = 0;
  if (p.size() < 3 || !points.count(p[0]) || !Number(p[1], &index) || index < 1 ||
      index > 1'000'000 || !actions.count(p[2]))
    return plat::Fail("bad fault: " + text);
  f.point = points.at(p[0]);
  f.index = static_cast<int>(index);
  f.action = actions.at(p[2]);
  if (f.action == UsbAction::Code) {
    long long code = 0;
    if (p.size() != 4 || !Number(p[3], &code, true) || code < 0 || code > 255)
      return plat::Fail("a code fault needs a code: " + text);
    f.code = static_cast<uint8_t>(code);
    return f;
  }
  if (p.size() != 3) return plat::Fail("bad fault: " + text);
  // Only the data loop in Get acts on this, so at another point the fault would strike without
  // effect.
  if (f.action == UsbAction::Sequence && f.point != UsbPoint::GetData)
    return plat::Fail("a sequence fault belongs to get-data: " + text);
  if (f.action == UsbAction::Sum && f.point != UsbPoint::GetEnd)
    return plat::Fail("a sum fault belongs to get-end: " + text);
  return f;
}

UsbPanel::UsbPanel() = default;

// An empty name gives the current folder with a trailing "\", which PlainPath rejects for its
// empty last component. CWD with no argument therefore finds no folder.
std::string UsbPanel::Resolve(const std::string& name) const {
  if (!name.empty() && name[0] == '\\') return name;
  return cwd + "\\" + name;
}

int64_t UsbPanel::Used() const {
  int64_t used = systemUsed;
  for (const auto& [path, data] : files) used += static_cast<int64_t>(data.size());
  return used;
}

std::vector<UsbBytes> UsbPanel::Written(uint8_t type) const {
  std::vector<UsbBytes> out;
  for (const auto& p : fromPc) {
    if (!p.empty() && p[0] == type) out.push_back(p);
  }
  return out;
}

bool UsbPanel::ReplyPending(uint32_t* readyAtMs) const {
  if (toPc_.empty()) return false;
  if (readyAtMs) *readyAtMs = toPc_.front().readyAt;
  return true;
}

bool UsbPanel::TakeReply(uint32_t nowMs, UsbBytes* packet) {
  // The signed difference lets a due time lie across the wrap of the 32-bit clock: readyAt
  // 0xFFFFFFF0 and nowMs 0x10 differ by 32, so the packet is ready. Only the front is tested, so a
  // later packet never overtakes a delayed one.
  if (toPc_.empty() || static_cast<int32_t>(nowMs - toPc_.front().readyAt) < 0) return false;
  *packet = std::move(toPc_.front().packet);
  toPc_.pop_front();
  return true;
}

void UsbPanel::Reply(uint8_t code, const std::string& text, uint32_t readyAt) {
  toPc_.push_back({Packet({kReply, code, 0}, text), readyAt});
}

// Returns the first matching fault that still has strikes left, and uses one up. struck_ runs
// parallel to faults by position, so faults may be appended at any time, but reordering or
// removing them would shift the counts. The pointer is into faults and lasts only until that
// vector changes.
const UsbFault* UsbPanel::Strike(UsbPoint point, int index) {
  struck_.resize(faults.size(), 0);
  for (size_t i = 0; i < faults.size(); ++i) {
    const UsbFault& f = faults[i];
    if (f.point == point && f.index == index && struck_[i] < f.times) {
      ++struck_[i];
      return &f;
    }
  }
  return nullptr;
}

// Increments the counter before the lookup, so the first command of a kind is occurrence 1, fault
// or not. Silence returns true with nothing queued. Commands answered through forcedReply return
// earlier and are not counted.
bool UsbPanel::CommandFault(UsbPoint point, int* count) {
  const UsbFault* f = Strike(point, ++*count);
  if (!f) return false;
  if (f->action == UsbAction::Code) Reply(f->code);
  return f->action == UsbAction::Code || f->action == UsbAction::Silence;
}

void UsbPanel::FromPc(const UsbBytes& p, uint32_t nowMs) {
  // Recorded before any check, so Written and onPacket also cover malformed packets.
  fromPc.push_back(p);
  if (onPacket) onPacket(p);
  if (p.empty()) return;
  switch (p[0]) {
    case kCommand: Command(std::string(p.begin() + 1, p.end())); break;
    case kData: {
      if (p.size() < 3) {
        Reply(kFileStatusError);
        break;
      }
      uint16_t seq = plat::LoadU16(&p[1], plat::Endian::Little);
      // Packets count from 0 and faults from 1. A struck packet leaves putSequence alone: with
      // "data:2:code:21*3" the packet numbered 1 gets code 21 three times and is accepted when
      // sent a fourth time.
      if (const UsbFault* f = Strike(UsbPoint::Data, seq + 1)) {
        if (f->action == UsbAction::Code) Reply(f->code);
        if (f->action == UsbAction::Code || f->action == UsbAction::Silence) break;
      }
      if (!putActive_) {
        Reply(kFileStatusError);
      } else if (seq != putSequence) {
        Reply(kSequenceError);
      } else if (static_cast<int64_t>(putData.size() + p.size() - 3) > putSize) {
        // Checked before anything is appended, so putData never outgrows the announced size: with
        // 8 of 10 bytes held, 3 more are refused and the transfer stays open.
        Reply(kTooLarge);
      } else {
        ++putSequence;
        putData.insert(putData.end(), p.begin() + 3, p.end());
        Reply(kAccepted, {}, nowMs + dataMs);
      }
      break;
    }
    case kEnd: {
      if (p.size() < 3) {
        putActive_ = false;
        Reply(kFileStatusError);
        break;
      }
      if (p[1] != 1) {
        // Broken off by the PC: what came is dropped.
        putActive_ = false;
        putData.clear();
        Reply(kAccepted);
        break;
      }
      // Only complete end packets that do not break off the transfer reach this counter, so
      // aborted files do not shift the index of later faults.
      if (const UsbFault* f = Strike(UsbPoint::End, ++counts_[static_cast<int>(UsbPoint::End)])) {
        if (f->action == UsbAction::Code) Reply(f->code);
        if (f->action == UsbAction::Code || f->action == UsbAction::Silence) {
          putActive_ = false;
          break;
        }
      }
      uint8_t code = kAccepted;
      if (!putActive_ || static_cast<int64_t>(putData.size()) != putSize) {
        code = kFileStatusError;
      } else if (Sum(putData.data(), putData.size()) != p[2]) {
        // Asked before the map changes, so a file the card refuses leaves the old content in
        // place.
        code = kSumError;
      } else if (keepFile && !keepFile(putPath, putData)) {
        code = kFileStatusError;
      } else {
        // Storing takes the panel a while; it answers once the file is stored.
        auto it = files.find(putPath);
        if (it != files.end()) {
          it->second = putData;
        } else {
          it = files.emplace(putPath, putData).first;
        }
        if (onStored) onStored(it->first, it->second);
      }
      // Closed on failure too: after a sum error the PC has to start again with PUT.
      putActive_ = false;
      Reply(code, {}, code == kAccepted ? nowMs + storeMs : 0);
      break;
    }
    case kStatus:
      if (p.size() >= 2) Status(p[1]);
      break;
    default: break;
  }
}

void UsbPanel::Command(const std::string& text) {
  commands.push_back(text);
  std::vector<std::string> f = Split(text, '\t');
  if (!f.empty() && f.back().empty()) f.pop_back();  // the TAB that ends the last field
  if (f.empty()) return;
  // A new command ends whatever transfer was left open; what the PC did not read is stale.
  putActive_ = false;
  getActive_ = false;
  getRest_.clear();
  toPc_.clear();
  // Must run before the path lookups and Used() below, so that they see the refreshed card. cwd is
  // not reset; if its folder has gone, a PUT or MKD of a bare name fails the Parent check.
  if (reload) reload();
  if (auto it = forcedReply.find(f[0]); it != forcedReply.end()) {
    Reply(static_cast<uint8_t>(it->second.first), it->second.second);
    return;
  }
  const std::string arg = f.size() > 1 ? f[1] : "";
  const std::string path = Resolve(arg);
  // With the defaults and no files this is "1048576", TAB, "262144", TAB. CWD sends it on success
  // and on failure.
  const std::string storage = std::to_string(capacity) + "\t" + std::to_string(Used()) + "\t";
  if (f[0] == "CWD") {
    if (CommandFault(UsbPoint::Cwd, &counts_[static_cast<int>(UsbPoint::Cwd)])) return;
    auto it = PlainPath(path) ? folders.find(path) : folders.end();
    if (it == folders.end()) {
      Reply(kNoFolder, storage);
      return;
    }
    cwd = *it;  // the folder's own spelling
    Reply(kCwdDone, storage);
  } else if (f[0] == "MKD") {
    if (CommandFault(UsbPoint::Mkd, &counts_[static_cast<int>(UsbPoint::Mkd)])) return;
    // The parent must already exist, so nested folders are made one level at a time.
    if (!PlainPath(path) || folders.count(path) || files.count(path) ||
        !folders.count(Parent(path))) {
      Reply(kCannotMake);
      return;
    }
    if (keepFolder && !keepFolder(path)) {
      Reply(kCannotMake);
      return;
    }
    folders.insert(path);
    if (onFolderMade) onFolderMade(path);
    Reply(kMkdDone);
  } else if (f[0] == "PUT") {
    if (CommandFault(UsbPoint::Put, &counts_[static_cast<int>(UsbPoint::Put)])) return;
    long long size = -1;
    if (f.size() < 4 || !Number(f[2], &size) || size < 0 || !PlainPath(path) ||
        folders.count(path) || !folders.count(Parent(path))) {
      Reply(kPanelAppError);
      return;
    }
    auto old = files.find(path);
    int64_t replaced = old == files.end() ? 0 : static_cast<int64_t>(old->second.size());
    // The old file's bytes count as free, since it will be replaced. With the defaults and an old
    // file of 100000 bytes, Used() is 362144, so up to 686432 + 100000 = 786432 bytes fit.
    if (size > capacity - Used() + replaced) {
      Reply(kTooLarge);
      return;
    }
    // Keeps the stored spelling when names differ only in case, so keepFile and onStored get the
    // existing name.
    putPath = old == files.end() ? path : old->first;
    putData.clear();
    putSequence = 0;
    putSize = size;
    putActive_ = true;
    Reply(kPutAccepted);
  } else if (f[0] == "GET") {
    if (CommandFault(UsbPoint::Get, &counts_[static_cast<int>(UsbPoint::Get)])) return;
    Get(path);
  } else {
    Reply(kPanelAppError);
  }
}

void UsbPanel::Get(const std::string& path) {
  auto it = PlainPath(path) ? files.find(path) : files.end();
  if (it == files.end()) {
    Reply(kNoSuchFile);
    return;
  }
  const UsbBytes& data = it->second;
  std::deque<UsbBytes> out;
  out.push_back(Packet({kReply, kGetAccepted, 0}, std::to_string(data.size())));
  // Three bytes go to the type and number, so 8192 leaves 8189 for data and a 10000-byte file goes
  // as 8189 + 1811. The floor of 1 keeps the loop advancing.
  const size_t piece = receiveSize > 3 ? receiveSize - 3u : 1u;
  const uint8_t sum = Sum(data.data(), data.size());
  bool ended = false;
  uint16_t seq = 0;
  // An empty file skips this loop: its reply is followed directly by the end packet with sum 0.
  for (size_t at = 0; at < data.size() && !ended; at += piece, ++seq) {
    size_t n = std::min(piece, data.size() - at);
    UsbBytes d = Packet({kPanelData, static_cast<uint8_t>(seq & 0xFF), static_cast<uint8_t>(seq >> 8)});
    d.insert(d.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    if (const UsbFault* f = Strike(UsbPoint::GetData, seq + 1)) {
      switch (f->action) {
        case UsbAction::Sequence: d[1] = static_cast<uint8_t>(d[1] + 1); break;
        case UsbAction::Code: d = Packet({kPanelEnd, f->code, sum}); break;
        // The continue belongs to the loop, not the switch, so this packet is never queued and the
        // end packet is skipped as well.
        case UsbAction::Silence: ended = true; continue;
        case UsbAction::Sum: break;
      }
      if (d[0] == kPanelEnd) ended = true;
    }
    out.push_back(std::move(d));
  }
  if (!ended) {
    UsbBytes end = Packet({kPanelEnd, 1, sum});
    // Counted only when the data loop ran through, so a GET cut short by a data fault does not use
    // up an index.
    if (const UsbFault* f = Strike(UsbPoint::GetEnd, ++counts_[static_cast<int>(UsbPoint::GetEnd)])) {
      switch (f->action) {
        case UsbAction::Sum: end[2] = static_cast<uint8_t>(sum + 1); break;
        case UsbAction::Code: end[1] = f->code; break;
        case UsbAction::Silence: end.clear(); break;
        case UsbAction::Sequence: break;
      }
    }
    if (!end.empty()) out.push_back(std::move(end));
  }
  if (mutateGet) mutateGet(out);
  // The reply and the first packet go out now; each further packet once the PC confirms the
  // one before.
  getActive_ = true;
  lastReleased_ = 0;
  for (int i = 0; i < 2 && !out.empty(); ++i) {
    lastReleased_ = out.front().empty() ? 0 : out.front()[0];
    toPc_.push_back({std::move(out.front()), 0});
    out.pop_front();
  }
  getRest_ = std::move(out);
  // With no data or end packet released there is nothing for the PC to confirm, so the transfer
  // closes here.
  if (lastReleased_ != kPanelData && lastReleased_ != kPanelEnd) getActive_ = false;
}

void UsbPanel::Status(uint8_t code) {
  if (!getActive_) return;
  // For a file of two data packets, the first confirmation releases the second packet, the next
  // releases the end packet, and the third finds kPanelEnd released last and closes the transfer.
  if (code != kAccepted || lastReleased_ == kPanelEnd || getRest_.empty()) {
    // Done, or broken off by the PC: nothing more of this file goes out.
    getActive_ = false;
    getRest_.clear();
    // A refusal also discards packets queued but not yet read; a normal finish leaves the queue
    // alone.
    if (code != kAccepted) toPc_.clear();
    return;
  }
  lastReleased_ = getRest_.front().empty() ? 0 : getRest_.front()[0];
  toPc_.push_back({std::move(getRest_.front()), 0});
  getRest_.pop_front();
}

}  // namespace simpanel
