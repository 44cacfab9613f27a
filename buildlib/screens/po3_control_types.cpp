// The first-generation control converters: each PAC control body becomes one or more
// big-endian records of the screen head buffer, with its nodes, register entries, devices and
// operation codes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/panel_record.h"
#include "buildlib/screens/po3_converter.h"
#include "model/pac_codes.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// A little-endian PAC control body.
struct Body {
  std::span<const uint8_t> b;
  uint16_t W(size_t at) const { return InU16(b, at); }
  int32_t S(size_t at) const { return int16_t(InU16(b, at)); }
  uint32_t D(size_t at) const { return InU32(b, at); }
  uint8_t B(size_t at) const { return at < b.size() ? b[at] : 0; }
  std::string T(size_t at, size_t n) const { return InText(b, at, n); }
};

// Colour byte of a colour pair word.
uint8_t ColourByte(uint16_t w) { return uint8_t(((w >> 4) & 0xF) | ((w >> 12) << 4)); }

uint8_t SizeByte(uint16_t x, uint16_t y) { return y == 5 ? 8 : uint8_t(y + x * 16); }

int32_t CellHeight(uint16_t y) { return y == 5 ? 8 : (1 << std::min<uint16_t>(y, 8)) * 16; }

PanelRecord NewRecord(unsigned kind, unsigned length, bool switchKind) {
  PanelRecord r(length, plat::Endian::Big);
  r.U8(pob_head::kKind, kind * 4 + (switchKind ? 1 : 0));
  r.U8(pob_head::kLength, length);
  r.U16(pob_head::kGroupWord, 0xFFFF);
  r.U16(pob_head::kDeviceSlot, 0xFFFF);
  return r;
}

void SetArea(PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  r.U16(8, uint16_t(x));
  r.U16(10, uint16_t(y));
  r.U16(12, uint16_t(w));
  r.U16(14, uint16_t(h));
}

// The value of a 32-bit limit: truncated to an integer for real data, else as stored.
uint32_t Limit(const Body& b, size_t at, bool real) {
  uint32_t v = b.D(at);
  if (!real) return v;
  float f;
  std::memcpy(&f, &v, 4);
  return uint32_t(int32_t(f));
}

bool NonNegative(const Body& b, std::initializer_list<size_t> at) {
  for (size_t a : at) {
    uint32_t v = b.D(a);
    float f;
    std::memcpy(&f, &v, 4);
    if (f < 0) return false;
  }
  return true;
}

}  // namespace

namespace {

// Shared steps of one converter call.
struct Emit {
  Po3Converter& c;
  const Body& body;
  std::string name;

  uint32_t Append(PanelRecord& r, int direction = 0, uint16_t subEntries = 0) {
    const uint32_t at = c.HeadLength();
    c.AddControlNodePac(r.bytes(), name, direction, subEntries);
    c.screenHead.insert(c.screenHead.end(), r.bytes().begin(), r.bytes().end());
    return at;
  }
  Po3ControlDevice& Device(uint16_t count, uint16_t words, size_t textAt, uint8_t flag,
                           uint32_t slot, uint16_t stride = 0) {
    Po3ControlDevice& d = c.AddDeviceDeclarationPac(count, words);
    d.control = name;
    d.device = body.T(textAt, 20);
    d.deviceFlag = flag;
    d.slotPosition = slot;
    d.stride = stride;
    d.pacPosition = uint32_t(size_t(body.b.data() - c.pac.data()) + textAt - c.partDataStart);
    return d;
  }
  // Registers the control; one laid out as more than one instance first gets its head record
  // (flag at flagAt), counted as counter. Returns where the first instance record starts.
  uint32_t Instances(uint16_t instances, size_t flagAt, uint8_t flag, int counter) {
    if (instances <= 1) {
      c.RegisterControl(name, 1, -1);
      return c.HeadLength();
    }
    PanelRecord head = NewRecord(16, 24, false);
    head.U8(flagAt, flag);
    SetArea(head, 0, 0, 0, 0);
    head.U16(pob_head::kDeviceSlot, 0);
    head.U16(22, instances);
    c.RegisterControl(name, uint16_t(instances + 1), -1);
    const uint32_t headAt = Append(head, 0, instances);
    c.AddMemoryCounterPac(counter, 24);
    return headAt + 24;
  }
  // The operation code of the expression at textAt into slot of the records at starts.
  void OperationCode(size_t textAt, size_t n, uint8_t a, uint8_t small,
                     std::initializer_list<uint32_t> starts, size_t slot) {
    std::string text = body.T(textAt, n);
    if (text.empty()) return;
    const bool b10 = a & 0x10, b20 = a & 0x20;
    const bool filtered = (b10 != b20) || (b10 && b20 && small != 2);
    const uint32_t code = c.CompileControlOperationCodePac(text, filtered, name);
    for (uint32_t start : starts) {
      if (start + slot + 4 <= c.screenHead.size())
        plat::StoreU32(c.screenHead.data() + start + slot, uint32_t(code + slot), plat::Endian::Big);
      c.AddCodeReference(uint32_t(start + slot));
    }
  }
};

}  // namespace

