/*
 * Turns the simulated panel's command line into an Options value and holds the help text that
 * describes it. ParseOptions walks the words with getopt_long, checks each value as it meets it
 * and returns the first error as text; each --fault value goes through ParseFault, each
 * --usb-fault value through ParseUsbFault. Only after the scan does it look for stray words and
 * for the options that the chosen mode, serial or USB, can't do without. Paths are only stored
 * here, not opened. The scan uses getopt's process-wide variables, so two calls must not run at
 * the same time.
 */
#include "tools/simpanel/options.h"

#include <getopt.h>

#include <map>

#include "platform/base/command_line.h"
#include "tools/simpanel/text_fields.h"

namespace simpanel {

// The command line tests pin this layout: the first line begins "Usage: simpanel ", option lines
// follow "Options:" with two blanks of indent, each exit status stands on its own line followed by
// three blanks, and no line is longer than 100 bytes. The point and action words listed for
// --fault are the keys of the two maps in ParseFault, so both change together.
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
    "  --colours N        1 monochrome (default), 2 16 colours, 3 256 colours\n"
    "  --capacity BYTES   capacity for user data (default 1048576)\n"
    "  --backup BYTES     backup memory reported (default: the query is refused)\n"
    "  --rom              the panel runs from ROM and takes no download\n"
    "  --rom-id TEXT      the ROM identifier, 7 characters (default QX-7300)\n"
    "  --convert          ask for the conversion of first-generation files\n"
    "  --old              answer the protocol probes as an old panel\n"
    "  --boot F,V,S,CAP   boot ROM answer: family letter, version, size class, capacity\n"
    "  --upload FILE      the user data that an upload brings\n"
    "  --save FILE        write every completed download there (replacing the file)\n"
    "  --store-ms MS      time the panel takes to store a completed download; it answers\n"
    "                     the end of the download once the download is stored\n"
    "  --fault SPEC       point:index:action[:code][*times]; points: probe rom boot sram status\n"
    "                     start block upload-start upload-block end; actions: nak broken\n"
    "                     badcheck silence ctsdrop repeat skip code\n"
    "  --verbose          log the exchange on the error stream (USB: on the output)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "USB options:\n"
    "  --storage DIR      the folder that holds the panel's storage card (\\Storage Card); it must\n"
    "                     exist\n"
    "  --capacity BYTES   capacity of the storage card (default 1048576)\n"
    "  --packet-size N    the size of the packets the panel sends and takes (default 8192)\n"
    "  --store-ms MS      time the panel takes to store a sent file before it answers\n"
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

// Reads point:index:action[:code][*times]. For example "block:2:code:5*3" gives times 3 from the
// tail, then point Block, index 2, action Code and code 5. The error messages quote the whole
// text, not the shortened body.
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
  // The count is cut off before the split; otherwise the last field of "block:2:nak*3" would be
  // "nak*3", which is no known action. Without a star, f.times keeps the default of Fault. A count
  // of 0 is refused.
  if (size_t star = body.find('*'); star != std::string::npos) {
    long long times = 0;
    if (!Number(body.substr(star + 1), &times, true) || times < 1) return plat::Fail("bad fault count: " + text);
    f.times = static_cast<int>(times);
    body.resize(star);
  }
  std::vector<std::string> p = Split(body, ':');
  long long index = 0;
  // The size test comes first because the others read p[0] to p[2]. Checking both words here also
  // means that the at() calls below can't throw. "block:2:explode" passes the first three tests
  // and fails on the action.
  if (p.size() < 3 || !points.count(p[0]) || !Number(p[1], &index, true) || !actions.count(p[2]))
    return plat::Fail("bad fault: " + text);
  f.point = points.at(p[0]);
  f.index = static_cast<int>(index);
  f.action = actions.at(p[2]);
  // Only the code action takes a fourth field, and it must have one, from 0 to 255 to fit the
  // byte. With another action, as in "block:2:nak:5", the extra field is an error.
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

// Expects args without the program name. A repeated option overwrites its earlier value, except
// --fault and --usb-fault, which add to their lists in command line order.
plat::Result<Options> ParseOptions(const std::vector<std::string>& args) {
  enum : int {
    // Starting at 1000 keeps these values clear of the characters getopt_long returns itself: 'h',
    // ':' and '?'. The order matters too, since the value minus 1000 is used as an index into
    // kOptions.
    kLink = 1000, kLines, kUpload, kSave, kRomId, kResolution, kColours, kCapacity, kBackup, kKind, kBoot,
    kUsb, kStorage, kStoreMs, kDataMs, kPacketSize, kUsbFault, kFault, kVerbose, kRom, kConvert, kOld,
    kVersion
  };
  // The entries from link to old must stand in the order of the enum, or error messages name the
  // wrong option: kKind is 1009, and kOptions[9] is "kind". A new option that takes a value
  // belongs at the same place in both lists, before help.
  static const option kOptions[] = {
      {"link", required_argument, nullptr, kLink},         {"lines", required_argument, nullptr, kLines},
      {"upload", required_argument, nullptr, kUpload},     {"save", required_argument, nullptr, kSave},
      {"rom-id", required_argument, nullptr, kRomId},      {"resolution", required_argument, nullptr, kResolution},
      {"colours", required_argument, nullptr, kColours},   {"capacity", required_argument, nullptr, kCapacity},
      {"backup", required_argument, nullptr, kBackup},     {"kind", required_argument, nullptr, kKind},
      {"boot", required_argument, nullptr, kBoot},         {"usb", required_argument, nullptr, kUsb},
      {"storage", required_argument, nullptr, kStorage},   {"store-ms", required_argument, nullptr, kStoreMs},
      {"data-ms", required_argument, nullptr, kDataMs},    {"packet-size", required_argument, nullptr, kPacketSize},
      {"usb-fault", required_argument, nullptr, kUsbFault}, {"fault", required_argument, nullptr, kFault},
      {"verbose", no_argument, nullptr, kVerbose},         {"rom", no_argument, nullptr, kRom},
      {"convert", no_argument, nullptr, kConvert},         {"old", no_argument, nullptr, kOld},
      {"help", no_argument, nullptr, 'h'},                 {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0}};
  Options o;
  // getopt_long skips argv[0], so a name has to stand there or the first real argument would be
  // lost.
  std::vector<std::string> words = {"simpanel"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not grow or change after this loop.
  // getopt_long may reorder the pointers, which leaves args untouched.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  optind = 0;  // a fresh scan of this vector
  // Stops getopt from printing its own messages; the error text goes back to the caller instead.
  opterr = 0;
  // The leading colon makes a missing value come back as ':' rather than '?', so the two mistakes
  // can be told apart.
  for (int c; (c = getopt_long(argc, argv.data(), ":h", kOptions, nullptr)) != -1;) {
    // Taken from the table, not from the typed word, so an abbreviation such as --kin=huge is
    // still reported as --kind.
    const std::string a = c >= 1000 ? std::string("--") + kOptions[c - 1000].name : std::string();
    // optarg is null for options that take no value, and a std::string can't be built from null.
    const std::string v = optarg ? optarg : "";
    auto bad = [&] { return plat::Fail("bad value for " + a + ": " + v); };
    long long n = 0;
    // Leaves the parsed number in n, which the cases use only after this has returned true. Each
    // range fits the type that n is then cast to.
    auto number = [&](long long low, long long high) { return Number(v, &n, true) && n >= low && n <= high; };
    switch (c) {
      // Help and version end the scan at once, so later words aren't checked and no mode is
      // required. A bad value before them still fails, as in --kind huge --help.
      case 'h': o.help = true; return o;
      case kVersion: o.version = true; return o;
      case kVerbose: o.verbose = true; break;
      case kRom: o.panel.romFlag = true; break;
      case kConvert: o.panel.conversion = 't'; break;
      case kOld: o.panel.oldProtocol = true; break;
      case kLink: o.link = v; break;
      case kLines: o.lines = v; break;
      case kUpload: o.uploadFile = v; break;
      case kSave: o.saveFile = v; break;
      case kRomId:
        // The panel's reply holds exactly seven characters.
        if (v.size() != 7) return plat::Fail("bad value for " + a + ": " + v + " (7 characters)");
        o.panel.romId = v;
        break;
      case kResolution:
        if (!number(0, 2)) return bad();
        o.panel.resolution = static_cast<int>(n);
        break;
      case kColours:
        if (!number(1, 3)) return bad();
        o.panel.colours = static_cast<int>(n);
        break;
      case kCapacity:
        if (!number(0, 0xFFFFFFFFLL)) return bad();
        o.panel.capacity = static_cast<uint32_t>(n);
        break;
      case kBackup:
        if (!number(0, 0xFFFFFFFFLL)) return bad();
        o.panel.backupMemory = static_cast<uint32_t>(n);
        break;
      case kKind:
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
        break;
      case kBoot: {
        std::vector<std::string> p = Split(v, ',');
        long long size = 0, cap = 0;
        // "X,1" splits into two fields and is refused, while "X,1.0,2,1048576" gives family 'X',
        // version "1.0", size class 2 and capacity 1048576. The version is kept as text,
        // unchecked.
        if (p.size() != 4 || p[0].size() != 1 || !Number(p[2], &size, true) || !Number(p[3], &cap, true) ||
            size < 0 || size > 255 || cap < 0 || cap > 0xFFFFFFFFLL)
          return bad();
        o.panel.boot = {p[0][0], p[1], static_cast<uint8_t>(size), static_cast<uint32_t>(cap)};
        break;
      }
      case kUsb: o.usbSocket = v; break;
      case kStorage: o.storage = v; break;
      case kStoreMs:
        if (!number(0, 600000)) return bad();
        o.storeMs = static_cast<uint32_t>(n);
        break;
      case kDataMs:
        if (!number(0, 600000)) return bad();
        o.dataMs = static_cast<uint32_t>(n);
        break;
      case kPacketSize:
        if (!number(8, 65535)) return bad();
        o.packetSize = static_cast<uint16_t>(n);
        break;
      case kUsbFault: {
        auto f = ParseUsbFault(v);
        // ParseUsbFault's message is passed on as it is, without the option's name.
        if (!f) return plat::Fail(f.error());
        o.usbFaults.push_back(*f);
        break;
      }
      case kFault: {
        auto f = ParseFault(v);
        if (!f) return plat::Fail(f.error());
        o.panel.faults.push_back(*f);
        break;
      }
      // Takes ':' for a missing value and '?' for an unknown or ambiguous option, or for a value
      // given to an option that takes none, as in --verbose=yes.
      default: return plat::Fail(plat::GetoptErrorText(c, argv.data()));
    }
  }
  // getopt_long moves words that are no options behind the options, so after the scan optind
  // points at the first of them, wherever it was typed.
  if (optind < argc) return plat::Fail(std::string("unexpected argument ") + argv[static_cast<size_t>(optind)]);
  // USB mode needs neither --link nor --lines. An empty value counts as not given, so --usb ""
  // falls through to the serial check.
  if (!o.usbSocket.empty()) return o;
  if (o.link.empty() || o.lines.empty()) return plat::Fail("--link and --lines are needed");
  return o;
}

}  // namespace simpanel
