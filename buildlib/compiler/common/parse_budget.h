#pragma once
// The work one program's parse may do, bounded by the program's size. Every token the lexer hands
// out takes at least one character of the text as read (template values included), every action
// makes a few nodes, and every error recovery goes on past the input that failed: a parse that
// hands out more tokens or makes more nodes than its characters can account for, or reports a
// second syntax error without having read on since the first, has run away (a reader stepping
// back and forth over the same characters, a recovery that accepts nothing for ever). The
// compiler then reports the program as too large and ends its parse.
#include <cstddef>
#include <limits>

namespace kiltrum::compiler {

class ParseBudget {
 public:
  static constexpr size_t kTokensPerCharacter = 2;
  static constexpr size_t kNodesPerCharacter = 16;
  static constexpr size_t kSlack = 1024;

  // A new program of the given number of characters (its text with every template reference
  // counted at its value's length).
  void Start(size_t characters) {
    tokens_ = nodes_ = 0;
    tokenLimit_ = kTokensPerCharacter * characters + kSlack;
    nodeLimit_ = kNodesPerCharacter * characters + kSlack;
    lastErrorAt_ = kNoError;
    spent_ = false;
    active_ = true;
  }
  // The parse has ended: nodes made outside a parse (a control's devices) are not counted.
  void Finish() { active_ = false; }
  // Counts one token or node of the running parse; false once the budget is spent (and from
  // then on until the next start).
  bool Token() { return !active_ || Count(tokens_, tokenLimit_); }
  bool Node() { return !active_ || Count(nodes_, nodeLimit_); }
  // A syntax error at the given reading position (characters read so far, net of those given
  // back); false when nothing was read since the last one, which spends the budget.
  bool SyntaxError(size_t position) {
    if (lastErrorAt_ != kNoError && position <= lastErrorAt_) spent_ = true;
    lastErrorAt_ = position;
    return !spent_;
  }
  bool Spent() const { return spent_; }
  size_t Nodes() const { return nodes_; }
  size_t NodeLimit() const { return nodeLimit_; }

 private:
  static constexpr size_t kNoError = std::numeric_limits<size_t>::max();
  bool Count(size_t& n, size_t limit) {
    if (++n > limit) spent_ = true;
    return !spent_;
  }
  size_t tokens_ = 0, nodes_ = 0;
  size_t tokenLimit_ = kSlack, nodeLimit_ = kSlack;
  size_t lastErrorAt_ = kNoError;
  bool spent_ = false;
  bool active_ = false;
};

}  // namespace kiltrum::compiler