void Po3Converter::ConvertSwitchPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const bool device = b.W(50) != 0;
  PanelRecord r = NewRecord(15, 36, true);
  uint8_t a = uint8_t(b.B(18) << 6 | b.B(44) << 5 | b.B(42) << 4 | b.B(40) << 2 | b.B(48));
  if (b.W(18) == 1) a |= uint8_t(b.B(46) << 3);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kFlagB, device ? (b.W(74) != 0 ? 0x40 : 0xC0) : 0);
  const int32_t col = b.S(10), row = b.S(12), rc = b.S(14), br = b.S(16);
  int32_t x = col * 20 + originX, y = row * 20 + originY, w = (rc - col) * 20 + 20, h = (br - row) * 20 + 20;
  if (vertical) {
    x = rotationBase - (originY + br * 20 + 19);
    y = col * 20 + originX;
    std::swap(w, h);
  }
  SetArea(r, x, y, w, h);
  r.U8(22, b.B(84));
  r.U8(23, b.B(82));
  r.U16(24, 0xFFFF);
  r.U16(26, 0xFFFF);
  r.U16(28, b.W(80));
  r.U16(30, 0xFFFF);
  r.U16(32, device ? b.W(78) : 0);
  r.U16(34, device ? b.W(76) : 0);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) {
    e.Device(1, 1, 54, 2, at + 30);
    if (b.W(74) == 0) e.Device(1, 1, 54, 0, at + 16).secondFlag = 2;
  }
  if (!b.T(20, 10).empty()) AddNameReferencePac(b.T(20, 10), 0, 0, at + 26);
  if (!b.T(30, 10).empty()) AddNameReferencePac(b.T(30, 10), 0, 0, at + 24);
  AddMemoryCounterPac(0, 36);
  ++tallies[0];
}

void Po3Converter::ConvertSelectorSwitchPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const bool device = b.W(54) != 0;
  const int32_t col = b.S(10), row = b.S(12);
  const int32_t pw = b.S(14) - col + 1, ph = b.S(16) - row + 1;
  const int32_t cols = b.W(18), rows = b.W(22), gx = b.S(20), gy = b.S(24);
  const uint16_t positions = uint16_t(cols * rows);
  uint8_t deviceBits = 0;
  if (device) deviceBits = uint8_t((b.W(80) == 0 ? 0x80 : 0) | (b.W(78) == 0 ? 0x40 : 0));
  auto turn = [&](int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    if (!vertical) return;
    const int32_t bottom = y + h - 1;
    y = x;
    x = rotationBase - bottom;
    std::swap(w, h);
  };
  PanelRecord head = NewRecord(16, 24, true);
  head.U8(pob_head::kFlagA, 0xE0);
  head.U8(pob_head::kFlagB, deviceBits);
  {
    int32_t x = col * 20 + originX, y = row * 20 + originY;
    int32_t w = (cols * pw + (cols - 1) * gx) * 20, h = (rows * ph + (rows - 1) * gy) * 20;
    turn(x, y, w, h);
    SetArea(head, x, y, w, h);
  }
  head.U16(22, positions);
  RegisterControl(e.name, uint16_t(positions + 1), -1);
  const uint32_t headAt = e.Append(head, 0, positions);
  AddMemoryCounterPac(1, 24);
  ++tallies[0];
  const uint32_t first = headAt + 24;
  if (device) {
    const uint16_t n = b.W(78) != 0 ? positions : 1;
    e.Device(n, 1, 58, 2, first + 30, 36);
    if (b.W(80) == 0) e.Device(n, 1, 58, 0, first + 16, 36).secondFlag = 2;
    tallies[1] = std::max(tallies[1], n);
  }
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      PanelRecord r = NewRecord(15, 36, true);
      r.U8(pob_head::kFlagA, uint8_t(0xC0 | (b.B(50) & 1) << 5 | b.B(48) << 4 | b.B(46) << 2 | b.B(52)));
      r.U8(pob_head::kFlagB, deviceBits);
      int32_t x = (col + i * (pw + gx)) * 20 + originX, y = (row + j * (ph + gy)) * 20 + originY;
      int32_t w = pw * 20, h = ph * 20;
      turn(x, y, w, h);
      SetArea(r, x, y, w, h);
      r.U8(22, b.B(84));
      r.U8(23, b.B(82));
      r.U16(24, 0xFFFF);
      r.U16(26, 0xFFFF);
      r.U16(28, 0);
      r.U16(30, 0xFFFF);
      r.U16(34, device ? 1 : 0);
      const uint32_t at = e.Append(r);
      if (!b.T(36, 10).empty()) AddNameReferencePac(b.T(36, 10), 0, 0, at + 26);
      if (!b.T(26, 10).empty()) AddNameReferencePac(b.T(26, 10), 0, 0, at + 24);
      AddMemoryCounterPac(1, 36);
      ++tallies[0];
    }
  }
}

void Po3Converter::ConvertSpecialSwitchPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const bool plain = b.W(18) == 0;
  const bool device = b.W(26) == 1;
  const std::string target = b.T(28, 10);
  const int32_t col = b.S(10), row = b.S(12), rc = b.S(14), br = b.S(16);
  int32_t x = col * 20 + originX, y = row * 20 + originY, w = (rc - col) * 20 + 20, h = (br - row) * 20 + 20;
  if (vertical) {
    x = rotationBase - (originY + br * 20 + 19);
    y = col * 20 + originX;
    std::swap(w, h);
  }
  PanelRecord r = NewRecord(15, plain ? 38 : 44, true);
  SetArea(r, x, y, w, h);
  r.U16(24, 0xFFFF);
  r.U16(26, 0xFFFF);
  r.U16(32, 0);
  r.U16(34, 1);
  const uint32_t at = HeadLength();
  if (plain) {
    r.U8(pob_head::kFlagA, uint8_t(b.B(22) << 5));
    r.U8(pob_head::kFlagB, 0x42);
    r.U16(30, 0xFFFF);
    RegisterControl(e.name, 1, -1);
    if (!target.empty()) DeferNameReference(target, at + 36);
  } else {
    const int32_t key = b.W(20);
    r.U8(pob_head::kFlagA, uint8_t((b.B(22) | 2) << 5));
    r.U8(pob_head::kFlagB, 4);
    r.U16(30, 0xFFFF);
    r.U16(42, 0xFFFF);
    r.U16(36, 0xFFFF);
    RegisterControl(e.name, 1, key);
    r.U16(38, uint16_t(FirstIndexOfKey(key)));
    r.U16(40, 0xFFFF);
    if (!target.empty()) DeferNameReference(target, at + 36);
    if (key != 0) DeferNextSameKeyReference(e.name, at + 40);
  }
  e.Append(r);
  if (device) e.Device(1, 1, 38, 2, at + (plain ? 30 : 42));
  AddMemoryCounterPac(0, plain ? 38 : 44);
  ++tallies[0];
}

