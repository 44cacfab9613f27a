#pragma once
// INI files with the private-profile behaviour the editor's settings, panel table and project files
// rely on: sections and keys found without regard to case (the first of equal names wins), values
// trimmed of blanks and tabs and of one pair of enclosing quotes, values cut to the caller's buffer
// size, keys and whole sections deleted, a write that creates the file and the section when they
// are missing, and comments and odd lines kept as they stand when the file is rewritten.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One INI text held as its lines; edits touch only the lines they concern.
class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  // The text again, with the line end the source used (CR LF for a new document).
  std::string Serialize() const;

  // The value of a key (trimmed, enclosing quotes removed), nothing when the key or its section is
  // missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Section names in file order (each name once, as first written).
  std::vector<std::string> Sections() const;
  // Key names of the first section of that name, in file order.
  std::vector<std::string> Keys(std::string_view section) const;

  // Replaces the value of an existing key (its name keeps its case) or adds the key after the last
  // key of the section, adding the section at the end when it is missing.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // True when something was removed.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes the section header and every line up to the next section.
  bool RemoveSection(std::string_view section);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the line as read (without its line end), or as rendered after an edit
    std::string end;    // its own line end: CR LF, LF, or for the last line a lone CR or nothing
    std::string name;   // section or key name
    std::string value;  // an entry's raw value (trimmed)
  };
  // Index of the first header of a section, or npos.
  size_t findSection(std::string_view section) const;
  // One past the last line of the section whose header is at h.
  size_t sectionEnd(size_t h) const;
  size_t findKey(size_t h, std::string_view key) const;
  // Gives the last line a line end before a line is added behind it.
  void EndLastLine();

  std::vector<Line> lines_;
  std::string eol_ = "\r\n";  // the line end of added lines
};

// The private-profile read: the value of the key, or the default (trailing blanks removed) when the
// file, the section or the key is missing, cut to bufferSize - 1 bytes. A null section gives the
// section names and a null key the key names of the section, each followed by a NUL, cut so that the
// list still fits the buffer with its closing NUL. A bufferSize of 0 gives an empty text.
std::string GetProfileString(std::string_view file, const char* section, const char* key,
                             const char* defaultValue, size_t bufferSize);
// The leading decimal number of the value (sign allowed); the default when the key is missing or its
// value is empty; 0 when the value does not start with a number.
int GetProfileInt(std::string_view file, const char* section, const char* key, int defaultValue);
std::vector<std::string> GetProfileSections(std::string_view file);
std::vector<std::string> GetProfileKeys(std::string_view file, std::string_view section);

// The private-profile write. All three null: flushes (nothing is cached here) and succeeds. A null
// key removes the section, a null value removes the key; otherwise the value is written. The file is
// saved whole through a temporary file. False when the file cannot be read or written, or for a null
// section with a key.
bool WriteProfileString(std::string_view file, const char* section, const char* key, const char* value);
// One write of many keys: each entry's value is set as WriteProfileString sets it, and the file is
// read once and saved once (a settings save of fifty keys is one rewrite, not fifty). An entry that
// WriteProfileString would refuse is left out and makes the answer false; the others are written.
struct ProfileEntry {
  std::string section, key, value;
};
bool WriteProfileStrings(std::string_view file, const std::vector<ProfileEntry>& entries);

// While a scope lives on the running thread, the private-profile reads take each file once: the
// first read of a file keeps its document (or that it cannot be read), and every later read of
// the same path answers from it. A write through WriteProfileString keeps the document it wrote.
// For a run of reads that belong together (a settings or project file read key by key); outside
// a scope every read reads the file again, as another program may have written it.
class IniReadScope {
 public:
  IniReadScope();
  ~IniReadScope();
  IniReadScope(const IniReadScope&) = delete;
  IniReadScope& operator=(const IniReadScope&) = delete;

  // The document of a file as this scope holds it: read now when it is not held yet.
  const std::optional<IniDocument>& Document(std::string_view file);
  void Keep(std::string_view file, IniDocument doc) { docs_.insert_or_assign(std::string(file), std::move(doc)); }
  void Forget(std::string_view file) {
    if (auto it = docs_.find(file); it != docs_.end()) docs_.erase(it);
  }
  // Files read so far (for tests).
  size_t FilesRead() const { return reads_; }

 private:
  IniReadScope* previous_;
  std::map<std::string, std::optional<IniDocument>, std::less<>> docs_;
  size_t reads_ = 0;
};

}  // namespace plat
