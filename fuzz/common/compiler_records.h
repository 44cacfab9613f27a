#pragma once
// The build records that the script compilers read beside a program's text, framed as one fuzz
// input: a ByteScript of four answers, in this order
//   1. the template table of the screen or part, as the screen converter hands it to the compiler;
//   2. the project's texts: a name and its text after each other, each ended by a zero byte;
//   3. the script functions: per function its FNC_ENTRY fields (22 bytes of name, then kind,
//      result type, argument count, 20 argument types and origin as little-endian u16), then its
//      body ended by a zero byte;
//   4. the program text.
// A short script leaves the later records empty; bytes after the fourth answer are not read.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "buildlib/kiltrum.h"
#include "fuzz/common/byte_script.h"
#include "fuzz/common/fuzz_target.h"
#include "platform/base/bytes.h"

namespace qxfuzz {

struct FunctionRecord {
  FNC_ENTRY entry{};  // body unset: it points into `body` once bound
  std::string body;
};

struct CompilerRecords {
  static constexpr size_t kMaxTexts = 256;
  static constexpr size_t kMaxFunctions = 64;
  static constexpr size_t kFunctionFields = 22 + 2 * 24;

  plat::Bytes templates;
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<FunctionRecord> functions;
  std::string program;

  // The texts and functions as the build session takes them (null when there are none); valid
  // while this object lives and its records stay as they are.
  MKC_STR* Texts() {
    if (texts.empty()) return nullptr;
    textRecord_.reset(static_cast<MKC_STR*>(
        std::calloc(1, sizeof(MKC_STR) + texts.size() * sizeof(MKC_STR_ENTRY))));
    textRecord_->count = static_cast<uint16_t>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
      textRecord_->entries[i] = {texts[i].first.c_str(), texts[i].second.c_str()};
    return textRecord_.get();
  }
  MKC_FNC* Functions() {
    if (functions.empty()) return nullptr;
    functionRecord_.reset(static_cast<MKC_FNC*>(
        std::calloc(1, sizeof(MKC_FNC) + functions.size() * sizeof(FNC_ENTRY))));
    functionRecord_->count = static_cast<uint16_t>(functions.size());
    for (size_t i = 0; i < functions.size(); ++i) {
      functionRecord_->entries[i] = functions[i].entry;
      functionRecord_->entries[i].body = functions[i].body.c_str();
    }
    return functionRecord_.get();
  }

  static CompilerRecords Read(std::span<const uint8_t> bytes) {
    CompilerRecords r;
    ByteScript script(bytes);
    r.templates = script.Next().bytes;
    const std::vector<uint8_t> texts = script.Next().bytes;
    const std::vector<uint8_t> functions = script.Next().bytes;
    const std::vector<uint8_t> program = script.Next().bytes;
    r.program.assign(program.begin(), program.end());
    size_t at = 0;
    auto cString = [&](const std::vector<uint8_t>& b) {
      size_t end = at;
      while (end < b.size() && b[end] != 0) ++end;
      std::string s(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(end));
      at = end < b.size() ? end + 1 : end;
      return s;
    };
    while (at < texts.size() && r.texts.size() < kMaxTexts) {
      std::string name = cString(texts);
      r.texts.emplace_back(std::move(name), cString(texts));
    }
    at = 0;
    while (functions.size() - at >= kFunctionFields && r.functions.size() < kMaxFunctions) {
      FunctionRecord f;
      std::memcpy(f.entry.name, functions.data() + at, sizeof f.entry.name);
      f.entry.name[sizeof f.entry.name - 1] = 0;
      plat::ByteReader fields(std::span(functions.data() + at + 22, kFunctionFields - 22),
                              plat::Endian::Little);
      f.entry.kind = fields.u16();
      f.entry.returnType = fields.u16();
      f.entry.argumentCount = fields.u16();
      for (uint16_t& t : f.entry.argumentTypes) t = fields.u16();
      f.entry.origin = fields.u16();
      at += kFunctionFields;
      f.body = cString(functions);
      r.functions.push_back(std::move(f));
    }
    return r;
  }

  // The input that Read takes back to these records.
  Input Write() const {
    plat::Bytes textBytes, functionBytes;
    for (const auto& [name, text] : texts) {
      textBytes.insert(textBytes.end(), name.begin(), name.end());
      textBytes.push_back(0);
      textBytes.insert(textBytes.end(), text.begin(), text.end());
      textBytes.push_back(0);
    }
    for (const FunctionRecord& f : functions) {
      plat::ByteWriter w(plat::Endian::Little);
      w.bytes(std::span(reinterpret_cast<const uint8_t*>(f.entry.name), sizeof f.entry.name));
      w.u16(f.entry.kind);
      w.u16(f.entry.returnType);
      w.u16(f.entry.argumentCount);
      for (uint16_t t : f.entry.argumentTypes) w.u16(t);
      w.u16(f.entry.origin);
      functionBytes.insert(functionBytes.end(), w.data().begin(), w.data().end());
      functionBytes.insert(functionBytes.end(), f.body.begin(), f.body.end());
      functionBytes.push_back(0);
    }
    Input in;
    ByteScript::Append(in, templates);
    ByteScript::Append(in, textBytes);
    ByteScript::Append(in, functionBytes);
    ByteScript::Append(in, std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
    return in;
  }

 private:
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<MKC_STR, Free> textRecord_;
  std::unique_ptr<MKC_FNC, Free> functionRecord_;
};

// A script function for the seeds: a user function of the given result type and argument types.
inline FunctionRecord ScriptFunction(const char* name, uint16_t resultType, std::vector<uint16_t> argumentTypes,
                                     std::string body) {
  FunctionRecord f;
  std::strncpy(f.entry.name, name, sizeof f.entry.name - 1);
  f.entry.kind = 3;
  f.entry.returnType = resultType;
  f.entry.argumentCount = static_cast<uint16_t>(argumentTypes.size());
  for (size_t i = 0; i < argumentTypes.size() && i < 20; ++i) f.entry.argumentTypes[i] = argumentTypes[i];
  f.entry.origin = 1;
  f.body = std::move(body);
  return f;
}

}  // namespace qxfuzz