void Po3Converter::ConvertShiftPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  PanelRecord r = NewRecord(19, 34, true);
  r.U8(pob_head::kFlagA, uint8_t(((b.B(10) << 1 | b.B(14)) << 3 | b.B(12)) << 2 | b.B(16)));
  r.U8(pob_head::kFlagB, 0x40);
  SetArea(r, 0, 0, 5, 5);
  r.U16(22, b.W(48));
  const bool device = b.W(18) != 0;
  r.U16(24, 0xFFFF);
  if (device) {
    r.U16(26, b.W(42));
    r.U16(28, b.W(40));
    r.U16(30, b.W(46));
    r.U16(32, b.W(44));
  }
  if (globalScreen && b.W(12) != 0) {
    Log("Screen[%s].Parts[%s] : SHIFT cannot be used in a local screen.(EL110)\n", screenName.c_str(),
        partName.c_str());
    FailStatus();
  }
  const uint32_t at = e.Append(r);
  if (device) e.Device(1, 1, 20, 2, at + 24);
  AddMemoryCounterPac(0, 34);
  ++tallies[0];
}

void Po3Converter::ConvertNumberIndicatorPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const int32_t digits = b.W(38), gap = b.W(40), X = b.B(34), Y = b.W(36), cw = b.W(30);
  int32_t width = (digits - 1) * gap + (1 << std::min(X, 8)) * (cw + 1) * digits * 8;
  int32_t height = Y == 5 ? 8 : (1 << std::min(Y, 8)) * 16;
  const uint16_t storedDirection = b.W(24);
  if (storedDirection & 1) std::swap(width, height);
  const uint16_t base = b.W(42), mode = b.W(26), point = b.W(28);
  uint8_t display = 0, cls = 0;
  switch (base) {
    case 0: display = 4; cls = 0x20; break;
    case 1: display = 5; cls = 0x20; break;
    case 4: display = 6; cls = 0x20; break;
    case 2:
    case 3:
      if (mode == 0 && point == 0) display = 1, cls = 0x10;
      else if (mode == 0) display = 2, cls = 0;
      else if (mode == 1) display = 0, cls = 0;
      else if (mode == 2) display = 3, cls = 0x10;
      if (base == 3 && cls == 0x10) cls = 0x20;
      break;
    default: break;
  }
  const uint8_t direction = uint8_t((storedDirection + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(44) != 0;
  uint8_t small = 0;
  if (b.W(74) != 0) {
    small = cls == 0 ? 2 : cls == 0x10 ? 3 : 0;
    cls = 0x30;
  }
  const uint8_t a = uint8_t(b.B(22) << 6 | cls | direction | (device ? 8 : 0));
  uint8_t flagB = 0;
  if (device && !compiler.IsDoubleWordDevice(b.T(50, 20)))
    flagB = uint8_t(b.B(72) << 5 | (b.W(70) == 0 ? 0x40 : 0));
  const int32_t cols = b.W(14), rows = b.W(18), gx = b.S(16), gy = b.S(20);
  const uint16_t instances = uint16_t(cols * rows);
  const uint32_t first = e.Instances(instances, 3, device ? uint8_t(b.B(72) << 5) : 0, 2);
  if (device) e.Device(instances > 1 ? instances : 1, 1, 50, b.B(70), first + 16, instances > 1 ? 34 : 0);
  std::vector<uint32_t> starts;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = b.S(10) + i * (gx + width), y = b.S(12) + j * (height + gy), w = width, h = height;
      if (vertical) {
        TurnPoint(x, y);
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(1, 34, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      r.U8(pob_head::kSmallValue, small);
      SetArea(r, x, y, w, h);
      r.U8(22, b.B(38));
      r.U8(23, b.B(40));
      r.U8(24, display);
      r.U8(25, b.B(28));
      r.U8(30, ColourByte(b.W(108)));
      r.U8(31, b.B(109) & 0xF);
      r.U8(32, uint8_t((b.W(32) == 0 ? 0x40 : 0) | (b.B(108) & 0xF) | b.B(30) << 7));
      r.U8(33, SizeByte(uint16_t(X), uint16_t(Y)));
      starts.push_back(e.Append(r, direction));
      AddMemoryCounterPac(2, 38);
    }
  }
  if (device && !b.T(76, 32).empty()) {
    std::string text = b.T(76, 32);
    const bool b10 = a & 0x10, b20 = a & 0x20;
    const bool filtered = (b10 != b20) || (b10 && b20 && small != 2);
    const uint32_t code = CompileControlOperationCodePac(text, filtered, e.name);
    for (uint32_t s : starts) {
      plat::StoreU32(screenHead.data() + s + 26, code + 26, plat::Endian::Big);
      AddCodeReference(s + 26);
    }
  }
}

void Po3Converter::ConvertCharacterIndicatorPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const int32_t chars = b.W(30), gap = b.W(32), X = b.B(26), Y = b.W(28), lines = b.W(34), lgap = b.W(36);
  int32_t width = (chars - 1) * gap + chars * (1 << std::min(X, 8)) * 8;
  int32_t height = (lines - 1) * lgap + lines * CellHeight(uint16_t(Y));
  if (b.B(24) & 1) std::swap(width, height);
  const uint8_t direction = uint8_t((b.B(24) + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(42) != 0;
  const uint8_t valueBits = b.W(148) != 0 ? 0x30 : 0x20;
  const uint8_t a = uint8_t(b.B(22) << 6 | direction | (device ? 8 | valueBits : 0));
  const uint8_t flagB = b.W(146) == 1 ? 0x40 : 0;
  const int32_t cols = b.W(14), rows = b.W(18), gx = b.S(16), gy = b.S(20);
  const uint16_t instances = uint16_t(cols * rows);
  int32_t E = (chars + 1) * lines;
  if (E & 1) ++E;
  const uint32_t first = e.Instances(instances, 2, device ? valueBits : 0, 3);
  if (device && instances > 1) {
    e.Device(instances, b.W(146), 126, 0, first + 16, 34);
  } else if (device) {
    e.Device(1, b.W(146), 126, 0, first + 16);
    tallies[2] = std::max(tallies[2], b.W(146));
  }
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = b.S(10) + i * (gx + width), y = b.S(12) + j * (height + gy), w = width, h = height;
      if (vertical) {
        TurnPoint(x, y);
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(2, 34, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      SetArea(r, x, y, w, h);
      r.U8(22, b.B(30));
      r.U8(23, b.B(32));
      r.U8(24, b.B(34));
      r.U8(25, b.B(36));
      r.U8(26, ColourByte(b.W(152)));
      r.U8(27, b.B(153) & 0xF);
      r.U8(28, uint8_t(((b.B(40) | b.B(38) << 3) << 4) | (b.B(152) & 0xF)));
      r.U8(29, SizeByte(uint16_t(X), uint16_t(Y)));
      if (device) {
        r.U16(30, b.W(146));
        r.U16(32, b.W(150));
      }
      e.Append(r, direction);
      AddMemoryCounterPac(3, uint32_t(34 + std::max(4, E)));
    }
  }
}

void Po3Converter::ConvertClockPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const int32_t X = b.B(20), Y = b.W(22), widthWord = b.W(18);
  const uint8_t direction = uint8_t((b.B(16) + (vertical ? 1 : 0)) & 3);
  std::string format = b.T(26, 32);
  int32_t n = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const uint8_t c = uint8_t(format[i]);
    if (plat::IsLeadByte(c) && i + 1 < format.size()) {
      n += 2;
      ++i;
    } else if (c == '%' && i + 1 < format.size()) {
      n += format[i + 1] == 'S' ? widthWord + 1 : 2 * widthWord + 2;
      ++i;
    } else {
      n += 1;
    }
  }
  int32_t w = (n - 1) * b.W(24) + n * (1 << std::min(X, 8)) * 8, h = CellHeight(uint16_t(Y));
  int32_t x = b.S(10), y = b.S(12);
  if (vertical) TurnPoint(x, y);
  if (direction & 1) std::swap(w, h);
  PanelRecord r = NewRecord(3, 60, false);
  r.U8(pob_head::kFlagA, uint8_t((b.B(14) * 64 + 8) | direction));
  SetArea(r, x, y, w, h);
  r.U8(23, b.B(24));
  r.U8(24, ColourByte(b.W(60)));
  r.U8(25, b.B(61) & 0xF);
  r.U8(26, uint8_t(b.B(18) << 7 | (b.B(60) & 0xF)));
  r.U8(27, SizeByte(uint16_t(X), uint16_t(Y)));
  session.MapDbcsToLocal(format.data(), uint16_t(format.size()));
  r.Text(28, format, 32);
  RegisterControl(e.name, 1, -1);
  e.Append(r, direction);
  AddMemoryCounterPac(4, 60);
}

void Po3Converter::ConvertFigureIndicatorPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const int32_t width = b.S(14) - b.S(10) + 1, height = b.S(16) - b.S(12) + 1;
  const uint8_t direction = b.B(28) & 3;
  const bool device = b.W(32) != 0;
  const uint8_t valueBits = b.W(66) != 0 ? 0x30 : 0x20;
  const uint8_t a = uint8_t((b.B(26) * 64 + 0x20) | b.B(30) << 2 | direction | (device ? 8 | valueBits : 0));
  const uint8_t flagB = b.W(64) == 1 ? 0x40 : 0;
  const int32_t cols = b.W(18), rows = b.W(22), gx = b.S(20), gy = b.S(24);
  const uint16_t instances = uint16_t(cols * rows);
  const uint32_t first = e.Instances(instances, 2, device ? valueBits : 0, 5);
  if (device && instances > 1) {
    e.Device(instances, b.W(64), 44, 0, first + 16, 28);
  } else if (device) {
    e.Device(1, b.W(64), 44, 0, first + 16);
    tallies[2] = std::max(tallies[2], b.W(64));
  }
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = b.S(10) + i * (width + gx), y = b.S(12) + j * (height + gy), w = width, h = height;
      if (vertical) {
        const int32_t ox = x;
        x = rotationBase - y - (h - 1);
        y = ox;
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(4, 28, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      SetArea(r, x, y, w, h);
      r.U8(22, ColourByte(b.W(70)));
      r.U8(23, b.B(71) & 0xF);
      if (device) {
        r.U16(24, b.W(64));
        r.U16(26, b.W(68));
      }
      e.Append(r, direction);
      AddMemoryCounterPac(5, 32);
    }
  }
}

