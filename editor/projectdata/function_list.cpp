/*
 * Holds functions as three lists sharing one index: body, flag and header. Edits of single
 * functions go through Changed, which marks the list and stamps the change time. Standard and user
 * functions live together, told apart only by their flag, so Load adds to what is there and Save
 * writes just the functions with the requested flag. A function is identified by the name at the
 * start of its header, which Find compares and Put uses to replace or append.
 */
#include "editor/projectdata/function_list.h"

#include <cstdio>
#include <cstring>

#include "editor/projectdata/list_file.h"
#include "editor/projectdata/text_list.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "platform/base/codepage.h"

namespace {

// The first field of a header line (the function's name), trimmed; empty when it has none.
std::string HeaderName(std::string_view header) {
  // Without a comma or equals sign, end is npos and the whole header is taken as the name.
  size_t end = header.find_first_of(",=");
  std::string name;
  TrimBlanks(name, header.substr(0, end));
  return name;
}

}  // namespace

bool IsValidFunctionDecl(const FunctionDecl& decl) {
  // strnlen returns the full field size when it finds no zero byte, so 21 characters pass and an
  // unterminated name of 22 fails.
  return ::strnlen(decl.name, sizeof decl.name) < sizeof decl.name && decl.argumentCount < 21;
}

int FormatFunctionDecl(std::string& out, const FunctionDecl& decl) {
  char buf[64];
  std::string name(decl.name, ::strnlen(decl.name, sizeof decl.name));
  std::snprintf(buf, sizeof buf, ", %d, %d, %d", decl.kind, decl.resultType, decl.argumentCount);
  // Name Add, kind 1, result type 0 and two arguments of types 0 and 3 give "Add, 1, 0, 2, 0, 3",
  // the form the build records split again.
  out = name + buf;
  // Keeps the loop within the 20 types the declaration has room for.
  int n = decl.argumentCount < 20 ? decl.argumentCount : 20;
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, ", %d", decl.argumentTypes[i]);
    out += buf;
  }
  return 1;
}

int FunctionList::GetAt(std::string& body, uint16_t& flag, std::string& header, int i) const {
  if (i < 0 || i >= GetCount()) return 0;
  body = bodies_[static_cast<size_t>(i)];
  flag = flags_[static_cast<size_t>(i)];
  header = headers_[static_cast<size_t>(i)];
  return 1;
}

const char* FunctionList::GetBodyAt(int i) const {
  return i >= 0 && i < GetCount() ? bodies_[static_cast<size_t>(i)].c_str() : nullptr;
}

const char* FunctionList::GetHeaderAt(int i) const {
  return i >= 0 && i < GetCount() ? headers_[static_cast<size_t>(i)].c_str() : nullptr;
}

uint16_t FunctionList::GetFlagAt(int i) const { return i >= 0 && i < GetCount() ? flags_[static_cast<size_t>(i)] : 0; }

// Flags play no part, so a user function can match a standard one; Put then overwrites that entry
// and its flag.
int FunctionList::Find(std::string_view header) const {
  std::string name = HeaderName(header);
  if (name.empty()) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (plat::EqualsNoCase(HeaderName(headers_[static_cast<size_t>(i)]), name)) return i;
  return -1;
}

void FunctionList::Changed() {
  changed_ = 1;
  changeTime_ = CurrentSeconds();
}

int FunctionList::SetAt(std::string_view body, uint16_t flag, std::string_view header, int i) {
  if (i < 0 || i >= GetCount()) return 0;
  bodies_[static_cast<size_t>(i)] = std::string(body);
  flags_[static_cast<size_t>(i)] = flag;
  headers_[static_cast<size_t>(i)] = std::string(header);
  Changed();
  return 1;
}

int FunctionList::Append(std::string_view body, uint16_t flag, std::string_view header) {
  // Any of the three appends can fail; resizing to this count restores equal lengths.
  size_t n = bodies_.size();
  try {
    bodies_.emplace_back(body);
    flags_.push_back(flag);
    headers_.emplace_back(header);
  } catch (const std::bad_alloc&) {
    bodies_.resize(n);
    flags_.resize(n);
    headers_.resize(n);
    ShowOutOfMemory();
    return 0;
  }
  Changed();
  return 1;
}

int FunctionList::Put(std::string_view body, uint16_t flag, std::string_view header) {
  int i = Find(header);
  if (i >= 0) {
    SetAt(body, flag, header, i);
    return i;
  }
  return Append(body, flag, header) ? GetCount() - 1 : -1;
}

int FunctionList::RemoveAt(int i) {
  if (i < 0 || i >= GetCount()) return 0;
  bodies_.erase(bodies_.begin() + i);
  flags_.erase(flags_.begin() + i);
  headers_.erase(headers_.begin() + i);
  Changed();
  return 1;
}

void FunctionList::Clear() {
  bodies_.clear();
  flags_.clear();
  headers_.clear();
  changeTime_ = CurrentSeconds();
}

int FunctionList::Load(std::string_view path, uint16_t flag) {
  if (!FileExists(path)) return 1;
  LoadErrorDetail.clear();
  CQxStdioFile file;
  if (!OpenListFile(file, path, plat::InputKind::Functions)) return 0;
  struct Context {
    FunctionList* list;
    uint16_t flag;
  } context{this, flag};
  int lines = 0;
  // The callback captures nothing, so the list and the flag reach it through the context pointer.
  int ok = ReadSeparatedRecords(file, kMaxHeader, lines,
                                [](void* c, std::string& header, std::string& body) {
                                  auto* ctx = static_cast<Context*>(c);
                                  return ctx->list->Append(body, ctx->flag, header) != 0;
                                },
                                &context);
  std::time_t modified = 0;
  // Each Append stamped the current time as change time. For a non-zero flag the file's own time
  // replaces it here; for flag 0 that time goes to standardTime_.
  if (GetFileModifiedSeconds(path, modified)) (flag == 0 ? standardTime_ : changeTime_) = modified;
  file.Close();
  changed_ = 0;
  if (!ok) {
    LoadErrorDetail = ErrorOnLineDetail(lines);
    return 0;
  }
  return 1;
}

std::string FunctionList::Encode(uint16_t flag) const {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    if (flags_[static_cast<size_t>(i)] == flag)
      AppendSeparatedRecord(out, headers_[static_cast<size_t>(i)], bodies_[static_cast<size_t>(i)]);
  }
  return out;
}

int FunctionList::Save(std::string_view path, uint16_t flag) {
  if (!changed_) return 1;
  if (!WriteListFile(path, Encode(flag))) return 0;
  changed_ = 0;
  // Gives the file the list's change time, which a later Load with a non-zero flag reads back.
  SetFileModifiedSeconds(path, changeTime_);
  return 1;
}
