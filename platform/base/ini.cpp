#include "platform/base/ini.h"

#include <cstdlib>

#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"

namespace plat {
namespace {

constexpr size_t npos = std::string::npos;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  doc.eol_ = text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos ? "\r\n" : "\n";
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    std::string_view raw = text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    i = j == std::string_view::npos ? text.size() : j + 1;
    Line line;
    // Each line keeps its own end, so that a file of mixed line ends and a lone CR (at the end of
    // the file, say) are written back as they were read.
    // A lone CR ending the last line is its line end too, no part of a name or value.
    const bool cr = !raw.empty() && raw.back() == '\r';
    if (cr) raw.remove_suffix(1);
    line.end = j == std::string_view::npos ? (cr ? "\r" : "") : (cr ? "\r\n" : "\n");
    line.text = std::string(raw);
    std::string_view t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      line.kind = Kind::Section;
      line.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
      size_t eq = t.find('=');
      if (eq != std::string_view::npos && eq > 0 && !Trim(t.substr(0, eq)).empty()) {
        line.kind = Kind::Entry;
        line.name = std::string(Trim(t.substr(0, eq)));
        line.value = std::string(Trim(t.substr(eq + 1)));
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.end;
  }
  return out;
}

void IniDocument::EndLastLine() {
  if (lines_.empty()) return;
  std::string& end = lines_.back().end;
  if (end.empty()) end = eol_;
  else if (end == "\r") end = "\r\n";  // a lone CR stays, now ending a whole line
}

size_t IniDocument::findSection(std::string_view section) const {
  for (size_t k = 0; k < lines_.size(); ++k)
    if (lines_[k].kind == Kind::Section && EqualsNoCase(lines_[k].name, section)) return k;
  return npos;
}

size_t IniDocument::sectionEnd(size_t h) const {
  size_t k = h + 1;
  while (k < lines_.size() && lines_[k].kind != Kind::Section) ++k;
  return k;
}

size_t IniDocument::findKey(size_t h, std::string_view key) const {
  size_t end = sectionEnd(h);
  for (size_t k = h + 1; k < end; ++k)
    if (lines_[k].kind == Kind::Entry && EqualsNoCase(lines_[k].name, key)) return k;
  return npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t h = findSection(section);
  if (h == npos) return std::nullopt;
  size_t k = findKey(h, key);
  if (k == npos) return std::nullopt;
  return Unquote(lines_[k].value);
}

bool IniDocument::HasSection(std::string_view section) const { return findSection(section) != npos; }

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.kind != Kind::Section) continue;
    bool seen = false;
    for (const std::string& s : out) seen = seen || EqualsNoCase(s, l.name);
    if (!seen) out.push_back(l.name);
  }
  return out;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  size_t h = findSection(section);
  if (h == npos) return out;
  size_t end = sectionEnd(h);
  for (size_t k = h + 1; k < end; ++k)
    if (lines_[k].kind == Kind::Entry) out.push_back(lines_[k].name);
  return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  size_t h = findSection(section);
  if (h == npos) {
    Line head;
    head.kind = Kind::Section;
    head.name = std::string(section);
    head.text = "[" + head.name + "]";
    head.end = eol_;
    EndLastLine();
    lines_.push_back(std::move(head));
    h = lines_.size() - 1;
  }
  size_t k = findKey(h, key);
  if (k != npos) {
    lines_[k].value = std::string(value);
    lines_[k].text = lines_[k].name + "=" + lines_[k].value;
    return;
  }
  size_t at = h + 1;
  size_t end = sectionEnd(h);
  for (size_t m = h + 1; m < end; ++m)
    if (lines_[m].kind == Kind::Entry) at = m + 1;
  Line e;
  e.kind = Kind::Entry;
  e.name = std::string(key);
  e.value = std::string(value);
  e.text = e.name + "=" + e.value;
  e.end = eol_;
  if (at == lines_.size()) EndLastLine();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  size_t h = findSection(section);
  if (h == npos) return false;
  size_t k = findKey(h, key);
  if (k == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
  return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
  size_t h = findSection(section);
  if (h == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
               lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(h)));
  return true;
}