void Po3Converter::ConvertGraphPo3(uint16_t code, std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  struct Layout {
    size_t dataType, device, operation, doubleWord;
  };
  Layout l{};
  switch (code) {
    case kPacPlot: l = {22, 44, 66, 68}; break;
    case kPacBar: l = {22, 48, 70, 72}; break;
    case kPacBreakLine: l = {22, 44, 66, 68}; break;
    case kPacFree: l = {22, 32, 58, 0}; break;
    case kPacSlider: l = {22, 42, 68, 0}; break;
    default: l = {20, 36, 62, 0}; break;
  }
  std::vector<size_t> limits;
  switch (code) {
    case kPacPlot: limits = {28, 32, 36, 40}; break;
    case kPacBar: limits = {28, 32, 36, 40, 44}; break;
    case kPacBreakLine: limits = {28, 32, 36, 40}; break;
    case kPacFree: limits = {24, 28}; break;
    case kPacSlider: limits = {34, 38}; break;
    default: limits = {26, 30}; break;
  }
  const bool real = b.W(l.dataType) != 0;
  bool nonNegative = true;
  for (size_t at : limits) nonNegative = nonNegative && NonNegative(b, {at});
  uint8_t a = 0, flagB = 0, small = 0;
  if (real) a |= nonNegative ? 0x20 : 0x10;
  const bool device = b.W(l.device) != 0;
  if (device) {
    a |= 8;
    if (b.W(l.operation) != 0) {
      a |= 0x30;
      small = real ? (nonNegative ? 0 : 3) : 2;
    }
  }
  const bool doubleWord = l.doubleWord != 0 && b.W(l.doubleWord) != 0;
  if (doubleWord) {
    a |= 4;
    flagB |= 8;
    ++tallies[3];
  }
  const bool turnsDirection = code != kPacSlider && code != kPacMeter;
  const uint8_t direction = uint8_t((b.B(20) + (vertical && turnsDirection ? 1 : 0)) & 3);
  if (turnsDirection && code != kPacFree) a |= direction;
  int32_t left = b.S(10), top = b.S(12), right = b.S(14), bottom = b.S(16);
  if (vertical) {
    const int32_t l0 = left, t0 = top, r0 = right, b0 = bottom;
    left = rotationBase - b0;
    top = l0;
    right = rotationBase - t0;
    bottom = r0;
  }
  auto limit = [&](size_t at) { return Limit(b, at, real); };
  RegisterControl(e.name, 1, -1);
  const uint32_t at = HeadLength();
  PanelRecord r = NewRecord(5, 54, false);
  uint16_t deviceCount = 1;
  size_t deviceText = 46;
  switch (code) {
    case kPacPlot: {
      const uint16_t p = b.W(26);
      r = NewRecord(5, 54, false);
      r.U16(22, p);
      for (size_t k = 0; k < 4; ++k) r.U32(24 + 4 * k, limit(28 + 4 * k));
      r.U16(40, b.W(68));
      r.U8(50, ColourByte(b.W(134)));
      r.U8(51, b.B(135) & 0xF);
      r.U8(52, b.B(134) & 0xF);
      r.U8(53, b.B(24));
      deviceCount = doubleWord ? 2 : uint16_t(2 * p);
      AddMemoryCounterPac(6, 54 + (doubleWord ? 4u * p + 22 : 8u * p + 2));
      break;
    }
    case kPacBar: {
      const uint16_t n = std::min<uint16_t>(b.W(24), 127);
      r = NewRecord(6, 56 + 2u * n, false);
      r.U16(22, n);
      r.U32(24, limit(28));
      r.U32(28, limit(32));
      for (size_t k = 0; k < 3; ++k) r.U32(32 + 4 * k, limit(36 + 4 * k));
      for (size_t k = 0; k < 3; ++k)
        r.U8(44 + k, uint8_t((b.W(108 + 2 * k) >> 12) << 4 | (b.B(108 + 2 * k) & 0xF)));
      r.U8(47, b.W(26) < 256 ? b.B(26) : 255);
      r.U16(48, b.W(72));
      r.U8(54, ColourByte(b.W(106)));
      r.U8(55, b.B(107) & 0xF);
      for (size_t k = 0; k < n; ++k) {
        r.U8(56 + 2 * k, ColourByte(b.W(114 + 2 * k)));
        r.U8(57 + 2 * k, b.B(115 + 2 * k) & 0xF);
      }
      deviceCount = doubleWord ? 1 : n;
      deviceText = 50;
      if (deviceCount == 1) flagB |= 0x40;
      AddMemoryCounterPac(7, 6u * n + 78 - (doubleWord ? 0 : 20));
      break;
    }
    case kPacBreakLine: {
      const uint16_t n = std::min<uint16_t>(b.W(24), 127), p = b.W(26);
      r = NewRecord(7, (52 + n + 1u) / 2 * 2, false);
      r.U16(22, p);
      r.U32(24, limit(28));
      r.U32(28, limit(32));
      r.U32(32, limit(36));
      r.U32(36, limit(40));
      for (size_t k = 0; k < 2; ++k)
        r.U8(40 + k, uint8_t((b.W(106 + 2 * k) >> 12) << 4 | (b.B(106 + 2 * k) & 0xF)));
      r.U8(42, b.B(24));
      r.U16(44, b.W(68));
      r.U8(50, ColourByte(b.W(104)));
      r.U8(51, b.B(105) & 0xF);
      for (size_t j = 0; j < n; ++j)
        r.U8(52 + j, uint8_t((b.W(110 + 2 * j) >> 12) << 4 | (b.B(110 + 2 * j) & 0xF)));
      deviceCount = doubleWord ? n : uint16_t(p * n);
      if (deviceCount == 1) flagB |= 0x40;
      if (b.W(70) == 0) flagB |= 0x10;
      AddMemoryCounterPac(8, uint32_t(n) * (4u * p + 1) + 74 - (doubleWord ? 0 : 20));
      break;
    }
    case kPacFree:
      r = NewRecord(10, 38, false);
      r.U32(22, limit(24));
      r.U32(26, limit(28));
      r.U8(34, ColourByte(b.W(92)));
      r.U8(35, b.B(93) & 0xF);
      r.U8(36, ColourByte(b.W(94)));
      r.U8(37, b.B(95) & 0xF);
      deviceText = 38;
      flagB |= 0x40;
      AddMemoryCounterPac(11, 42);
      break;
    case kPacSlider: {
      r = NewRecord(11, 44, false);
      int32_t x1 = b.S(10), y1 = b.S(12), x2 = b.S(14), y2 = b.S(16);
      if (vertical) {
        int32_t t = x1;
        x1 = rotationBase - y1;
        y1 = t;
        t = x2;
        x2 = rotationBase - y2;
        y2 = t;
      }
      const std::string texture = b.T(24, 10);
      int32_t kw = 0, kh = 0;
      if (!texture.empty()) {
        auto file = ReadKindFile(session, kKindTextureFile, texture.c_str());
        if (AccessKindFile(session, kKindTextureFile, texture.c_str()) != 0 || !file) {
          Log("Screen[%s].Parts[%s].Control[%s] : no Texture[%s.TEX].(EL030)\n", screenName.c_str(),
              partName.c_str(), e.name.c_str(), texture.c_str());
          FailStatus();
        } else if (file->size() < kDataFileHeaderSize) {
          Log("Texture[%s.TEX] corrupted.(EL031)\n", texture.c_str());
          FailStatus();
        } else {
          kw = InU16(*file, 270);
          kh = InU16(*file, 272);
        }
      }
      if (vertical) std::swap(kw, kh);
      if (b.B(20) & 1) std::swap(kw, kh);
      SetArea(r, std::min(x1, x2) - kw / 2, std::min(y1, y2) - kh / 2, std::abs(x2 - x1) + kw,
              std::abs(y2 - y1) + kh);
      r.U16(22, uint16_t(x1));
      r.U16(24, uint16_t(y1));
      r.U16(26, uint16_t(x2));
      r.U16(28, uint16_t(y2));
      r.U32(30, limit(34));
      r.U32(34, limit(38));
      r.U16(42, 0xFFFF);
      if (!texture.empty()) AddNameReferencePac(texture, uint16_t(kw), uint16_t(kh), at + 42);
      deviceText = 48;
      flagB |= 0x40;
      AddMemoryCounterPac(12, 48);
      break;
    }
    default: {
      r = NewRecord(12, 48, false);
      int32_t cx = b.S(10), cy = b.S(12);
      int32_t a1 = b.S(22), a2 = b.S(24);
      if (vertical) {
        const int32_t t = cx;
        cx = rotationBase - cy;
        cy = t;
        a1 = (a1 + 90) % 360;
        a2 = (a2 + 90) % 360;
      }
      const int32_t outer = b.S(14), inner = b.S(16);
      // Bounding box of the ring sector from the start angle clockwise to the end angle.
      auto point = [&](int32_t radius, int32_t angle, int32_t& px, int32_t& py) {
        if (angle >= 360 || angle < 0) return false;
        const double rad = (angle % 90) * 3.141592654 / 180;
        const double c = radius * std::cos(rad), s = radius * std::sin(rad);
        switch (angle / 90) {
          case 0: px = int32_t(cx + s); py = int32_t(cy - c); break;
          case 1: px = int32_t(cx + c); py = int32_t(cy + s); break;
          case 2: px = int32_t(cx - s); py = int32_t(cy + c); break;
          default: px = int32_t(cx - c); py = int32_t(cy - s); break;
        }
        return true;
      };
      int32_t minX = cx, minY = cy, maxX = cx, maxY = cy;
      bool any = false;
      auto take = [&](int32_t px, int32_t py) {
        if (!any) {
          minX = maxX = px;
          minY = maxY = py;
          any = true;
        }
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
      };
      for (int32_t radius : {outer, inner})
        for (int32_t angle : {a1, a2}) {
          int32_t px, py;
          if (point(radius, angle, px, py)) take(px, py);
        }
      const int32_t q1 = a1 / 90, q2 = a2 / 90;
      const bool whole = q1 == q2 && a1 >= a2;
      // Quarter boundaries 90, 180, 270 and 0 (360) passed clockwise from the start.
      for (int32_t k = 1; k <= 4; ++k) {
        const int32_t boundary = ((q1 + k) % 4) * 90;
        const int32_t steps = whole ? 4 : ((q2 - q1 + 4) % 4);
        if (k > steps) break;
        switch (boundary) {
          case 0: take(cx, cy - outer); break;
          case 90: take(cx + outer, cy); break;
          case 180: take(cx, cy + outer); break;
          default: take(cx - outer, cy); break;
        }
      }
      SetArea(r, minX, minY, maxX - minX + 1, maxY - minY + 1);
      r.U16(22, uint16_t(cx));
      r.U16(24, uint16_t(cy));
      r.U16(26, uint16_t(outer));
      r.U16(28, uint16_t(inner));
      r.U16(30, uint16_t(a1));
      r.U16(32, uint16_t(a2));
      r.U32(34, limit(26));
      r.U32(38, limit(30));
      r.U8(46, b.B(96));
      r.U8(47, b.B(34));
      deviceText = 42;
      flagB |= 0x40;
      AddMemoryCounterPac(13, 52);
      break;
    }
  }
  if (code == kPacPlot || code == kPacBar || code == kPacBreakLine || code == kPacFree) {
    SetArea(r, left, top, right - left + 1, bottom - top + 1);
  }
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kFlagB, device ? flagB : 0);
  r.U8(pob_head::kSmallValue, small);
  e.Append(r, 0);
  if (device) {
    Po3ControlDevice& d = e.Device(1, deviceCount, deviceText, doubleWord ? 1 : 0, at + 16);
    if (doubleWord) d.secondFlag = 1;
  }
  switch (code) {
    case kPacPlot:
      e.OperationCode(70, 32, a, small, {at}, 42);
      e.OperationCode(102, 32, a, small, {at}, 46);
      break;
    case kPacBar: e.OperationCode(74, 32, a, small, {at}, 50); break;
    case kPacBreakLine: e.OperationCode(72, 32, a, small, {at}, 46); break;
    case kPacFree: e.OperationCode(60, 32, a, small, {at}, 30); break;
    case kPacSlider: e.OperationCode(70, 32, a, small, {at}, 38); break;
    default: e.OperationCode(64, 32, a, small, {at}, 42); break;
  }
}

