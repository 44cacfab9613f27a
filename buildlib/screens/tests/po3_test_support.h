/*
 * Lets the first-generation tests run the converter without a real compiler and look at what it
 * asked for. The fake compiler records its calls in public lists, answers by simple text rules,
 * and takes its program result and flags from fields a test can set. Flex builds the
 * variable-length records in one block of memory, and the file helpers move whole files as bytes.
 */
#pragma once
// Test support of the first-generation path: a scripted first-generation compiler and a project
// of panel model 300 in a scratch folder.
#include <cstddef>
#include <filesystem>
#include <new>
#include <fstream>
#include <string>
#include <vector>

#include "buildlib/screens/po3_converter.h"
#include "buildlib/screens/tests/screen_test_support.h"

namespace gen1_test {

class FakePo3Compiler : public kiltrum::screens::Po3Compiler {
 public:
  // Empties only the output, meaning tables and code. The recorded setups, programs, filters and
  // devices keep growing from screen to screen.
  int16_t Setup(const std::string& screen, bool global) override {
    setups.push_back(screen);
    for (auto& t : tables) t.clear();
    code.clear();
    return 0;
  }
  // The program is recorded before its flags are overwritten, so the list shows what the caller
  // passed in. An empty program adds no code and gets kPo3Absent. Others get the code size before
  // their four bytes are added: two non-empty programs after Setup lie at 0 and 4.
  int16_t CompileProgram(kiltrum::screens::Po3Program& p, uint32_t& offset) override {
    programs.push_back(p);
    p.flags = programFlags;
    if (p.program.empty()) {
      offset = kiltrum::screens::kPo3Absent;
    } else {
      offset = uint32_t(code.size());
      // The last byte is the running number of the recorded program, empty ones included, so a
      // test can tell the blocks apart.
      for (uint8_t b : {uint8_t(0xC0), uint8_t(0xDE), uint8_t(0), uint8_t(programs.size())}) code.push_back(b);
    }
    return programResult;
  }
  int16_t End(uint32_t& largest, uint32_t& total) override {
    largest = 0x11;
    total = 0x22;
    return 0;
  }
  void GlobalScreenKept() override { ++globalKept; }
  void FreeLists() override { ++frees; }
  // A device containing MTBL gets sequence 5 and result 1; for others the sequence stays as it
  // came. The recorded copy is taken before that change.
  int16_t DeclareControlDevice(const std::string& part, kiltrum::screens::Po3ControlDevice& d) override {
    declared.push_back(d);
    if (d.device.find("MTBL") != std::string::npos) {
      d.sequence = 5;
      return 1;
    }
    return 0;
  }
  bool IsDoubleWordDevice(const std::string& text) const override {
    return text.find("DD") != std::string::npos;
  }
  // The text is recorded even when it is refused. BAD returns -1 and leaves out untouched, while
  // other texts get the same four bytes.
  int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& out) override {
    filters.push_back(text);
    if (text == "BAD") return -1;
    out = {0x00, 0x00, 0x09, 0x00};
    return 0;
  }
  std::array<plat::Bytes, 22>& Tables() override { return tables; }
  plat::Bytes& Code() override { return code; }
  void SetControlDeviceFinder(kiltrum::screens::ControlDeviceFinder f) override { finder = std::move(f); }

  std::array<plat::Bytes, 22> tables;
  plat::Bytes code;
  std::vector<std::string> setups, filters;
  std::vector<kiltrum::screens::Po3Program> programs;
  std::vector<kiltrum::screens::Po3ControlDevice> declared;
  kiltrum::screens::ControlDeviceFinder finder;
  int16_t programResult = 0;
  uint16_t programFlags = 0;
  int frees = 0;
  int globalKept = 0;
};

// A record with a trailing array of entries (texts, library members, bitmap pads).
template <typename Head, typename Entry>
class Flex {
 public:
  // The division rounds down, so one unit is added to cover the remainder: with 16-byte units, 40
  // bytes give 2 + 1 units, or 48 bytes. Using max_align_t units keeps the head suitably aligned.
  Flex(std::initializer_list<Entry> entries)
      : storage_((sizeof(Head) + entries.size() * sizeof(Entry)) / sizeof(std::max_align_t) + 1) {
    head_ = new (storage_.data()) Head{};
    head_->count = uint16_t(entries.size());
    size_t i = 0;
    for (const Entry& e : entries) head_->entries[i++] = e;
  }
  Head* get() { return head_; }

 private:
  std::vector<std::max_align_t> storage_;
  // Points into storage_, so it is valid only as long as that buffer lives.
  Head* head_;
};
using Texts = Flex<MKC_STR, MKC_STR_ENTRY>;
using Library = Flex<MKC_LIB, MKC_LIB_ENTRY>;
using BitmapPads = Flex<MKC_BMPPAD, MKC_BMPPAD_ENTRY>;

// A file that cannot be opened gives an empty result and no error.
inline plat::Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return plat::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Replaces the whole content of an existing file.
inline void WriteFile(const std::string& path, const plat::Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string HexOf(std::span<const uint8_t> b) { return plat::Hex(b, false); }

}  // namespace gen1_test
