#include "buildlib/plc/device_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum {

namespace {

void PutField(plat::ByteWriter& out, const std::string& text, size_t width) {
  out.fixedString(text.size() < width ? text : text.substr(0, width - 1), width);
}

}  // namespace

void EncodeDeviceListRecord(plat::ByteWriter& out, const DeviceListRecord& r) {
  plat::Endian saved = out.endian();
  out.setEndian(plat::Endian::Little);
  PutField(out, r.screen, 10);
  PutField(out, r.part, 10);
  PutField(out, r.control, 10);
  PutField(out, r.device, 22);
  out.u8(uint8_t(r.access));
  out.u8(uint8_t(r.update));
  out.u16(r.pointCount);
  out.u16(uint16_t(r.references.size()));
  for (const auto& ref : r.references) out.bytes(ref);
  out.setEndian(saved);
}

plat::Result<std::vector<DeviceListRecord>> DecodeDeviceListRecords(std::span<const uint8_t> bytes) {
  std::vector<DeviceListRecord> records;
  plat::ByteReader in(bytes, plat::Endian::Little);
  while (in.remaining() > 0) {
    if (!in.has(kDeviceListRecordSize))
      return plat::Fail("device list record " + std::to_string(records.size() + 1) + " is cut short");
    DeviceListRecord r;
    r.screen = in.fixedString(10);
    r.part = in.fixedString(10);
    r.control = in.fixedString(10);
    r.device = in.fixedString(22);
    r.access = char(in.u8());
    r.update = char(in.u8());
    r.pointCount = in.u16();
    uint16_t n = in.u16();
    if (!in.has(size_t(n) * kDeviceReferenceSize))
      return plat::Fail("device list record " + std::to_string(records.size() + 1) +
                        " has references beyond the end of the data");
    for (uint16_t i = 0; i < n; ++i) {
      DeviceReferenceBytes ref;
      auto v = in.view(kDeviceReferenceSize);
      std::copy(v.begin(), v.end(), ref.begin());
      r.references.push_back(ref);
    }
    records.push_back(std::move(r));
  }
  return records;
}

std::string DeviceListText(uint16_t plcType, const std::string& text) {
  // Stations stored as hexadecimal digits are listed in decimal for the types whose row says so.
  const PlcTypeRow* row = PlcTypeRowOf(plcType);
  if (!row || !row->listsStationInDecimal || text.size() < 2) return text;
  const bool three = row->station.form == StationForm::ThreeDigits;
  char buf[8];
  std::snprintf(buf, sizeof buf, three ? "%03u" : "%02u", unsigned(ParseHexDigits(text.data(), 2) & 0xFF));
  return buf + text.substr(2);
}

std::string FormatPlcDeviceList(const std::vector<DeviceListRecord>& records) {
  std::string out = "[PLC DEVICE]\n";
  long line = 0;
  for (const DeviceListRecord& r : records) {
    char head[32];
    std::snprintf(head, sizeof head, "%06ld=", ++line);
    out += head;
    out += r.screen + ", " + r.part + ", " + r.control + ", " + r.device + ", ";
    out += r.access;
    out += ", ";
    out += r.update;
    out += ", " + std::to_string(r.pointCount) + "\n";
  }
  return out;
}

namespace {

// A record's text field: its bytes up to the first NUL, at most its width.
std::string_view FieldText(const uint8_t* at, size_t width) {
  size_t len = 0;
  while (len < width && at[len] != 0) ++len;
  return {reinterpret_cast<const char*>(at), len};
}

}  // namespace

int16_t WritePlcDeviceList(BuildSession& session, std::span<const uint8_t> gathered) {
  // The lines are made straight from the gathered bytes into one text sized once, as
  // FormatPlcDeviceList makes them from the decoded records, with the CR LF line ends that a text
  // file of the kind is written with (a line feed inside a field as well): a project's list holds
  // a record for every device of every screen, and no record is kept past its line, nor the text
  // copied again for its line ends. Records cut short or references beyond the end fail the list,
  // as they fail decoding.
  std::string text = "[PLC DEVICE]\r\n";
  text.reserve(text.size() + gathered.size() + gathered.size() / 8);
  auto field = [&text](std::string_view f) {
    for (size_t at = 0; at < f.size();) {
      const size_t end = std::min(f.find('\n', at), f.size());
      text.append(f.substr(at, end - at));
      if (end == f.size()) break;
      text += "\r\n";
      at = end + 1;
    }
  };
  long line = 0;
  for (size_t at = 0; at < gathered.size();) {
    if (gathered.size() - at < kDeviceListRecordSize) return -1;
    const uint8_t* r = gathered.data() + at;
    const size_t references = plat::LoadU16(r + 56, plat::Endian::Little);
    const size_t size = kDeviceListRecordSize + references * kDeviceReferenceSize;
    if (gathered.size() - at < size) return -1;
    // The line's number in six digits at least ("%06ld="), without the formatter.
    char digits[24];
    const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, ++line).ptr - digits);
    if (n < 6) text.append(6 - n, '0');
    text.append(digits, n);
    text += '=';
    field(FieldText(r, 10));
    text += ", ";
    field(FieldText(r + 10, 10));
    text += ", ";
    field(FieldText(r + 20, 10));
    text += ", ";
    field(FieldText(r + 30, 22));
    text += ", ";
    field(std::string_view(reinterpret_cast<const char*>(r + 52), 1));
    text += ", ";
    field(std::string_view(reinterpret_cast<const char*>(r + 53), 1));
    text += ", ";
    text.append(digits, std::to_chars(digits, digits + sizeof digits, plat::LoadU16(r + 54, plat::Endian::Little)).ptr);
    text += "\r\n";
    at += size;
  }
  bool ok = WriteKindFile(session, kKindPlcList, nullptr,
                          {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 1);
  return ok ? 0 : -1;
}

}  // namespace kiltrum