void Po3Converter::ConvertBandPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const uint16_t n = std::min<uint16_t>(b.W(24), 127);
  const uint8_t direction = uint8_t((b.B(20) + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(26) != 0;
  uint8_t a = uint8_t(b.B(18) << 6 | b.B(22) << 4 | direction), small = 0;
  if (device) a |= 8;
  if (b.W(48) != 0) {
    a |= 0x38;
    small = b.W(22) != 0 ? 3 : 2;
  }
  int32_t left = b.S(10), top = b.S(12), w = b.S(14) - left + 1, h = b.S(16) - top + 1;
  if (vertical) {
    const int32_t l0 = left;
    left = rotationBase - b.S(16);
    top = l0;
    std::swap(w, h);
  }
  PanelRecord r = NewRecord(8, 24 + 2u * n, false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kSmallValue, small);
  SetArea(r, left, top, w, h);
  r.U8(22, b.B(24));
  for (size_t j = 0; j < n; ++j) {
    r.U8(24 + 2 * j, ColourByte(b.W(50 + 2 * j)));
    r.U8(25 + 2 * j, b.B(51 + 2 * j) & 0xF);
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r, direction);
  if (device) e.Device(1, n, 28, 0, at + 16);
  AddMemoryCounterPac(9, 6u * n + 24);
}

void Po3Converter::ConvertCirclePo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const uint16_t n = std::min<uint16_t>(b.W(20), 127);
  int32_t cx = b.S(10), cy = b.S(12), angle = b.S(22);
  const int32_t radius = b.S(14);
  if (vertical) {
    const int32_t t = cx;
    cx = rotationBase - cy;
    cy = t;
    angle = (angle + 90) % 360;
  }
  const bool device = b.W(24) != 0;
  uint8_t a = uint8_t(b.B(16) << 6 | b.B(18) << 4), small = 0;
  if (device) a |= 8;
  if (b.W(46) != 0) {
    a |= 0x38;
    small = b.W(18) != 0 ? 3 : 2;
  }
  PanelRecord r = NewRecord(9, 32 + 2u * n, false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kSmallValue, small);
  SetArea(r, cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
  r.U16(22, uint16_t(cx));
  r.U16(24, uint16_t(cy));
  r.U16(26, uint16_t(radius));
  r.U16(28, uint16_t(angle));
  r.U8(30, uint8_t(n));
  for (size_t j = 0; j < n; ++j) {
    r.U8(32 + 2 * j, ColourByte(b.W(48 + 2 * j)));
    r.U8(33 + 2 * j, b.B(49 + 2 * j) & 0xF);
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) e.Device(1, n, 26, 0, at + 16);
  AddMemoryCounterPac(10, 6u * n + 32);
}

void Po3Converter::ConvertLampPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const int32_t width = b.S(14) - b.S(10) + 1, height = b.S(16) - b.S(12) + 1;
  const bool device = b.W(32) != 0;
  const uint8_t valueBits = b.W(56) != 0 ? 0x30 : 0x20;
  const uint8_t a = uint8_t(b.B(26) << 6 | b.B(30) << 3 | 0x24 | (device ? 8 | valueBits : 0));
  const int32_t cols = b.W(18), rows = b.W(22), gx = b.S(20), gy = b.S(24);
  const uint16_t instances = uint16_t(cols * rows);
  const uint32_t first = e.Instances(instances, 2, device ? valueBits : 0, 14);
  if (device) e.Device(instances > 1 ? instances : 1, 1, 36, 0, first + 16, instances > 1 ? 24 : 0);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = b.S(10) + i * (width + gx), y = b.S(12) + j * (height + gy), w = width, h = height;
      if (vertical) {
        const int32_t ox = x;
        x = rotationBase - (y + h - 1);
        y = ox;
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(13, 24, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, device ? 0x40 : 0);
      SetArea(r, x, y, w, h);
      r.U8(22, uint8_t(b.B(60) | b.B(28) << 4));
      r.U8(23, b.B(58));
      e.Append(r);
      AddMemoryCounterPac(14, 24);
    }
  }
}

