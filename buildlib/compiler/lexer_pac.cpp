// The lexer of the first-generation panels' script language: reserved words, part properties,
// logical devices, built-in names, texture and text names, literals, PLC device names, comments
// and line ends, with the "=" that assigns only where a statement begins.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "buildlib/compiler/common/lex_scan.h"
#include "buildlib/compiler/common/part_properties.h"
#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"
#include "grammar_pac.tab.h"

namespace kiltrum::compiler {

namespace {

struct ReservedWord {
  const char* word;
  int token;
  int32_t kind;  // operator kind of AND, OR, XOR
};

// TO is listed twice, as in the panel compiler's table; the first match wins.
const ReservedWord kReservedPac[] = {
    {"CONF", CONF, 0},     {"EVNT", EVNT, 0},     {"GLOBAL", GLOBAL, 0}, {"STATIC", STATIC, 0},
    {"BACKUP", BACKUP, 0}, {"FIELD", FIELD, 0},   {"FOR", FOR, 0},       {"TO", TO, 0},
    {"STEP", STEP, 0},     {"NEXT", NEXT, 0},     {"SELECT", SELECT, 0}, {"CASE", CASE, 0},
    {"ELSE", ELSE, 0},     {"ELSEIF", ELSEIF, 0}, {"END", END, 0},       {"ENDIF", ENDIF, 0},
    {"GOTO", GOTO, 0},     {"IF", IF, 0},         {"THEN", THEN, 0},     {"GOSUB", GOSUB, 0},
    {"RETURN", RETURN, 0}, {"TO", TO, 0},         {"WHILE", WHILE, 0},   {"WEND", WEND, 0},
    {"NOT", NOT, 0},       {"AND", LOGOP, kNodeAnd}, {"OR", LOGOP, kNodeOr},
    {"XOR", LOGOP, kNodeXor}, {"MOD", MOD, 0},
};
static_assert(sizeof kReservedPac / sizeof kReservedPac[0] == 29);

constexpr size_t kNameMax = 30;
constexpr size_t kStringMax = 80;
constexpr size_t kNumberMax = 51;

bool IsNameChar(int c) { return std::isalnum(c) || c == '_'; }
using lex::IsDeviceChar;

// The grammar's token of each shared operator, in the order of lex::Operator, and a relation's
// node kind (0: the node keeps the operator's character).
struct OperatorToken {
  int token;
  int32_t relation;
};
constexpr OperatorToken kOperatorsPac[] = {
    {0, 0},
    {ADDOP, 0},
    {ADDOP, 0},
    {MULOP, 0},
    {MULOP, 0},
    {REL, kNodeLess},
    {REL, kNodeLessEqual},
    {EQREL, kNodeNotEqual},
    {REL, kNodeGreater},
    {REL, kNodeGreaterEqual},
};
static_assert(std::size(kOperatorsPac) == size_t(lex::Operator::kGreaterEqual) + 1);

}  // namespace

// CR followed by a character reads as that character, so CR LF reads as the line feed alone.
int CompilerPac::Get() {
  int c = reader_.Get();
  if (c == '\r') {
    int d = reader_.Get();
    if (d != 0) return d;
  }
  return c;
}

int CompilerPac::LexPac(Node*& value) {
  value = nullptr;
  int c = Get();
  while (c == ' ' || c == '\t') c = Get();
  tokenLine_ = reader_.lines() + 1 - (c == '\n' ? 1 : 0);

  // A text ends at its line without a message; a comment runs to the line feed.
  if (c == '"') {
    lex::QuotedText q = lex::ScanQuoted(
        kStringMax, "\n", [this] { return Get(); }, [this] { Unget(); }, [this] { Report(8); });
    build_.MapDbcsToLocal(q.text.data(), static_cast<uint16_t>(q.text.size()));
    value = NewNode(kNodeString, kTypeString);
    value->text = std::move(q.text);
    return CONST;
  }
  if (c == '\'') return lex::SkipComment('\n', [this] { return Get(); }) == 0 ? 0 : EOL;
  if (std::isxdigit(c)) {
    bool isDevice = false;
    int t = LexDevice(c, value, isDevice);
    if (isDevice) return t;
  }
  if (std::isalpha(c) || c == '_') return LexName(c, value, false);
  if (std::isdigit(c)) return LexNumber(c, value);
  if (c == '.') {
    int d = Get();
    Unget();
    if (std::isdigit(d)) return LexNumber(c, value);
    return LexName(c, value, true);
  }
  if (c == '&') {
    int base = lex::RadixOf(Get());
    if (base == 0) {
      // Anything but &H and &O is refused as a syntax error instead of ending the text here.
      Unget();
      return '&';
    }
    uint32_t v = lex::ScanRadixDigits(base, [this] { return Get(); }, [this] { Unget(); });
    value = NewNode(kNodeInteger, kTypeInteger);
    value->integer = static_cast<int32_t>(v);
    return CONST;
  }
  // A byte after "<" or ">" that is not part of the relation is given back even at the end of
  // the text.
  if (const lex::Operator op = lex::ScanOperator(c, [this] { return Get(); }, [this](int) { Unget(); });
      op != lex::Operator::kNone) {
    const OperatorToken& t = kOperatorsPac[size_t(op)];
    value = NewNode(kNodeName, kTypeNone);
    if (t.relation != 0)
      value->integer = t.relation;
    else
      value->op = static_cast<char>(c);
    return t.token;
  }
  switch (c) {
    case 0: return 0;
    case '\n': return EOL;
    case '=':
      if (assignmentFlag) {
        assignmentFlag = false;
        return '=';
      }
      value = NewNode(kNodeName, kTypeNone);
      value->integer = kNodeEqual;
      return EQREL;
    default: return c;
  }
}

// A station prefix (one or two hexadecimal digits, or a digit 0-2 and two decimal digits,
// followed by "~") starts a device name; anything else is given back.
int CompilerPac::LexDevice(int first, Node*& value, bool& isDevice) {
  isDevice = false;
  reader_.Unget();
  const SourceOrigin stationOrigin = reader_.Origin();
  reader_.Get();
  // The prefix is read as it stands: a CR inside it is not folded into the next byte.
  std::optional<std::string> prefix =
      lex::ScanStationPrefix(first, [this] { return reader_.Get(); }, [this] { reader_.Unget(); });
  if (!prefix) return 0;
  isDevice = true;
  const std::string station = static_cast<char>(first) + *prefix;
  std::string text = station + "~";
  const SourceOrigin deviceOrigin = reader_.Origin();
  for (int d = Get();; d = Get()) {
    if (!IsDeviceChar(d)) {
      if (d != 0) Unget();
      break;
    }
    text.push_back(static_cast<char>(d));
  }
  const std::string part = text.substr(station.size() + 1);
  if (strcasecmp(part.c_str(), "MTBL") == 0) {
    if (hostMode_ != 2) Report(49);
    value = NewNode(kNodeMemoryTableToken, kTypeInteger);
    value->text = text;
    return NAME;
  }
  value = NewNode(kNodeDevice, kTypeInteger);
  std::string upper = part;
  for (size_t i = 0; i < upper.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(upper[i]);
    if ((ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC)) {
      ++i;  // a double-byte character: its trail byte stays as it is
      continue;
    }
    // Type 19 keeps the case of the name's first four characters (the station prefix and the
    // device letter) and of a fifth that is "i".
    bool keep = KeepsLetterCase(plcType_) && (i == 0 || (i == 1 && upper[1] == 'i'));
    if (ch < 0x80 && !keep) upper[i] = static_cast<char>(std::toupper(ch));
  }
  std::string full = station + "~" + upper;
  value->text = full;
  if (plcType_ < 0) {
    Report(38);
    return NAME;
  }
  int check = 1;
  if (checkDevice) {
    check = checkDevice(plcType_, full);
  } else if (upper.size() > 16) {
    check = -1;
  } else {
    char buf[32] = {};
    std::memcpy(buf, upper.data(), upper.size());
    if (CheckPlcDeviceName(build_, plcType_, buf) != 0) {
      check = -1;
    } else {
      full = station + "~" + std::string(buf, strnlen(buf, 16));
      if (CheckStationNumber(plcType_, full) < 0) check = 0;
    }
  }
  // The device record holds 19 characters: a longer name cannot be stored and is refused.
  if (check <= 0 || full.size() > 19) {
    Report(34);
    ReportDetailLinePac(full);
    return NAME;
  }
  value->text = full;
  // The origin travels with the node: the declaration that takes it may come after other
  // device names of the same statement have been read.
  value->stationOrigin = stationOrigin;
  value->deviceOrigin = deviceOrigin;
  return NAME;
}

int CompilerPac::LexNumber(int first, Node*& value) {
  std::string s(1, static_cast<char>(first));
  bool real = first == '.';
  bool exponent = false;
  bool tooLong = false;
  auto push = [&](int d) {
    if (s.size() < kNumberMax) s.push_back(static_cast<char>(d));
    else tooLong = true;
  };
  for (int d = Get();; d = Get()) {
    if (std::isdigit(d)) {
      push(d);
    } else if (d == '.' && !real && !exponent) {
      real = true;
      push(d);
    } else if ((d == 'E' || d == 'e') && !exponent) {
      int e = Get();
      if (std::isdigit(e) || e == '+' || e == '-') {
        exponent = true;
        push('E');
        push(e);
      } else {
        if (e != 0) Unget();
        Unget();
        break;
      }
    } else {
      if (d != 0) Unget();
      break;
    }
  }
  if (tooLong) {
    // A number longer than its 51-character buffer is refused rather than cut.
    Report(6);
    value = NewNode(kNodeInteger, kTypeInteger);
    return CONST;
  }
  if (!real && !exponent) {
    value = NewNode(kNodeInteger, kTypeInteger);
    value->integer = static_cast<int32_t>(std::strtoul(s.c_str(), nullptr, 10));
  } else {
    value = NewNode(kNodeReal, kTypeReal);
    value->real = std::strtof(s.c_str(), nullptr);
  }
  return CONST;
}

int CompilerPac::LexName(int first, Node*& value, bool qualified) {
  std::vector<std::string> parts(1);
  bool warned = false;
  auto readSegment = [&](std::string& out, int c) {
    for (; IsNameChar(c); c = Get()) {
      if (out.size() < kNameMax) {
        out.push_back(static_cast<char>(c));
      } else if (!warned) {
        Report(8);
        warned = true;
      }
    }
    return c;
  };
  int c = qualified ? first : readSegment(parts[0], first);
  if (c == '.') {
    while (c == '.') {
      parts.emplace_back();
      c = readSegment(parts.back(), Get());
    }
    if (c != 0) Unget();
    value = NewNode(kNodeQualified, kTypeId);
    // The tables store each part of the name in 10 bytes: longer parts are refused.
    const bool fits = parts.size() == 3 && parts[0].size() < 10 && parts[1].size() < 10 &&
                      parts[2].size() < 10;
    if (!fits) {
      Report(9);
      value->kind = kNodeError;
      return NAME;
    }
    value->screen = parts[0];
    value->part = parts[1];
    value->member = parts[2];
    return NAME;
  }
  const std::string& name = parts[0];
  int32_t type = -1;
  switch (c) {
    case '$':
      if (const BuiltinPac* row = FindBuiltinPac(name)) {
        value = NewNode(kNodeName, row->result);
        value->row = row;
        value->text = row->name;
        return row->result == 5 ? COMMAND : FUNCTION;
      }
      type = kTypeString;
      break;
    case '!': type = kTypeReal; break;
    case '%': type = kTypeInteger; break;
    case '@': type = kTypeId; break;
    default:
      if (c != 0) Unget();
      return ClassifyName(name, value);
  }
  value = NewNode(kNodeName, type);
  value->text = name;
  return NAME;
}

int CompilerPac::ClassifyName(const std::string& name, Node*& value) {
  static const FixedNameTable<ReservedWord> reserved(kReservedPac, [](const ReservedWord& w) { return w.word; });
  if (const ReservedWord* w = reserved.Find(name)) {
    if (w->token == LOGOP) {
      value = NewNode(kNodeName, kTypeNone);
      value->integer = w->kind;
    }
    return w->token;
  }
  if (std::optional<int32_t> property = PartPropertyNumber(name, true)) {
    value = NewNode(kNodeInteger, kTypeInteger);
    value->integer = *property;
    return CONST;
  }
  struct Logical {
    const char* name;
    uint32_t code;
  };
  static const Logical kLogical[] = {{"PRN", 1}, {"BCR", 2}, {"TKY", 4}, {"HST", 6}, {"SIO", 7}};
  for (const Logical& l : kLogical) {
    if (strcasecmp(l.name, name.c_str()) != 0) continue;
    bool set = l.code == 1 ? printer_ : l.code == 2 ? barcode_ : l.code == 4 ? tenkey_
             : l.code == 6 ? hostMode_ != 0 : true;
    if (!set) Report(49);
    value = NewNode(kNodeLogicalDevice, kTypeId);
    value->code = l.code;
    value->text = l.name;
    return CONST;
  }
  if (const BuiltinPac* row = FindBuiltinPac(name)) {
    value = NewNode(kNodeName, row->result);
    value->row = row;
    value->text = row->name;
    return row->result == 5 ? COMMAND : FUNCTION;
  }
  for (const std::string& t : textureNames_) {
    if (strcasecmp(t.c_str(), name.c_str()) == 0) {
      value = NewNode(kNodeTexture, kTypeId);
      value->text = name;
      return CONST;
    }
  }
  for (const std::string& t : textNames_) {
    if (strcasecmp(t.c_str(), name.c_str()) == 0) {
      value = NewNode(kNodeText, kTypeId);
      value->text = name;
      return CONST;
    }
  }
  value = NewNode(kNodeName, kTypeReal);
  value->text = name;
  return NAME;
}

}  // namespace kiltrum::compiler
