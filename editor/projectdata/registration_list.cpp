/*
 * Keeps three tables of names, one per kind, and reads and writes them as a text file with a
 * section for each. The constructor gives the tables their full size and nothing resizes them
 * later, so InRange is a sufficient check before indexing with number - 1. An empty string marks a
 * free number. SetName raises the changed flag, which decides whether Save writes at all.
 */
#include "editor/projectdata/registration_list.h"

#include <cstdio>

#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/number_string.h"
#include "platform/base/codepage.h"

namespace {
// Both arrays are indexed by RegistrationKind and must keep its order.
constexpr int kCapacity[RegistrationList::kKinds] = {kMaxScreenNumber, kMaxTextNumber, kMaxTextureNumber};
const char* const kSections[RegistrationList::kKinds] = {"[PAD]", "[STR]", "[TEX]"};
}  // namespace

RegistrationList::RegistrationList() {
  for (int k = 0; k < kKinds; ++k) names_[static_cast<size_t>(k)].resize(static_cast<size_t>(kCapacity[k]));
}

int RegistrationList::Capacity(int kind) { return kind >= 0 && kind < kKinds ? kCapacity[kind] : 0; }
const char* RegistrationList::SectionName(int kind) { return kind >= 0 && kind < kKinds ? kSections[kind] : ""; }

void RegistrationList::Clear() {
  for (auto& kind : names_)
    for (auto& n : kind) n.clear();
}

// Free numbers are skipped, so a search for an empty name gives 0 and not the first free number.
int RegistrationList::Find(std::string_view name, int kind) const {
  if (kind < 0 || kind >= kKinds) return 0;
  const auto& list = names_[static_cast<size_t>(kind)];
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i].empty() && plat::EqualsNoCase(list[i], name)) return static_cast<int>(i) + 1;
  return 0;
}

int RegistrationList::GetUsedCount(int kind) const {
  if (kind < 0 || kind >= kKinds) return 0;
  int n = 0;
  for (const auto& s : names_[static_cast<size_t>(kind)])
    if (!s.empty()) ++n;
  return n;
}

int RegistrationList::GetName(std::string& name, int number, int kind) const {
  if (!InRange(number, kind)) {
    name.clear();
    return 0;
  }
  name = names_[static_cast<size_t>(kind)][static_cast<size_t>(number - 1)];
  return 1;
}

// The pointer leads into the stored string and may dangle once that name is changed.
const char* RegistrationList::GetNameAt(int number, int kind) const {
  if (!InRange(number, kind)) return nullptr;
  return names_[static_cast<size_t>(kind)][static_cast<size_t>(number - 1)].c_str();
}

int RegistrationList::SetName(std::string_view name, int number, int kind) {
  if (!InRange(number, kind)) return 0;
  names_[static_cast<size_t>(kind)][static_cast<size_t>(number - 1)] = std::string(name);
  changed_ = 1;
  return 1;
}

// A missing file is a success and leaves the list as it is. The list is not emptied first: entries
// are laid over those present, and a number given twice keeps the later name.
int RegistrationList::Load(std::string_view path) {
  if (!FileExists(path)) return 1;
  LoadErrorDetail.clear();
  CQxStdioFile file;
  if (!OpenListFile(file, path, plat::InputKind::Registration)) return 0;
  int lineNo = 0;
  int kind = -1;
  std::vector<std::string> fields;
  bool ok = ReadListLines(file, lineNo, [&](const std::string& line) {
    int header = -1;
    for (int k = 0; k < kKinds; ++k)
      if (IsSectionHeader(line, kSections[k])) header = k;
    if (header >= 0) {
      kind = header;
      return true;
    }
    // Lines ahead of the first known section are ignored.
    if (kind < 0) return true;
    if (SplitFields(fields, line, 32) != 2) return false;
    int number = TextToLong(fields[0]);
    // The limit depends on the section: 1024 fails the load under "[PAD]" but is accepted under
    // "[STR]" and "[TEX]".
    if (!InRange(number, kind)) return false;
    names_[static_cast<size_t>(kind)][static_cast<size_t>(number - 1)] = fields[1];
    return true;
  });
  file.Close();
  changed_ = 0;
  if (!ok) {
    LoadErrorDetail = LineErrorDetail(lineNo);
    return 0;
  }
  return 1;
}

std::string RegistrationList::Encode() const {
  std::string text;
  char num[16];
  for (int k = 0; k < kKinds; ++k) {
    text += kSections[k];
    text += "\r\n";
    const auto& list = names_[static_cast<size_t>(k)];
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].empty()) continue;
      // Four digits are a minimum: 7 becomes "0007=", 10240 keeps its five.
      std::snprintf(num, sizeof num, "%04d=", static_cast<int>(i) + 1);
      text += num;
      text += list[i];
      text += "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

int RegistrationList::Save(std::string_view path) {
  // An unchanged list is not written even to a new path; SetChanged(true) forces it. The flag
  // falls only after a successful write, so a failed save can be repeated.
  if (!changed_) return 1;
  if (!WriteListFile(path, Encode())) return 0;
  changed_ = 0;
  return 1;
}
