#include "tools/simpanel/options.h"

#include <map>

#include "tools/simpanel/text_fields.h"

namespace simpanel {

const char* const kUsage =
    "usage: simpanel --link PATH --lines PATH [options]\n"
    "       simpanel --usb SOCKET [--storage DIR] [USB options]\n"
    "A simulated operator panel on a pseudo-terminal, speaking the serial block protocol, or\n"
    "on a local socket for the stand-in USB library (libtornel_sim.so, TORNEL_SIM_SOCKET),\n"
    "speaking the USB file-transfer protocol.\n"
    "  --link PATH        make PATH a link to the pseudo-terminal (the loader's serial device)\n"
    "  --lines PATH       the file that carries RTS, DTR, CTS and DSR (QX_SERIAL_LINES)\n"
    "  --kind K           large (default), middle, first, or two model letters such as XJ\n"
    "  --resolution N     0 640x400 (default), 1 320x240, 2 640x480\n"
    "  --colours N        1 monochrome (default), 2 colour\n"
    "  --capacity BYTES   capacity for user data (default 1048576)\n"
    "  --backup BYTES     backup memory reported (default: the query is refused)\n"
    "  --rom              the panel runs from ROM and takes no download\n"
    "  --rom-id TEXT      the 7-character ROM identifier\n"
    "  --convert          ask for the conversion of first-generation files\n"
    "  --old              answer the protocol probes as an old panel\n"
    "  --boot F,V,S,CAP   boot ROM answer: family letter, version, size class, capacity\n"
    "  --upload FILE      the user data that an upload brings\n"
    "  --save FILE        write every completed download there\n"
    "  --fault SPEC       point:index:action[:code][*times]; points: probe rom boot sram status\n"
    "                     start block upload-start upload-block end; actions: nak broken\n"
    "                     badcheck silence ctsdrop repeat skip code\n"
    "  --verbose          log the exchange on the error stream (USB: on the output)\n"
    "USB options:\n"
    "  --storage DIR      the folder that holds the panel's storage card (\\Storage Card)\n"
    "  --capacity BYTES   capacity of the storage card (default 1048576)\n"
    "  --packet-size N    the size of the packets the panel sends and takes (default 8192)\n"
    "  --store-ms MS      time the panel takes to store a sent file\n"
    "  --data-ms MS       time the panel takes to take each data packet\n"
    "  --usb-fault SPEC   point:index:action[:code][*times]; points: put get cwd mkd data end\n"
    "                     get-data get-end; actions: code silence, sequence (get-data),\n"
    "                     sum (get-end)\n";

plat::Result<Fault> ParseFault(const std::string& text) {
  static const std::map<std::string, Point> points = {
      {"probe", Point::Probe},   {"rom", Point::RomQuery},     {"boot", Point::BootQuery},
      {"sram", Point::SramQuery}, {"status", Point::Status},    {"start", Point::DownloadStart},
      {"block", Point::Block},   {"upload-start", Point::UploadStart},
      {"upload-block", Point::UploadBlock}, {"end", Point::End}};
  static const std::map<std::string, Action> actions = {
      {"nak", Action::Nak},         {"broken", Action::BrokenHeader}, {"badcheck", Action::BadCheck},
      {"silence", Action::Silence}, {"ctsdrop", Action::CtsDrop},     {"repeat", Action::Repeat},
      {"skip", Action::Skip},       {"code", Action::Code}};
  Fault f;
  std::string body = text;
  if (size_t star = body.find('*'); star != std::string::npos) {
    long long times = 0;
    if (!Number(body.substr(star + 1), &times, true) || times < 1) return plat::Fail("bad fault count: " + text);
    f.times = static_cast<int>(times);
    body.resize(star);
  }
  std::vector<std::string> p = Split(body, ':');
  long long index = 0;
  if (p.size() < 3 || !points.count(p[0]) || !Number(p[1], &index, true) || !actions.count(p[2]))
    return plat::Fail("bad fault: " + text);
  f.point = points.at(p[0]);
  f.index = static_cast<int>(index);
  f.action = actions.at(p[2]);
  if (f.action == Action::Code) {
    long long code = 0;
    if (p.size() != 4 || !Number(p[3], &code, true) || code < 0 || code > 255)
      return plat::Fail("a code fault needs a code: " + text);
    f.code = static_cast<uint8_t>(code);
  } else if (p.size() != 3) {
    return plat::Fail("bad fault: " + text);
  }
  return f;
}

plat::Result<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    auto number = [&](long long* out) {
      std::string v;
      return value(&v) && Number(v, out, true);
    };
    std::string v;
    long long n = 0;
    if (a == "--link" && value(&o.link)) continue;
    if (a == "--lines" && value(&o.lines)) continue;
    if (a == "--upload" && value(&o.uploadFile)) continue;
    if (a == "--save" && value(&o.saveFile)) continue;
    if (a == "--rom-id" && value(&o.panel.romId)) continue;
    if (a == "--verbose") { o.verbose = true; continue; }
    if (a == "--rom") { o.panel.romFlag = true; continue; }
    if (a == "--convert") { o.panel.conversion = 't'; continue; }
    if (a == "--old") { o.panel.oldProtocol = true; continue; }
    if (a == "--resolution" && number(&n) && n >= 0 && n <= 2) { o.panel.resolution = static_cast<int>(n); continue; }
    if (a == "--colours" && number(&n) && (n == 1 || n == 2)) { o.panel.colours = static_cast<int>(n); continue; }
    if (a == "--capacity" && number(&n) && n >= 0 && n <= 0xFFFFFFFFLL) { o.panel.capacity = static_cast<uint32_t>(n); continue; }
    if (a == "--backup" && number(&n) && n >= 0 && n <= 0xFFFFFFFFLL) { o.panel.backupMemory = static_cast<uint32_t>(n); continue; }
    if (a == "--kind" && value(&v)) {
      if (v == "large") { o.panel.model1 = 'X'; o.panel.model2 = 'A'; continue; }
      if (v == "middle") { o.panel.model1 = 'X'; o.panel.model2 = 'J'; continue; }
      if (v == "first") { o.panel.model1 = 'A'; o.panel.model2 = 'X'; continue; }
      if (v.size() == 2) { o.panel.model1 = v[0]; o.panel.model2 = v[1]; continue; }
      return plat::Fail("bad kind: " + v);
    }
    if (a == "--boot" && value(&v)) {
      std::vector<std::string> p = Split(v, ',');
      long long size = 0, cap = 0;
      if (p.size() != 4 || p[0].size() != 1 || !Number(p[2], &size, true) || !Number(p[3], &cap, true))
        return plat::Fail("bad boot answer: " + v);
      o.panel.boot = {p[0][0], p[1], static_cast<uint8_t>(size), static_cast<uint32_t>(cap)};
      continue;
    }
    if (a == "--usb" && value(&o.usbSocket)) continue;
    if (a == "--storage" && value(&o.storage)) continue;
    if (a == "--store-ms" && number(&n) && n >= 0 && n <= 600000) { o.storeMs = static_cast<uint32_t>(n); continue; }
    if (a == "--data-ms" && number(&n) && n >= 0 && n <= 600000) { o.dataMs = static_cast<uint32_t>(n); continue; }
    if (a == "--packet-size" && number(&n) && n >= 8 && n <= 65535) { o.packetSize = static_cast<uint16_t>(n); continue; }
    if (a == "--usb-fault" && value(&v)) {
      auto f = ParseUsbFault(v);
      if (!f) return plat::Fail(f.error());
      o.usbFaults.push_back(*f);
      continue;
    }
    if (a == "--fault" && value(&v)) {
      auto f = ParseFault(v);
      if (!f) return plat::Fail(f.error());
      o.panel.faults.push_back(*f);
      continue;
    }
    return plat::Fail("bad option: " + a);
  }
  if (!o.usbSocket.empty()) return o;
  if (o.link.empty() || o.lines.empty()) return plat::Fail("--link and --lines are needed");
  return o;
}

}  // namespace simpanel
