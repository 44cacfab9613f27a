#include "tools/simpanel/options.h"

#include <map>

#include "tools/simpanel/text_fields.h"

namespace simpanel {

const char* const kUsage =
    "Usage: simpanel --link PATH --lines PATH [OPTION]...\n"
    "  or:  simpanel --usb SOCKET [--storage DIR] [USB OPTION]...\n"
    "A simulated operator panel on a pseudo-terminal, speaking the serial block protocol, or\n"
    "on a local socket for the stand-in USB library (libtornel_sim.so, TORNEL_SIM_SOCKET),\n"
    "speaking the USB file-transfer protocol. It runs until it is stopped (Ctrl-C, SIGTERM).\n"
    "\n"
    "Options:\n"
    "  --link PATH        make PATH a link to the pseudo-terminal (the loader's serial device);\n"
    "                     PATH must not exist yet, and the link is removed at the end\n"
    "  --lines PATH       make the file that carries RTS, DTR, CTS and DSR (QX_SERIAL_LINES);\n"
    "                     PATH must not exist yet, and the file is removed at the end\n"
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
    "  --save FILE        write every completed download there (replacing the file)\n"
    "  --fault SPEC       point:index:action[:code][*times]; points: probe rom boot sram status\n"
    "                     start block upload-start upload-block end; actions: nak broken\n"
    "                     badcheck silence ctsdrop repeat skip code\n"
    "  --verbose          log the exchange on the error stream (USB: on the output)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "USB options:\n"
    "  --storage DIR      the folder that holds the panel's storage card (\\Storage Card)\n"
    "  --capacity BYTES   capacity of the storage card (default 1048576)\n"
    "  --packet-size N    the size of the packets the panel sends and takes (default 8192)\n"
    "  --store-ms MS      time the panel takes to store a sent file\n"
    "  --data-ms MS       time the panel takes to take each data packet\n"
    "  --usb-fault SPEC   point:index:action[:code][*times]; points: put get cwd mkd data end\n"
    "                     get-data get-end; actions: code silence, sequence (get-data),\n"
    "                     sum (get-end)\n"
    "\n"
    "Exit status:\n"
    "  0   stopped by Ctrl-C or SIGTERM (or --help, --version)\n"
    "  1   the panel could not start or its line failed: a --link or --lines path that\n"
    "      already exists, a file that cannot be read, no pseudo-terminal or socket\n"
    "  2   wrong usage: an unknown option or a bad value\n";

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
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    if (a == "--version") {
      o.version = true;
      return o;
    }
    if (a == "--verbose") { o.verbose = true; continue; }
    if (a == "--rom") { o.panel.romFlag = true; continue; }
    if (a == "--convert") { o.panel.conversion = 't'; continue; }
    if (a == "--old") { o.panel.oldProtocol = true; continue; }
    static const char* const kValued[] = {
        "--link",   "--lines", "--upload",  "--save",     "--rom-id",   "--resolution", "--colours",
        "--capacity", "--backup", "--kind", "--boot",     "--usb",      "--storage",    "--store-ms",
        "--data-ms", "--packet-size", "--usb-fault", "--fault"};
    bool known = false;
    for (const char* k : kValued) known = known || a == k;
    if (!known) return plat::Fail("bad option: " + a);
    if (i + 1 >= args.size()) return plat::Fail(a + " needs a value");
    const std::string& v = args[++i];
    auto bad = [&] { return plat::Fail("bad value for " + a + ": " + v); };
    long long n = 0;
    auto number = [&](long long low, long long high) { return Number(v, &n, true) && n >= low && n <= high; };
    if (a == "--link") {
      o.link = v;
    } else if (a == "--lines") {
      o.lines = v;
    } else if (a == "--upload") {
      o.uploadFile = v;
    } else if (a == "--save") {
      o.saveFile = v;
    } else if (a == "--rom-id") {
      o.panel.romId = v;
    } else if (a == "--resolution") {
      if (!number(0, 2)) return bad();
      o.panel.resolution = static_cast<int>(n);
    } else if (a == "--colours") {
      if (!number(1, 2)) return bad();
      o.panel.colours = static_cast<int>(n);
    } else if (a == "--capacity") {
      if (!number(0, 0xFFFFFFFFLL)) return bad();
      o.panel.capacity = static_cast<uint32_t>(n);
    } else if (a == "--backup") {
      if (!number(0, 0xFFFFFFFFLL)) return bad();
      o.panel.backupMemory = static_cast<uint32_t>(n);
    } else if (a == "--kind") {
      if (v == "large") {
        o.panel.model1 = 'X';
        o.panel.model2 = 'A';
      } else if (v == "middle") {
        o.panel.model1 = 'X';
        o.panel.model2 = 'J';
      } else if (v == "first") {
        o.panel.model1 = 'A';
        o.panel.model2 = 'X';
      } else if (v.size() == 2) {
        o.panel.model1 = v[0];
        o.panel.model2 = v[1];
      } else {
        return bad();
      }
    } else if (a == "--boot") {
      std::vector<std::string> p = Split(v, ',');
      long long size = 0, cap = 0;
      if (p.size() != 4 || p[0].size() != 1 || !Number(p[2], &size, true) || !Number(p[3], &cap, true) ||
          size < 0 || size > 255 || cap < 0 || cap > 0xFFFFFFFFLL)
        return bad();
      o.panel.boot = {p[0][0], p[1], static_cast<uint8_t>(size), static_cast<uint32_t>(cap)};
    } else if (a == "--usb") {
      o.usbSocket = v;
    } else if (a == "--storage") {
      o.storage = v;
    } else if (a == "--store-ms") {
      if (!number(0, 600000)) return bad();
      o.storeMs = static_cast<uint32_t>(n);
    } else if (a == "--data-ms") {
      if (!number(0, 600000)) return bad();
      o.dataMs = static_cast<uint32_t>(n);
    } else if (a == "--packet-size") {
      if (!number(8, 65535)) return bad();
      o.packetSize = static_cast<uint16_t>(n);
    } else if (a == "--usb-fault") {
      auto f = ParseUsbFault(v);
      if (!f) return plat::Fail(f.error());
      o.usbFaults.push_back(*f);
    } else if (a == "--fault") {
      auto f = ParseFault(v);
      if (!f) return plat::Fail(f.error());
      o.panel.faults.push_back(*f);
    }
  }
  if (!o.usbSocket.empty()) return o;
  if (o.link.empty() || o.lines.empty()) return plat::Fail("--link and --lines are needed");
  return o;
}

}  // namespace simpanel