void Po3Converter::ConvertPipePo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  std::vector<std::pair<int32_t, int32_t>> vertices;
  for (size_t k = 0; k < 8; ++k) {
    if (b.S(10 + 4 * k) == -1) break;
    vertices.push_back({b.S(10 + 4 * k), b.S(12 + 4 * k)});
  }
  const int32_t pipe = b.S(44);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  for (size_t k = 0; k < vertices.size(); ++k) {
    auto [x, y] = vertices[k];
    if (k == 0) left = right = x, top = bottom = y;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  left = std::max(0, left - pipe);
  top = std::max(0, top - pipe);
  right = std::min(partWidth - 1, right + pipe);
  bottom = std::min(partHeight - 1, bottom + pipe);
  int32_t x = left, y = top, w = right - left + 1, h = bottom - top + 1;
  if (vertical) {
    x = rotationBase - bottom;
    y = left;
    std::swap(w, h);
  }
  const bool device = b.W(48) != 0;
  uint8_t a = uint8_t(b.B(42) << 6 | uint8_t(b.B(46) + 40));
  if (device) a |= b.W(74) != 0 ? 0x38 : 8;
  const uint16_t words = b.W(72) == 0 ? 1 : b.W(82) != 0 ? 3 : 2;
  PanelRecord r = NewRecord(14, 28 + 4 * vertices.size(), false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kFlagB, b.W(72) == 0 ? 0x40 : 0);
  SetArea(r, x, y, w, h);
  r.U8(22, uint8_t((b.W(82) != 0 ? 48 : 32) + b.B(76)));
  r.U8(23, b.B(78));
  r.U8(24, b.B(80));
  r.U8(25, b.B(82));
  r.U8(26, b.B(44));
  r.U8(27, uint8_t(vertices.size()));
  for (size_t k = 0; k < vertices.size(); ++k) {
    auto [vx, vy] = vertices[k];
    if (vertical) {
      const int32_t t = vx;
      vx = rotationBase - vy;
      vy = t;
    }
    r.U16(28 + 4 * k, uint16_t(vx));
    r.U16(30 + 4 * k, uint16_t(vy));
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) {
    e.Device(1, words, 52, 0, at + 16);
    tallies[2] = std::max(tallies[2], words);
  }
  AddMemoryCounterPac(15, uint32_t(4 * vertices.size() + 28));
}

