#pragma once
// The compiler's source reader: hands out a program text byte by byte, counts its lines and reads
// template references ([name]) as the template's value, as if the value stood in the text.
// References to missing or empty templates comment out their line before parsing.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace kiltrum::compiler {

struct TemplatePair {
  std::string name;
  std::string value;
};

// The template buffer that the screen converter fills: u16 count (little-endian), then per pair
// a u32 length and that many bytes of the zero-terminated name, then the same for the value.
// Reads no byte past the buffer; a short buffer keeps the pairs read so far.
std::vector<TemplatePair> DecodeTemplateBuffer(std::span<const uint8_t> bytes);

// Where a character came from: the program text (mode 1, position the offset in the text) or a
// template value (mode 2, position the offset in the value, templateIndex the pair's index).
struct SourceOrigin {
  uint8_t mode = 1;
  uint16_t position = 0;
  uint8_t templateIndex = 0xFF;
};

// How the template scan reads the text: whether it steps over double-byte characters outside a
// template name, and whether a line feed inside "[...]" ends the reference attempt (the "[" then
// stays ordinary text).
struct ScanRules {
  bool skipDoubleByte = true;
  bool lineFeedEndsName = false;
};

class SourceReader {
 public:
  static constexpr size_t kTemplateNameMax = 99;

  // Takes the text (up to its first zero byte) and the templates, marks every reference and
  // comments out the lines of unusable ones; resets the line counter.
  void Load(std::string text, std::vector<TemplatePair> templates, ScanRules rules = {});
  void Free();

  // The next byte, 0 at the end of the text; a line feed advances the line counter. A byte of
  // the text outside every reference is read without looking the references up.
  int Get() {
    if (!inValue_ && pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != '[' && c != 0) {
        ++pos_;
        ++consumed_;
        if (c == '\n') ++lines_;
        return static_cast<uint8_t>(c);
      }
    }
    return GetSlow();
  }
  // Gives the last byte back; a line feed given back is uncounted.
  void Unget() {
    if (!inValue_ && consumed_ != 0 && pos_ != 0 && pos_ <= text_.size() && text_[pos_ - 1] != ']') {
      --consumed_;
      --pos_;
      if (text_[pos_] == '\n' && lines_ > 0) --lines_;
      return;
    }
    UngetSlow();
  }

  // The byte that the next Get returns when it comes straight from the program text outside
  // every reference (neither "[" nor the end of the text); -1 otherwise.
  int PeekPlain() const {
    if (inValue_ || pos_ >= text_.size()) return -1;
    const char c = text_[pos_];
    return c == '[' || c == 0 ? -1 : static_cast<uint8_t>(c);
  }

  // Reads at once, and appends to out, up to `most` bytes of the program text outside every
  // reference for which `take` holds (a table by byte, false for "[", line feeds and 0): what
  // as many Gets would have read. Returns their number.
  size_t TakeRun(const bool (&take)[256], size_t most, std::string& out) {
    if (inValue_) return 0;
    const size_t start = pos_;
    const size_t end = std::min(text_.size(), pos_ + most);
    size_t i = start;
    while (i < end && take[static_cast<uint8_t>(text_[i])]) ++i;
    out.append(text_, start, i - start);
    consumed_ += i - start;
    pos_ = i;
    return i - start;
  }

  uint32_t lines() const { return lines_; }
  // Characters read so far, net of those given back.
  size_t Consumed() const { return consumed_; }
  // The length of the text as read: every reference counted at its value's length.
  size_t ExpandedSize() const { return expandedSize_; }
  // Template values entered by reading, over every text this reader has held.
  size_t ValuesEntered() const { return valuesEntered_; }
  void ResetLines() { lines_ = 0; }
  SourceOrigin Origin() const;
  // The text after template scanning (lines of unusable references start with "'").
  const std::string& text() const { return text_; }

 private:
  struct Reference {
    size_t open;   // position of "["
    size_t close;  // position of "]"
    uint16_t templateIndex;
  };
  void Scan();
  int GetSlow();
  void UngetSlow();
  const Reference* StartingAt(size_t pos) const;
  const Reference* EndingAt(size_t pos) const;
  const std::string& Value(const Reference& r) const { return templates_[r.templateIndex].value; }
  int Peek() const;

  std::string text_;
  std::vector<TemplatePair> templates_;
  std::vector<Reference> references_;
  ScanRules rules_;
  bool inValue_ = false;
  size_t pos_ = 0;    // next character of the text (mode 1)
  size_t vpos_ = 0;   // next character of the value (mode 2)
  const Reference* current_ = nullptr;
  uint32_t lines_ = 0;
  size_t consumed_ = 0;
  size_t expandedSize_ = 0;
  size_t valuesEntered_ = 0;
};

}  // namespace kiltrum::compiler
