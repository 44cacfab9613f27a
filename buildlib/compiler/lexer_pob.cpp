// The lexer of the POB output family: reserved words, part properties, logical devices, built-in
// names, literals, PLC device names, comments and line ends, with the mode-dependent "=".
#include <strings.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "buildlib/compiler/builtins_pob.h"
#include "buildlib/compiler/common/lex_scan.h"
#include "buildlib/compiler/common/part_properties.h"
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"
#include "platform/base/codepage.h"
#include "grammar_pob.tab.h"

namespace kiltrum::compiler {

namespace {

struct Word {
  const char* word;
  int token;
  char op;
};

// TO is listed twice, as in the panel compiler's table; the first match wins.
const Word kReservedWords[] = {
    {"INIT", INIT, 0},       {"CONF", CONF, 0},     {"EVNT", EVNT, 0},       {"GLOBAL", GLOBAL, 0},
    {"DIM", DIM, 0},         {"LOCAL", LOCAL, 0},   {"STATIC", STATIC, 0},   {"BACKUP", BACKUP, 0},
    {"STRING", STRING, 0},   {"AUTO", AUTO, 0},     {"END", END, 0},         {"ENDIF", ENDIF, 0},
    {"GOTO", GOTO, 0},       {"EXIT", EXIT, 0},     {"CYCLIC", CYCLIC, 0},   {"CYCLIC2", CYCLIC2, 0},
    {"EVENTWR", EVENTWR, 0}, {"FIELD", FIELD, 0},   {"FOR", FOR, 0},         {"TO", TO, 0},
    {"STEP", STEP, 0},       {"NEXT", NEXT, 0},     {"SELECT", SELECT, 0},   {"CASE", CASE, 0},
    {"ELSE", ELSE, 0},       {"ELSEIF", ELSEIF, 0}, {"FUNCTION", FUNCTION, 0}, {"IF", IF, 0},
    {"THEN", THEN, 0},       {"GOSUB", GOSUB, 0},   {"RETURN", RETURN, 0},   {"WHILE", WHILE, 0},
    {"WEND", WEND, 0},       {"NOT", NOT, 0},       {"AND", LOGIC, '&'},     {"OR", LOGIC, '|'},
    {"XOR", LOGIC, '^'},     {"MOD", MOD, 0},       {"CONST", CONST, 0},     {"DECLARE", DECLARE, 0},
    {"TO", TO, 0},
};

// Logical devices by connection option; the code is 0x80000000 + option + 1.
const char* const kLogicalDevices[7] = {nullptr, "PRN", "BCR", nullptr, "TKY", nullptr, "HST"};

constexpr size_t kNameRead = 60;
constexpr size_t kNameMax = 22;
constexpr size_t kStringMax = 256;
constexpr size_t kDeviceMax = 20;
constexpr size_t kQualifiedField = 9;

bool IsLead(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsNameStart(int c) { return std::isalpha(c) || c == '_' || IsLead(c); }
bool IsNameChar(int c) { return std::isalnum(c) || c == '_'; }

// The ASCII bytes of a name after its first: letters, digits and "_" (a byte above 0x7F goes
// through the byte-by-byte reading, which knows double-byte characters).
struct NameRunTable {
  bool take[256] = {};
  NameRunTable() {
    for (int c = 0; c < 128; ++c) take[c] = IsNameChar(c);
  }
};
const NameRunTable kNameRun;
using lex::IsDeviceChar;

// The grammar's token of each shared operator and the character its node keeps (a relation of
// two characters has one of its own), in the order of lex::Operator.
struct OperatorToken {
  int token;
  char op;
};
constexpr OperatorToken kOperatorsPob[] = {
    {0, 0},        {ADDOP, '+'},  {ADDOP, '-'}, {DIVOP, '/'},  {DIVOP, '\\'},
    {RELOP, '<'},  {RELOP, '('},  {EQOP, '!'},  {RELOP, '>'},  {RELOP, ')'},
};
static_assert(std::size(kOperatorsPob) == size_t(lex::Operator::kGreaterEqual) + 1);

int32_t TypeBySuffix(const std::string& name) {
  if (name.empty()) return kTypeNotGiven;
  switch (name.back()) {
    case '%': return kTypeInteger;
    case '!': return kTypeReal;
    case '$': return kTypeString;
    case '@': return kTypeId;
    default: return kTypeNotGiven;
  }
}

}  // namespace

std::span<const BuiltinRow> CompilerPob::Functions() {
  return {kBuiltinFunctionsPob, kBuiltinFunctionsPobCount};
}
std::span<const BuiltinRow> CompilerPob::Commands() {
  return {kBuiltinCommandsPob, kBuiltinCommandsPobCount};
}

int CompilerPob::Get() { return reader_.Get(); }

int CompilerPob::LexPob(Node*& value) {
  value = nullptr;
  int c;
  do c = Get(); while (c == ' ' || c == '\t');
  afterLineFeed_ = false;
  auto unget = [this](int ch) {
    if (ch) reader_.Unget();
  };

  // A comment runs to the carriage return, which is its line's end.
  if (c == '\'') return lex::SkipComment('\r', [this] { return Get(); }) == 0 ? 0 : CR;
  if (c == '"') return LexString(value);
  if (std::isxdigit(c)) {
    bool isDevice = false;
    int t = LexDevice(c, value, isDevice);
    if (isDevice) return t;
  }
  if (IsNameStart(c)) return LexName(c, value);
  if (std::isdigit(c)) return LexNumber(c, value);
  if (c == '.') {
    int d = Get();
    unget(d);
    if (std::isdigit(d)) return LexNumber(c, value);
    if (IsNameStart(d)) return LexName(c, value);
    return '.';
  }
  if (c == '&') {
    int h = Get();
    int base = lex::RadixOf(h);
    if (base == 0) {
      unget(h);
      return 0;
    }
    uint32_t v = lex::ScanRadixDigits(base, [this] { return Get(); }, [this] { reader_.Unget(); });
    value = NewNode(kNodeInteger, kTypeInteger);
    value->integer = static_cast<int32_t>(v);
    return CONSTANT;
  }
  if (c == '#') return LexConstantName(value);
  if (const lex::Operator op = lex::ScanOperator(c, [this] { return Get(); }, unget); op != lex::Operator::kNone) {
    value = NewNode(kNodeName, kTypeNone);
    value->op = kOperatorsPob[size_t(op)].op;
    return kOperatorsPob[size_t(op)].token;
  }

  switch (c) {
    case 0: return 0;
    case '\n': afterLineFeed_ = true; return LF;
    case '\r': return CR;
    case '=':
      if (expressionParseMode == 2) {
        if (declarationClass == kClassNone) expressionParseMode = 1;
        return '=';
      }
      value = NewNode(kNodeName, kTypeNone);
      value->op = '=';
      return EQOP;
    default: return c;
  }
}

// A text ends at its line: an unclosed one is reported where the line ends.
int CompilerPob::LexString(Node*& value) {
  lex::QuotedText q = lex::ScanQuoted(
      kStringMax, "\r\n", [this] { return Get(); }, [this] { reader_.Unget(); }, [this] { ReportHere(2); });
  if (!q.closed) ReportHere(3);
  value = NewNode(kNodeString, kTypeString);
  value->text = std::move(q.text);
  return CONSTANT;
}

int CompilerPob::LexNumber(int first, Node*& value) {
  std::string t(1, static_cast<char>(first));
  bool dot = first == '.', exp = false;
  for (;;) {
    int c = Get();
    if (std::isdigit(c)) {
      t.push_back(static_cast<char>(c));
    } else if (c == '.' && !dot && !exp) {
      dot = true;
      t.push_back('.');
    } else if ((c == 'E' || c == 'e') && !exp) {
      int s = Get();
      if (std::isdigit(s)) {
        t.push_back('E');
        t.push_back(static_cast<char>(s));
        exp = true;
      } else if (s == '+' || s == '-') {
        int d = Get();
        if (std::isdigit(d)) {
          t.push_back('E');
          t.push_back(static_cast<char>(s));
          t.push_back(static_cast<char>(d));
          exp = true;
        } else {
          if (d) reader_.Unget();
          reader_.Unget();
          reader_.Unget();
          break;
        }
      } else {
        if (s) reader_.Unget();
        reader_.Unget();
        break;
      }
    } else {
      if (c) reader_.Unget();
      break;
    }
  }
  if (!dot && !exp) {
    uint32_t v = 0;
    for (char ch : t) v = v * 10u + static_cast<uint32_t>(ch - '0');
    value = NewNode(kNodeInteger, kTypeInteger);
    value->integer = static_cast<int32_t>(v);
  } else {
    value = NewNode(kNodeReal, kTypeReal);
    value->real = std::strtof(t.c_str(), nullptr);
  }
  return CONSTANT;
}

int CompilerPob::LexConstantName(Node*& value) {
  std::string name;
  for (;;) {
    int c = Get();
    if (c == '#') break;
    if (c == 0 || c == '\r' || c == '\n') {
      if (c) reader_.Unget();
      return 0;
    }
    if (name.size() < kNameMax) name.push_back(static_cast<char>(c));
  }
  if (constMode == 0) return 0;
  if (constMode == 2) {
    value = NewNode(kNodeName, kTypeNone);
    value->text = name;
    return CONSTNAME;
  }
  if (auto it = constantIndex_.find(FoldName(name)); it != constantIndex_.end()) {
    const Constant& k = constants_[it->second];
    value = NewNode(k.value.kind, k.value.type);
    *value = k.value;
    return CONSTANT;
  }
  ReportHere(16);
  value = NewNode(kNodeInteger, kTypeInteger);
  return CONSTANT;
}

// A PLC device name: a station prefix of one or two hexadecimal digits, or three decimal digits
// starting with 0, 1 or 2, then "~" and the device part.
int CompilerPob::LexDevice(int first, Node*& value, bool& isDevice) {
  isDevice = false;
  // A station goes on with "~" or another digit: when the text goes on with any other byte the
  // reads below would give back all they read, so they are left out.
  if (const int next = reader_.PeekPlain(); next >= 0 && next != '~' && !std::isxdigit(next)) return 0;
  SourceOrigin stationOrigin = reader_.Origin();
  // The origin of the first character: it was read already, so step back to take it.
  reader_.Unget();
  stationOrigin = reader_.Origin();
  reader_.Get();
  std::optional<std::string> prefix =
      lex::ScanStationPrefix(first, [this] { return Get(); }, [this] { reader_.Unget(); });
  if (!prefix) return 0;
  isDevice = true;
  std::string station = static_cast<char>(first) + *prefix;
  SourceOrigin deviceOrigin = reader_.Origin();
  std::string part;
  bool tooLong = false;
  for (;;) {
    int c = Get();
    if (!IsDeviceChar(c)) {
      if (c) reader_.Unget();
      break;
    }
    if (station.size() + 1 + part.size() < kDeviceMax) part.push_back(static_cast<char>(c));
    else tooLong = true;
  }
  if (tooLong) ReportHere(36);
  value = NewNode(kNodeDevice, kTypeInteger);
  value->stationOrigin = stationOrigin;
  value->deviceOrigin = deviceOrigin;
  int token = DEVICE;
  if (strcasecmp(part.c_str(), "MTBL") == 0) {
    value->kind = kNodeMemoryTableToken;
    value->text = station + "~MTBL";
    if (connection_[6] != 2) ReportHere(42);
    return MTBL;
  }
  if (connection_[0] < 0) {
    ReportHere(38);
    value->kind = kNodeError;
    value->text = station + "~" + part;
  } else {
    std::string text = station + "~" + part;
    bool ok = NormaliseDevice(text);
    if (!ok) {
      ReportHere(34);
      value->kind = kNodeError;
      value->text = station + "~" + part;
    } else {
      value->text = text;
    }
  }
  if (mode_ & (kModeLibrary | kModeSingleFunction)) ReportHere(41);
  return token;
}

int CompilerPob::LexName(int first, Node*& value) {
  bool warned = false;
  auto readPart = [&](int c) {
    std::string p;
    while (c && (IsNameChar(c) || IsLead(c))) {
      int second = 0;
      if (IsLead(c)) second = Get();
      size_t w = second ? 2 : 1;
      if (p.size() + w <= kNameRead) {
        p.push_back(static_cast<char>(c));
        if (second) p.push_back(static_cast<char>(second));
      } else if (!warned) {
        ReportHere(8);
        warned = true;
      }
      if (second == 0 && IsLead(c)) {
        // The text ended inside a double-byte character: the lone lead byte is the name's last
        // byte and nothing is given back, so the next token is the end of the text.
        c = 0;
        break;
      }
      // The plain letters and digits that follow, while the name has room for them.
      if (p.size() < kNameRead) reader_.TakeRun(kNameRun.take, kNameRead - p.size(), p);
      c = Get();
    }
    if (c == '!' || c == '$' || c == '%' || c == '@') {
      p.push_back(static_cast<char>(c));
      c = Get();
    }
    if (c) reader_.Unget();
    return p;
  };
  // A plain name is one part; the parts of a qualified one are gathered only once a "." shows.
  std::string name;
  std::vector<std::string> parts;
  bool qualified = false;
  if (first == '.') {  // ".part.member": the screen part is empty
    parts.push_back("");
    parts.push_back(readPart(Get()));
    qualified = true;
  } else {
    name = readPart(first);
  }
  for (;;) {
    int c = Get();
    if (c != '.') {
      if (c) reader_.Unget();
      break;
    }
    if (!qualified) parts.push_back(std::move(name));
    qualified = true;
    int d = Get();
    parts.push_back(readPart(d));
  }
  if (qualified) return LexQualified(std::move(parts), parts.size() == 3, value);
  if (name.size() > kNameMax) {
    ReportHere(8);
    name.resize(kNameMax);
  }
  return ClassifyName(name, value);
}

int CompilerPob::LexQualified(std::vector<std::string> parts, bool ok, Node*& value) {
  value = NewNode(kNodeQualified, kTypeId);
  if (!ok) {
    ReportHere(9);
    return CONSTANT;
  }
  std::string screen = parts[0], part = parts[1], member = parts[2];
  if (screen.empty()) {
    screen = msgScreen_;
    if (part.empty()) {
      part = msgPart_;
      if (part.empty()) member.clear();
    }
  } else if (part.empty()) {
    member.clear();
  }
  auto cut = [](std::string s) {
    if (s.size() > kQualifiedField) s.resize(kQualifiedField);
    return s;
  };
  value->screen = cut(screen);
  value->part = cut(part);
  value->member = cut(member);
  return CONSTANT;
}

const CompilerPob::RecordNameSets& CompilerPob::RecordNames() {
  RecordNameSets& r = recordNames_;
  const MKC_LIB* lib = build_.textureLibrary;
  const MKC_STR* texts = build_.texts;
  if (r.built && r.textureLibrary == lib && r.textRecord == texts && (!lib || r.textureCount == lib->count) &&
      (!texts || r.textCount == texts->count))
    return r;
  r = RecordNameSets{};
  r.built = true;
  r.textureLibrary = lib;
  r.textRecord = texts;
  if (lib) {
    r.textureCount = lib->count;
    for (uint16_t i = 0; i < lib->count; ++i)
      if (lib->entries[i].name) {
        r.filter.Add(*r.textures.insert(FoldName(lib->entries[i].name)).first);
      }
  }
  if (texts) {
    r.textCount = texts->count;
    for (uint16_t i = 0; i < texts->count; ++i)
      if (texts->entries[i].name) {
        r.texts.insert(plat::UpperCase(texts->entries[i].name));
        r.filter.Add(*r.textsFolded.insert(FoldName(texts->entries[i].name)).first);
      }
  }
  return r;
}

namespace {

// What a name is among the fixed names of the language: a reserved word, a built-in function or
// a built-in command (the first row of each name, as a scan of each table in order finds it).
struct FixedName {
  const Word* word = nullptr;
  const BuiltinRow* function = nullptr;
  const BuiltinRow* command = nullptr;
};

struct FixedNameSet {
  FoldedMap<FixedName> names;
  // Every name of the table: a name it turns away is no fixed name.
  NameFilter filter;
};

const FixedNameSet& FixedNames() {
  static const FixedNameSet table = [] {
    FixedNameSet table;
    FoldedMap<FixedName>& t = table.names;
    for (const Word& w : kReservedWords) {
      FixedName& f = t[FoldName(w.word)];
      if (!f.word) f.word = &w;
    }
    for (const BuiltinRow& r : CompilerPob::Functions()) {
      FixedName& f = t[FoldName(r.name)];
      if (!f.function) f.function = &r;
    }
    for (const BuiltinRow& r : CompilerPob::Commands()) {
      FixedName& f = t[FoldName(r.name)];
      if (!f.command) f.command = &r;
    }
    for (const auto& [name, row] : t) table.filter.Add(name);
    return table;
  }();
  return table;
}

}  // namespace

// A name is, in this order: a reserved word, a part property, a logical device, a built-in
// function or command, a texture or a registered text, a declared function, or else a name.
int CompilerPob::ClassifyName(const std::string& name, Node*& value) {
  const FoldedName key(name);
  const FixedNameSet& fixedNames = FixedNames();
  const FixedName* fixed = nullptr;
  if (fixedNames.filter.MayHold(key.view())) {
    const auto found = fixedNames.names.find(key.view());
    if (found != fixedNames.names.end()) fixed = &found->second;
  }
  if (fixed && fixed->word) {
    const Word* w = fixed->word;
    if (w->op) {
      value = NewNode(kNodeName, kTypeNone);
      value->op = w->op;
    }
    return w->token;
  }
  // Every part property starts with "_".
  if (!name.empty() && name[0] == '_') {
    if (std::optional<int32_t> property = PartPropertyNumber(name, false)) {
      value = NewNode(kNodeInteger, kTypeInteger);
      value->integer = *property;
      return CONSTANT;
    }
  }
  // Every logical device has three letters, the first of them P, B, T or H.
  if (name.size() == 3 && std::strchr("PBTH", key.view()[0]) && key.view()[0] != 0) {
    for (int option = 0; option < 7; ++option) {
      const char* dev = kLogicalDevices[option];
      if (dev && strcasecmp(dev, name.c_str()) == 0) {
        value = NewNode(kNodeLogicalDevice, kTypeId);
        value->code = 0x80000000u + static_cast<uint32_t>(option) + 1;
        value->text = dev;
        if (connection_[static_cast<size_t>(option)] == -1) ReportHere(49);
        return CONSTANT;
      }
    }
  }
  if (fixed && fixed->function) {
    const BuiltinRow* row = fixed->function;
    value = NewNode(kNodeBuiltinCall, row->result);
    value->row = row;
    value->text = row->name;
    return BUILTIN;
  }
  if (fixed && fixed->command) {
    const BuiltinRow* row = fixed->command;
    value = NewNode(kNodeBuiltinCall, row->result);
    value->row = row;
    value->text = row->name;
    return COMMAND;
  }
  const RecordNameSets* records = build_.textureLibrary || build_.texts ? &RecordNames() : nullptr;
  if (records && !records->filter.MayHold(key.view())) records = nullptr;
  if (records && build_.textureLibrary && records->textures.find(key.view()) != records->textures.end()) {
    value = NewNode(kNodeTexture, kTypeId);
    value->text = name;
    return CONSTANT;
  }
  if (records && build_.texts && records->textsFolded.find(key.view()) != records->textsFolded.end() &&
      records->texts.count(plat::UpperCase(name))) {
    value = NewNode(kNodeText, kTypeId);
    value->text = name;
    return CONSTANT;
  }
  if (FunctionDecl* f = FindDeclaration(name)) {
    value = NewNode(kNodeUserFunctionToken, f->resultType);
    value->text = f->name;
    return USERFN;
  }
  value = NewNode(kNodeName, TypeBySuffix(name));
  value->text = name;
  return NAME;
}

}  // namespace kiltrum::compiler
