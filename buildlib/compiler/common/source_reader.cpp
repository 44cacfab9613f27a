#include "buildlib/compiler/common/source_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/base/bytes.h"

namespace kiltrum::compiler {

namespace {

bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string ReadLengthText(plat::ByteReader& r) {
  uint32_t n = r.u32();
  if (!r.ok() || n > r.remaining()) {
    r.skip(r.remaining() + 1);  // marks the reader failed
    return {};
  }
  std::span<const uint8_t> b = r.view(n);
  size_t len = strnlen(reinterpret_cast<const char*>(b.data()), b.size());
  return std::string(reinterpret_cast<const char*>(b.data()), len);
}

}  // namespace

std::vector<TemplatePair> DecodeTemplateBuffer(std::span<const uint8_t> bytes) {
  std::vector<TemplatePair> pairs;
  if (bytes.size() < 2) return pairs;
  plat::ByteReader r(bytes, plat::Endian::Little);
  uint16_t count = r.u16();
  for (uint16_t i = 0; i < count; ++i) {
    TemplatePair p;
    p.name = ReadLengthText(r);
    p.value = ReadLengthText(r);
    if (!r.ok()) break;
    pairs.push_back(std::move(p));
  }
  return pairs;
}

void SourceReader::Load(std::string text, std::vector<TemplatePair> templates, ScanRules rules) {
  rules_ = rules;
  size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  text_ = std::move(text);
  templates_ = std::move(templates);
  references_.clear();
  inValue_ = false;
  pos_ = vpos_ = 0;
  current_ = nullptr;
  lines_ = 0;
  consumed_ = 0;
  Scan();
  size_t values = 0, spans = 0;
  for (const Reference& r : references_) {
    values += Value(r).size();
    spans += r.close + 1 - r.open;
  }
  expandedSize_ = text_.size() - spans + values;
}

void SourceReader::Free() {
  text_.clear();
  text_.shrink_to_fit();
  templates_.clear();
  references_.clear();
  inValue_ = false;
  pos_ = vpos_ = 0;
  current_ = nullptr;
  consumed_ = expandedSize_ = 0;
}

// Marks the references in the text; a reference that no non-empty template answers turns its
// line into a comment. Strings and comments are passed over.
void SourceReader::Scan() {
  // Each template name answers with its first pair, as a scan of the table in order finds it.
  std::unordered_map<std::string, size_t> byName;
  for (size_t t = 0; t < templates_.size(); ++t) byName.emplace(templates_[t].name, t);
  const size_t n = text_.size();
  // The bytes that start something the scan looks at; the runs between them are passed over in
  // one step.
  static const auto kStarts = [] {
    std::array<std::array<bool, 256>, 2> starts{};
    for (int skip = 0; skip < 2; ++skip)
      for (int c = 0; c < 256; ++c)
        starts[skip][c] = c == '"' || c == '\'' || c == '[' || (skip && IsLeadByte(static_cast<uint8_t>(c)));
    return starts;
  }();
  const std::array<bool, 256>& starts = kStarts[rules_.skipDoubleByte ? 1 : 0];
  size_t i = 0;
  while (i < n) {
    uint8_t c = static_cast<uint8_t>(text_[i]);
    if (!starts[c]) {
      ++i;
      while (i < n && !starts[static_cast<uint8_t>(text_[i])]) ++i;
      continue;
    }
    if (IsLeadByte(c) && rules_.skipDoubleByte) {
      i += 2;
    } else if (c == '"') {
      ++i;
      while (i < n && text_[i] != '"' && text_[i] != '\n') ++i;
      ++i;
    } else if (c == '\'') {
      while (i < n && text_[i] != '\n') ++i;
      ++i;
    } else if (c == '[') {
      size_t open = i;
      std::string name;
      size_t j = i + 1;
      while (j < n && text_[j] != ']' && !(rules_.lineFeedEndsName && text_[j] == '\n')) {
        uint8_t b = static_cast<uint8_t>(text_[j]);
        size_t w = (IsLeadByte(b) && j + 1 < n) ? 2 : 1;
        if (name.size() + w <= kTemplateNameMax) name.append(text_, j, w);
        j += w;
      }
      if (j >= n) break;  // no closing "]": the rest is ordinary text
      if (text_[j] != ']') {  // a line feed before "]": the "[" is ordinary text
        i = j;
        continue;
      }
      auto named = byName.find(name);
      const size_t found = named == byName.end() ? templates_.size() : named->second;
      if (found < templates_.size() && !templates_[found].value.empty() && found < 0x100) {
        references_.push_back({open, j, static_cast<uint16_t>(found)});
      } else {
        size_t lineStart = open;
        while (lineStart > 0 && text_[lineStart - 1] != '\n') --lineStart;
        // A reference of this line whose "[" the quote replaces is no reference any more: the
        // reader passes over it as text, and stepping back over its "]" must land on the "]".
        if (!references_.empty() && references_.back().open >= lineStart &&
            text_[lineStart] == '[') {
          auto first = std::lower_bound(references_.begin(), references_.end(), lineStart,
                                        [](const Reference& r, size_t p) { return r.open < p; });
          if (first != references_.end() && first->open == lineStart) references_.erase(first);
        }
        text_[lineStart] = '\'';
      }
      i = j + 1;
    } else {
      ++i;
    }
  }
}

const SourceReader::Reference* SourceReader::StartingAt(size_t pos) const {
  if (pos >= text_.size() || text_[pos] != '[') return nullptr;
  // The scan records references from left to right: both ends ascend.
  auto it = std::lower_bound(references_.begin(), references_.end(), pos,
                             [](const Reference& r, size_t p) { return r.open < p; });
  return it != references_.end() && it->open == pos ? &*it : nullptr;
}

const SourceReader::Reference* SourceReader::EndingAt(size_t pos) const {
  if (pos >= text_.size() || text_[pos] != ']') return nullptr;
  auto it = std::lower_bound(references_.begin(), references_.end(), pos,
                             [](const Reference& r, size_t p) { return r.close < p; });
  return it != references_.end() && it->close == pos ? &*it : nullptr;
}

int SourceReader::Peek() const {
  if (inValue_) return static_cast<uint8_t>(Value(*current_)[vpos_]);
  return pos_ < text_.size() ? static_cast<uint8_t>(text_[pos_]) : 0;
}

int SourceReader::GetSlow() {
  if (inValue_ && vpos_ >= Value(*current_).size()) {
    pos_ = current_->close + 1;
    inValue_ = false;
    current_ = nullptr;
  }
  if (!inValue_) {
    if (const Reference* r = StartingAt(pos_)) {
      inValue_ = true;
      current_ = r;
      vpos_ = 0;
      ++valuesEntered_;
    }
  }
  int c = Peek();
  if (c == 0) return 0;
  if (inValue_) ++vpos_; else ++pos_;
  ++consumed_;
  if (c == '\n') ++lines_;
  return c;
}

void SourceReader::UngetSlow() {
  if (consumed_ == 0) return;  // nothing read: nothing to give back
  --consumed_;
  if (inValue_) {
    const std::string& v = Value(*current_);
    if (vpos_ == 0) {  // nothing of the value read yet: step back in the text instead
      pos_ = current_->open;
      inValue_ = false;
      current_ = nullptr;
      ++consumed_;  // the step in the text counts the character once
      UngetSlow();
      return;
    }
    --vpos_;
    char back = v[vpos_];
    if (vpos_ == 0) {
      // Back onto the value's first character: leave the reference, so that the next read
      // enters it again at its "[".
      pos_ = current_->open;
      inValue_ = false;
      current_ = nullptr;
    }
    if (back == '\n' && lines_ > 0) --lines_;
    return;
  }
  --pos_;
  if (const Reference* r = EndingAt(pos_)) {
    // Back over a reference's "]": re-enter its value at the last character.
    const std::string& v = Value(*r);
    if (v.size() == 1) {
      pos_ = r->open;
    } else {
      inValue_ = true;
      current_ = r;
      vpos_ = v.size() - 1;
    }
    if (v.back() == '\n' && lines_ > 0) --lines_;
    return;
  }
  if (text_[pos_] == '\n' && lines_ > 0) --lines_;
}

SourceOrigin SourceReader::Origin() const {
  SourceOrigin o;
  // The position of the character that the next read returns.
  if (inValue_ && vpos_ < Value(*current_).size()) {
    o.mode = 2;
    o.position = static_cast<uint16_t>(vpos_);
    o.templateIndex = static_cast<uint8_t>(current_->templateIndex);
    return o;
  }
  size_t p = inValue_ ? current_->close + 1 : pos_;
  if (const Reference* r = StartingAt(p)) {
    o.mode = 2;
    o.position = 0;
    o.templateIndex = static_cast<uint8_t>(r->templateIndex);
    return o;
  }
  o.mode = 1;
  o.position = static_cast<uint16_t>(p);
  return o;
}

}  // namespace kiltrum::compiler