namespace {

// The document of a file; an empty one when the file does not exist; nothing when it cannot be read.
// Outside a read scope every key read reads the file again (another program may have written it):
// the file is simply opened, and only a file that cannot be opened is asked whether it exists.
std::optional<IniDocument> ReadIni(std::string_view file) {
  auto data = LoadFile(file, InputLimit(InputKind::Settings));
  if (!data) {
    if (PathExists(file)) return std::nullopt;
    return IniDocument::Parse("");
  }
  return IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

thread_local IniReadScope* currentScope = nullptr;

// The document of a file to read keys from: the one the running thread's scope holds, else the
// file read now into own.
const std::optional<IniDocument>& ReadableIni(std::string_view file, std::optional<IniDocument>& own) {
  if (currentScope) return currentScope->Document(file);
  own = ReadIni(file);
  return own;
}

// The document of a file to change.
std::optional<IniDocument> LoadIni(std::string_view file) {
  std::optional<IniDocument> own;
  return ReadableIni(file, own);
}

std::string CutToBuffer(std::string_view s, size_t bufferSize) {
  if (bufferSize == 0) return {};
  return std::string(s.substr(0, bufferSize - 1));
}

std::string NameList(const std::vector<std::string>& names, size_t bufferSize) {
  std::string out;
  for (const std::string& n : names) {
    out += n;
    out += '\0';
  }
  // The list and its closing NUL must fit; a list that does not is cut and closed with two NULs.
  if (out.size() + 1 <= bufferSize) return out;
  if (bufferSize < 2) return {};
  out.resize(bufferSize - 2);
  out += '\0';
  return out;
}

}  // namespace

std::string GetProfileString(std::string_view file, const char* section, const char* key,
                             const char* defaultValue, size_t bufferSize) {
  std::optional<IniDocument> own;
  const std::optional<IniDocument>& doc = ReadableIni(file, own);
  if (doc && !section) return NameList(doc->Sections(), bufferSize);
  if (doc && !key) return NameList(doc->Keys(section), bufferSize);
  if (doc && section && key) {
    if (auto v = doc->Get(section, key)) return CutToBuffer(*v, bufferSize);
  }
  std::string_view def = defaultValue ? defaultValue : "";
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return CutToBuffer(def, bufferSize);
}

int GetProfileInt(std::string_view file, const char* section, const char* key, int defaultValue) {
  std::string v = GetProfileString(file, section, key, "", 4096);
  if (v.empty() || !section || !key) return defaultValue;
  long long n = std::strtoll(v.c_str(), nullptr, 10);
  // The value is taken as a 32-bit number, as the system's routine gives it.
  return static_cast<int>(static_cast<unsigned int>(n));
}

std::vector<std::string> GetProfileSections(std::string_view file) {
  std::optional<IniDocument> own;
  const std::optional<IniDocument>& doc = ReadableIni(file, own);
  return doc ? doc->Sections() : std::vector<std::string>{};
}

std::vector<std::string> GetProfileKeys(std::string_view file, std::string_view section) {
  std::optional<IniDocument> own;
  const std::optional<IniDocument>& doc = ReadableIni(file, own);
  return doc ? doc->Keys(section) : std::vector<std::string>{};
}

namespace {

// Whether a section, key and value can be written: a line end inside one would split it into other
// lines of the file, a ']' would end the section's name and a '=' the key's.
bool WritableEntry(const char* section, const char* key, const char* value) {
  auto breaks = [](const char* s) { return s && std::string_view(s).find_first_of("\r\n") != std::string_view::npos; };
  if (breaks(section) || breaks(key) || breaks(value)) return false;
  if (std::string_view(section).find(']') != std::string_view::npos) return false;
  return !key || std::string_view(key).find('=') == std::string_view::npos;
}

// Saves the document whole; the read scope then holds what the file holds (after a failed save
// the file is read again).
bool SaveIni(std::string_view file, IniDocument&& doc) {
  std::string text = doc.Serialize();
  auto r = SaveFile(file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (currentScope) {
    if (r.ok())
      currentScope->Keep(file, std::move(doc));
    else
      currentScope->Forget(file);
  }
  return r.ok();
}

}  // namespace

bool WriteProfileString(std::string_view file, const char* section, const char* key, const char* value) {
  if (!section) return !key && !value;  // the flush form; nothing is cached here
  if (!WritableEntry(section, key, value)) return false;
  std::optional<IniDocument> doc = LoadIni(file);
  if (!doc) return false;
  if (!key) {
    if (!doc->RemoveSection(section)) return true;
  } else if (!value) {
    if (!doc->RemoveKey(section, key)) return true;
  } else {
    doc->Set(section, key, value);
  }
  return SaveIni(file, std::move(*doc));
}

bool WriteProfileStrings(std::string_view file, const std::vector<ProfileEntry>& entries) {
  std::optional<IniDocument> doc = LoadIni(file);
  if (!doc) return false;
  bool all = true;
  for (const ProfileEntry& e : entries) {
    if (WritableEntry(e.section.c_str(), e.key.c_str(), e.value.c_str()))
      doc->Set(e.section, e.key, e.value);
    else
      all = false;
  }
  return SaveIni(file, std::move(*doc)) && all;
}

IniReadScope::IniReadScope() : previous_(currentScope) { currentScope = this; }

IniReadScope::~IniReadScope() { currentScope = previous_; }

const std::optional<IniDocument>& IniReadScope::Document(std::string_view file) {
  auto it = docs_.find(file);
  if (it == docs_.end()) {
    ++reads_;
    it = docs_.emplace(std::string(file), ReadIni(file)).first;
  }
  return it->second;
}

}  // namespace plat
