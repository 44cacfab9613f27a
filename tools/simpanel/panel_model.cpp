/*
 * Plays the panel's end of the serial protocol: request bytes go in, answers are appended to an
 * output buffer, and a CTS flag follows RTS. Input is held until a request is complete, then taken
 * off one request at a time. Framed answers pass through one routine that first looks for an
 * injected fault, and the callers read back what was appended to decide whether the session moves
 * on. That session state also decides how a code is read, since the download and upload codes mean
 * one thing before a transfer and another during it. A completed download becomes the data for
 * later uploads.
 */
#include "tools/simpanel/panel_model.h"

#include <algorithm>

namespace simpanel {

using namespace ferrandy;

namespace {

// The number of Point values. counts_ is indexed by Point, so this must grow with the enum.
constexpr int kPoints = 10;

void Append(plat::Bytes* out, std::initializer_list<uint8_t> b) { out->insert(out->end(), b); }

}  // namespace

// struck_ is sized from config_, not from the moved-from parameter; this relies on config_ being
// declared first in the class.
Panel::Panel(PanelConfig config)
    : config_(std::move(config)), counts_(kPoints, 0), struck_(config_.faults.size(), 0) {}

void Panel::OnRts(bool on) {
  // The panel answers the PC's request to talk by holding CTS to match; a dropped CTS comes
  // back when the PC raises RTS again.
  if (on && !rts_) ctsDropped_ = false;
  // Set after the test above, which needs the old value: only a change from off to on lifts a
  // drop.
  rts_ = on;
  cts_ = on && !ctsDropped_ && !config_.noLines;
}

// Finds the first configured fault for this point and index with strikes left, and uses one up. A
// call therefore changes state and belongs once to each answer. struck_ runs parallel to
// config_.faults.
const Fault* Panel::Strike(Point p, int index) {
  for (size_t i = 0; i < config_.faults.size(); ++i) {
    const Fault& f = config_.faults[i];
    if (f.point == p && f.index == index && struck_[i] < f.times) {
      ++struck_[i];
      return &f;
    }
  }
  return nullptr;
}

// Appends either the normal frame or what the fault makes of it. Silence and CtsDrop leave out
// untouched, so callers compare its size before and after to learn what was really sent.
void Panel::Reply(Point p, int index, uint8_t code, const plat::Bytes* data, plat::Bytes* out) {
  if (const Fault* f = Strike(p, index)) {
    log_.push_back("fault at point " + std::to_string(static_cast<int>(p)) + " #" + std::to_string(index));
    switch (f->action) {
      case Action::Nak: Append(out, {kCodeNak, 0xEA}); return;
      case Action::BrokenHeader: Append(out, {code, code}); return;
      case Action::BadCheck: {
        plat::Bytes frame = data ? DataFrame(code, *data) : CommandFrame(code);
        // Only a reply with data is spoilt; a bare command frame goes out unchanged.
        if (data) frame.back() ^= 0x5A;
        out->insert(out->end(), frame.begin(), frame.end());
        return;
      }
      case Action::Silence: return;
      case Action::CtsDrop:
        ctsDropped_ = true;
        cts_ = false;
        return;
      // The second byte is the complement: code 0x12 goes out as 0x12 0xED.
      case Action::Code: Append(out, {f->code, static_cast<uint8_t>(f->code ^ 0xFF)}); return;
      case Action::Repeat:
      case Action::Skip: break;  // handled where blocks are chosen
    }
  }
  plat::Bytes frame = data ? DataFrame(code, *data) : CommandFrame(code);
  out->insert(out->end(), frame.begin(), frame.end());
}

// counts_ and struck_ are kept, so occurrence numbers run on over the panel's whole life.
// sentBlock_ at 0 makes the first ACK of an upload ask for block 1.
void Panel::ResetSession() {
  downloading_ = false;
  uploading_ = false;
  received_.clear();
  nextBlock_ = 1;
  sentBlock_ = 0;
}

void Panel::SendUploadBlock(int number, plat::Bytes* out) {
  const int blocks = static_cast<int>((config_.uploadData.size() + kBlockSize - 1) / kBlockSize);
  int send = number;
  for (size_t i = 0; i < config_.faults.size(); ++i) {
    const Fault& f = config_.faults[i];
    if (f.point == Point::UploadBlock && f.index == number && struck_[i] < f.times &&
        (f.action == Action::Repeat || f.action == Action::Skip)) {
      ++struck_[i];
      // With a fault at block 4, Repeat sends 3 and Skip sends 5.
      send = f.action == Action::Repeat ? number - 1 : number + 1;
      log_.push_back("upload block " + std::to_string(send) + " in place of " + std::to_string(number));
    }
  }
  sentBlock_ = send;  // the panel goes on from the block it really sent
  plat::ByteWriter w(plat::Endian::Big);
  w.u16(static_cast<uint16_t>(send));
  plat::Bytes block(kBlockSize, 0);
  // A number outside the data goes out as a block of zeros; the test also keeps the unsigned sums
  // below from wrapping.
  if (send >= 1 && send <= blocks) {
    size_t from = static_cast<size_t>(send - 1) * kBlockSize;
    size_t n = std::min<size_t>(kBlockSize, config_.uploadData.size() - from);
    std::copy_n(config_.uploadData.begin() + static_cast<std::ptrdiff_t>(from), n, block.begin());
  }
  w.bytes(block);
  plat::Bytes data = w.take();
  // Faults are looked up by the number asked for, not the one sent.
  Reply(Point::UploadBlock, number, kCodeDownload, &data, out);
  if (send == blocks) ++uploads_;
}

// Requests may arrive split or several at once. Step returns true only after taking bytes off, so
// the loop ends, and an incomplete request waits for the next call.
void Panel::Receive(std::span<const uint8_t> in, plat::Bytes* out) {
  in_.insert(in_.end(), in.begin(), in.end());
  while (!in_.empty() && Step(out)) {
  }
}

// Takes one request off the input when it is complete; false when more bytes are needed.
bool Panel::Step(plat::Bytes* out) {
  auto consume = [&](size_t n) { in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto count = [&](Point p) { return ++counts_[static_cast<size_t>(p)]; };
  const uint8_t code = in_[0];

  // Probes are single bytes, so they are handled before the wait for a second one. A probe also
  // abandons a running transfer.
  if (code == kProbeUser || code == kProbeSystem) {
    consume(1);
    ResetSession();
    int n = count(Point::Probe);
    if (const Fault* f = Strike(Point::Probe, n); f && f->action == Action::Silence) return true;
    out->push_back(config_.oldProtocol ? 0x00 : code);
    return true;
  }
  if (in_.size() < 2) return false;
  // This query ends in 0x00 and is taken before the header check can discard it.
  if (code == kCodeBootRom && in_[1] == 0x00) {
    consume(2);
    int n = count(Point::BootQuery);
    if (const Fault* f = Strike(Point::BootQuery, n); f && f->action == Action::Silence) return true;
    plat::Bytes raw = EncodeBootRomReply(config_.boot);
    out->insert(out->end(), raw.begin(), raw.end());
    return true;
  }
  if (!IsHeader(in_[0], in_[1])) {
    // Only one byte goes, as the second may begin a real header.
    consume(1);  // out of step: look for the next header
    return true;
  }

  switch (code) {
    case kCodeStatus: {
      consume(2);
      StatusReply s;
      // Resolution is the high byte, colours the low: 2 and 3 give 0x0203.
      s.display = static_cast<uint16_t>((config_.resolution << 8) | config_.colours);
      s.romFlag = config_.romFlag ? 1 : 0;
      s.capacity = config_.capacity;
      s.stored = static_cast<uint32_t>(config_.uploadData.size());
      plat::Bytes data = EncodeStatusReply(s);
      Reply(Point::Status, count(Point::Status), kCodeStatus, &data, out);
      return true;
    }
    case kCodeRomVersion: {
      consume(2);
      int n = count(Point::RomQuery);
      if (config_.romNak) {
        Append(out, {kCodeNak, 0xEA});
        return true;
      }
      RomReply r{config_.romId, config_.model1, config_.model2, config_.conversion};
      plat::Bytes data = EncodeRomReply(r);
      Reply(Point::RomQuery, n, kCodeRomVersion, &data, out);
      return true;
    }
    case kCodeSramSize: {
      consume(2);
      int n = count(Point::SramQuery);
      if (config_.backupMemory == 0) {
        Append(out, {kCodeNak, 0xEA});
        return true;
      }
      plat::Bytes data = EncodeSramReply({true, config_.backupMemory});
      Reply(Point::SramQuery, n, kCodeSramSize, &data, out);
      return true;
    }
    case kCodeEnd: {
      consume(2);
      // True once the last block is accepted: after 3 blocks nextBlock_ is 4. The resize then cuts
      // the last block's padding. This must precede ResetSession, which clears received_.
      if (downloading_ && nextBlock_ > start_.blocks) {
        received_.resize(static_cast<size_t>(start_.blocks - 1) * kBlockSize + start_.lastSize);
        downloaded_ = received_;
        config_.uploadData = received_;  // the panel now holds what it was sent
        ++downloads_;
        log_.push_back("download of " + std::to_string(downloaded_.size()) + " bytes complete");
      }
      ResetSession();
      Reply(Point::End, count(Point::End), kCodeEnd, nullptr, out);
      return true;
    }
    case kCodeDownload: {
      // During a download the code carries a numbered block, otherwise the six bytes of start
      // parameters.
      const size_t body = downloading_ ? kBlockFrameData : 6;
      if (in_.size() < 2 + body + 2) return false;
      plat::Bytes data(in_.begin() + 2, in_.begin() + 2 + static_cast<std::ptrdiff_t>(body));
      const bool checkOk = VerifyBlockSum(data, in_[2 + body], in_[3 + body]) == 0;
      consume(2 + body + 2);
      if (!checkOk) {
        Append(out, {kCodeNak, 0xEA});
        return true;
      }
      if (!downloading_) {
        start_ = *DecodeDownloadStart(data);
        speed_ = start_.speed;
        int n = count(Point::DownloadStart);
        size_t before = out->size();
        Reply(Point::DownloadStart, n, kCodeAck, nullptr, out);
        // Without an ACK the next download code is again read as a start.
        if (out->size() > before && (*out)[before] == kCodeAck) {
          downloading_ = true;
          nextBlock_ = 1;
          received_.clear();
        }
        return true;
      }
      const int number = plat::LoadU16(data.data(), plat::Endian::Big);
      size_t before = out->size();
      Reply(Point::Block, number, kCodeAck, nullptr, out);
      // The block counts only if the full ACK, 0x06 0xF9, went out. After a fault such as 0x06
      // 0x06 it is not stored, so a resend is still taken.
      const bool accepted = out->size() > before && (*out)[before] == kCodeAck &&
                            (out->size() - before == 2) && (*out)[before + 1] == 0xF9;
      // A duplicate or out-of-order block is acknowledged but not stored.
      if (accepted && number == nextBlock_) {
        received_.insert(received_.end(), data.begin() + 2, data.end());
        ++nextBlock_;
      }
      return true;
    }
    case kCodeUpload: {
      if (!uploading_) {
        if (in_.size() < 6) return false;
        plat::Bytes p(in_.begin() + 2, in_.begin() + 4);
        const bool checkOk = VerifyBlockSum(p, in_[4], in_[5]) == 0;
        consume(6);
        if (!checkOk) {
          Append(out, {kCodeNak, 0xEA});
          return true;
        }
        speed_ = plat::LoadU16(p.data(), plat::Endian::Big);
        const size_t size = config_.uploadData.size();
        plat::ByteWriter w(plat::Endian::Big);
        w.u16(static_cast<uint16_t>((size + kBlockSize - 1) / kBlockSize));
        w.u16(static_cast<uint16_t>(size % kBlockSize));
        plat::Bytes info = w.take();
        size_t before = out->size();
        Reply(Point::UploadStart, count(Point::UploadStart), kCodeStatus, &info, out);
        // Eight bytes are the header, four bytes of info and the check; a NAK adds two and silence
        // none.
        uploading_ = out->size() - before == 8;
        return true;
      }
      consume(2);
      SendUploadBlock(1, out);
      return true;
    }
    case kCodeAck:
      consume(2);
      // Counts from the block really sent: after 3 went out in place of 4, an ACK asks for 4
      // again.
      if (uploading_) SendUploadBlock(sentBlock_ + 1, out);
      return true;
    case kCodeNak:
      consume(2);
      if (uploading_) SendUploadBlock(sentBlock_, out);
      return true;
    default:
      consume(2);
      return true;
  }
}

}  // namespace simpanel