void Po3Converter::ConvertNumberLampPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  const bool devices = b.W(40) == 1;
  int32_t left = b.S(10), top = b.S(12), w = b.S(14) - left + 1, h = b.S(16) - top + 1;
  const int32_t height = b.S(16) - b.S(12);
  if (vertical) {
    const int32_t l0 = left;
    left = rotationBase - b.S(16);
    top = l0;
    std::swap(w, h);
  }
  PanelRecord r = NewRecord(17, 32, false);
  r.U8(pob_head::kFlagA, uint8_t((((b.B(38) + 15) << 4) & 0xFF) | (vertical ? 1 : 0) | (devices ? 8 : 0)));
  SetArea(r, left, top, w, h);
  r.U8(24, b.B(92) & 0xF);
  r.U8(25, uint8_t((b.B(94) & 0xF) + (devices ? 16 : 0)));
  if (vertical) {
    r.U8(26, uint8_t(height - b.B(48)));
    r.U8(27, b.B(46));
  } else {
    r.U8(26, b.B(46));
    r.U8(27, b.B(48));
  }
  r.U8(28, b.B(34));
  r.U8(29, b.B(36));
  r.U8(31, SizeByte(b.B(30), b.W(32)));
  r.U16(22, 0xFFFF);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (devices) {
    e.Device(1, 1, 70, 0, at + 16);
    e.Device(1, 1, 50, 0, at + 22);
  }
  AddMemoryCounterPac(2, 32);
}

void Po3Converter::ConvertCharacterLampPo3(std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(0, 10)};
  int32_t left = b.S(10), top = b.S(12), w = b.S(14) - left + 1, h = b.S(16) - top + 1;
  const int32_t height = b.S(16) - b.S(12);
  if (vertical) {
    const int32_t l0 = left;
    left = rotationBase - b.S(16);
    top = l0;
    std::swap(w, h);
  }
  const uint16_t mode = b.W(18);
  auto counts = [&](size_t at) {
    std::string t = b.T(at, 20);
    return !t.empty() && t.back() != '~';
  };
  const bool textA = counts(124), textB = counts(104);
  PanelRecord r = NewRecord(18, 72, false);
  r.U8(pob_head::kFlagA, vertical ? 9 : 8);
  SetArea(r, left, top, w, h);
  r.U16(22, 0xFFFF);
  r.U8(24, uint8_t((b.B(144) & 0xF) | (mode == 1 ? 16 : 0)));
  uint8_t modeBits = 0;
  if (mode == 1) modeBits = textA ? 48 : 16;
  if (mode == 3 || mode == 5) modeBits = 0x70;
  if (mode == 4) modeBits = 0xB0;
  r.U8(25, uint8_t((b.B(146) & 0xF) | modeBits));
  r.U16(26, 0xFFFF);
  r.U16(28, 0xFFFF);
  if (vertical) {
    r.U8(30, uint8_t(height - b.B(66)));
    r.U8(31, b.B(64));
  } else {
    r.U8(30, b.B(64));
    r.U8(31, b.B(66));
  }
  r.U8(32, uint8_t(b.B(48) + b.B(52) * 16));
  r.U8(33, uint8_t(b.B(50) + b.B(54) * 16));
  r.U8(35, SizeByte(b.B(44), b.B(46)));
  r.Text(36, b.T(68, 36), 36);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (b.W(58) == 1) {
    if ((mode != 0 && mode != 2) || textB) e.Device(1, 1, 104, 0, at + 16);
    if (mode > 2 || textA) e.Device(1, 1, 124, 0, at + 22);
  }
  if (!b.T(20, 10).empty()) AddNameReferencePac(b.T(20, 10), 0, 0, at + 26);
  if (!b.T(30, 10).empty()) AddNameReferencePac(b.T(30, 10), 0, 0, at + 28);
  AddMemoryCounterPac(3, 72);
}

}  // namespace kiltrum::screens
