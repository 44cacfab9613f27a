// The operation-code expression compiler: a lexer, a parser of the eleven-rule expression
// grammar (unary minus binds tightest, then "*" and "/", then "+" and "-", all binary operators
// grouping to the left), a tree of at most 50 nodes with constant folding, and the code walk.
#include "buildlib/compiler/opcode_expr.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "buildlib/frame/build_session.h"

namespace kiltrum::compiler {

namespace {

// Turns an arithmetic expression over X into instruction words inside a single-use OpCompiler. Lex
// fills tokens_ up to an end mark, the recursive parser reads them and builds nodes in the fixed
// nodes_ pool, folding constants as it goes, and Generate then walks the finished tree into code_.
// The stages must run in that order. They share reason_: its first text wins, and a non-empty one
// turns the result into a refusal with no code. Named tokens start above 255 so that other
// characters can travel as their own code.
enum Token : int {
  kTokInteger = 259,
  kTokReal = 260,
  kTokX = 261,
  kTokEnd = 262,
};

struct Lexeme {
  int token = 0;
  int32_t integer = 0;
  float real = 0;
};

// The first five values go unchanged into the low byte of an instruction word in Generate, so
// renumbering them changes the emitted code.
enum NodeKind : int { kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4, kNegate = 5, kInteger = 6, kReal = 7, kX = 8 };

struct OpNode {
  int kind = 0;
  bool real = false;
  OpNode* left = nullptr;
  OpNode* right = nullptr;
  int32_t integer = 0;
  float value = 0;
  bool Constant() const { return kind == kInteger || kind == kReal; }
};

// Counts nodes ever taken, not nodes left in the tree. Folding gives none back, so a sum of 51
// constants is refused although it would fold to one.
constexpr size_t kNodeLimit = 50;     // nodes of one expression
constexpr size_t kNumberLimit = 23;   // characters of one number
constexpr size_t kCodeLimit = 200;    // bytes of code of one expression
// Parentheses make no nodes, so the node limit alone would not bound the parser's recursion.
constexpr size_t kDepthLimit = 200;   // nested parentheses and signs

class OpCompiler {
 public:
  OpCompiler(std::string_view text, bool integerResult, plat::Endian order)
      : text_(text), integerResult_(integerResult), order_(order) {}

  // With a real result asked for, X*0.1+5 gives the words 60000503, 3DCCCCCD, A0000101, 00000005
  // and 00000000: X times the real constant, plus the integer constant, end. With an integer
  // result, 80000A00 comes before the end word.
  OperationCode Run() {
    OperationCode out;
    if (Lex()) {
      OpNode* root = Expression();
      // Expression stops at the first token it cannot use, so a leftover such as the second X in
      // "X X" is caught here.
      if (root && Peek().token != kTokEnd) Fail("syntax error");
      if (root && reason_.empty()) {
        Generate(root);
        // The panel converts the result when its kind is not the one asked for.
        if (integerResult_ && root->real) Emit(0x80000A00u);
        if (!integerResult_ && !root->real) Emit(0x20000A00u);
        Emit(0);
        // Tested last so that the conversion and the end word count toward the 200 bytes, which
        // are 50 words.
        if (code_.size() > kCodeLimit) Fail("code too long");
      }
    }
    if (!reason_.empty()) {
      out.result = -1;
      out.reason = reason_;
      return out;
    }
    out.code = std::move(code_);
    return out;
  }

 private:
  void Fail(const char* why) {
    if (reason_.empty()) reason_ = why;
  }

  // ---- Lexer: the whole text into lexemes, ending with kTokEnd.
  bool Lex() {
    size_t i = 0;
    while (true) {
      while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
      // A zero character ends the text even when the view runs on behind it.
      if (i >= text_.size() || text_[i] == '\0') {
        tokens_.push_back({kTokEnd});
        return true;
      }
      const char c = text_[i];
      if (c == 'X' || c == 'x') {
        tokens_.push_back({kTokX});
        ++i;
      } else if (c >= '0' && c <= '9') {
        if (!LexNumber(i)) return false;
      } else {
        // No character is refused here; one that the grammar has no use for fails in the parser or
        // as a leftover in Run. That includes the dot of ".5", since a number must begin with a
        // digit.
        tokens_.push_back({static_cast<unsigned char>(c)});
        ++i;
      }
    }
  }

  // Called with i on a digit, and leaves it on the first character past the number. A dot or an
  // exponent makes the number real, so 5 and 5.0 give different node kinds.
  bool LexNumber(size_t& i) {
    std::string number;
    bool dot = false, exponent = false;
    auto digit = [&](size_t k) { return k < text_.size() && text_[k] >= '0' && text_[k] <= '9'; };
    while (i < text_.size()) {
      const char c = text_[i];
      if (c >= '0' && c <= '9') {
        number.push_back(c);
        ++i;
      } else if (c == '.' && !dot) {
        dot = true;
        number.push_back(c);
        ++i;
      } else if (c == 'E' || c == 'e') {
        exponent = true;
        number.push_back(c);
        ++i;
        // The sign belongs to the exponent: 2E+3 is one number, 2000, and not a sum.
        if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) number.push_back(text_[i++]);
        while (digit(i)) number.push_back(text_[i++]);
        break;
      } else {
        break;
      }
    }
    if (number.size() > kNumberLimit) {
      Fail("number too long");
      return false;
    }
    Lexeme l;
    if (dot || exponent) {
      l.token = kTokReal;
      l.real = std::strtof(number.c_str(), nullptr);
    } else {
      errno = 0;
      const long long v = std::strtoll(number.c_str(), nullptr, 10);
      // The minus is a token of its own, so v is never negative and only the upper bound needs a
      // test. ERANGE catches digit runs too long even for 64 bits.
      if (errno == ERANGE || v > std::numeric_limits<int32_t>::max()) {
        Fail("number out of range");
        return false;
      }
      l.token = kTokInteger;
      l.integer = static_cast<int32_t>(v);
    }
    tokens_.push_back(l);
    return true;
  }

  // Needs a successful Lex, which leaves at least the end mark in tokens_. Reading past the end
  // yields that mark again, so the parser needs no bounds tests of its own.
  const Lexeme& Peek() const { return tokens_[std::min(next_, tokens_.size() - 1)]; }
  const Lexeme& Take() {
    const Lexeme& l = Peek();
    if (next_ < tokens_.size() - 1) ++next_;
    return l;
  }

  // ---- Parser; every routine returns null after a failure.
  OpNode* Expression() {
    OpNode* left = Term();
    while (left && (Peek().token == '+' || Peek().token == '-')) {
      const int kind = Take().token == '+' ? kAdd : kSubtract;
      OpNode* right = Term();
      // The result so far becomes the left operand: 8-3-2 is built as (8-3)-2 and gives 3. A null
      // from either side ends the loop with the reason already set.
      left = right ? Binary(kind, left, right) : nullptr;
    }
    return left;
  }

  OpNode* Term() {
    OpNode* left = Unary();
    while (left && (Peek().token == '*' || Peek().token == '/')) {
      const int kind = Take().token == '*' ? kMultiply : kDivide;
      OpNode* right = Unary();
      left = right ? Binary(kind, left, right) : nullptr;
    }
    return left;
  }

  // A nested parenthesis or sign passes through here again, so one counter covers both. A chain
  // such as X+X+X loops in Expression and adds no depth.
  OpNode* Unary() {
    // Nesting of parentheses and signs is bounded so that no text can exhaust the stack.
    if (++depth_ > kDepthLimit) {
      Fail("expression too deep");
      return nullptr;
    }
    OpNode* n = UnaryBody();
    --depth_;
    return n;
  }

  OpNode* UnaryBody() {
    if (Peek().token == '-') {
      Take();
      // Calls Unary and not Term, so -X*2 negates X before the product.
      OpNode* operand = Unary();
      return operand ? Negate(operand) : nullptr;
    }
    const Lexeme l = Take();
    switch (l.token) {
      case '(': {
        OpNode* inner = Expression();
        if (!inner) return nullptr;
        if (Take().token != ')') {
          Fail("syntax error");
          return nullptr;
        }
        return inner;
      }
      case kTokInteger: {
        OpNode* n = NewNode(kInteger, false);
        if (n) n->integer = l.integer;
        return n;
      }
      case kTokReal: {
        OpNode* n = NewNode(kReal, true);
        if (n) n->value = l.real;
        return n;
      }
      // X counts as an integer, so an expression turns real only through a real constant.
      case kTokX: return NewNode(kX, false);
      default:
        Fail("syntax error");
        return nullptr;
    }
  }

  // ---- Tree with folding.
  OpNode* NewNode(int kind, bool real) {
    if (used_ >= kNodeLimit) {
      Fail("can not assign node memory.");
      return nullptr;
    }
    // The pool is a fixed array, so pointers handed out earlier stay valid as more nodes are
    // taken.
    OpNode* n = &nodes_[used_++];
    n->kind = kind;
    n->real = real;
    return n;
  }

  OpNode* Negate(OpNode* operand) {
    if (operand->kind == kInteger) {
      // Unsigned arithmetic lets the lowest integer wrap to itself, where negating it as a signed
      // value would be undefined.
      operand->integer = static_cast<int32_t>(0u - static_cast<uint32_t>(operand->integer));
      return operand;
    }
    if (operand->kind == kReal) {
      operand->value = -operand->value;
      return operand;
    }
    OpNode* n = NewNode(kNegate, operand->real);
    if (n) n->left = operand;
    return n;
  }

  // Folding sees only the pair at hand: 2*3*X becomes 6*X, but X*2*3 keeps both products because
  // its left side is not constant.
  OpNode* Binary(int kind, OpNode* left, OpNode* right) {
    if (left->Constant() && right->Constant()) return Fold(kind, left, right);
    OpNode* n = NewNode(kind, left->real || right->real);
    if (!n) return nullptr;
    n->left = left;
    n->right = right;
    return n;
  }

  // Writes the result into left and returns it; right drops out of the tree. Two integers stay
  // integer, so 7/2 folds to 3, while one real operand makes both real, so 7/2.0 folds to 3.5.
  OpNode* Fold(int kind, OpNode* left, OpNode* right) {
    if (left->kind == kInteger && right->kind == kInteger) {
      // Unsigned operands make overflow wrap: 65536*32768 folds to -2147483648.
      const uint32_t a = static_cast<uint32_t>(left->integer), b = static_cast<uint32_t>(right->integer);
      switch (kind) {
        case kAdd: left->integer = static_cast<int32_t>(a + b); break;
        case kSubtract: left->integer = static_cast<int32_t>(a - b); break;
        case kMultiply: left->integer = static_cast<int32_t>(a * b); break;
        default:
          if (right->integer == 0) {
            Fail("division by zero");
            return nullptr;
          }
          // The one quotient that does not fit wraps as the panel's arithmetic does.
          if (right->integer == -1) left->integer = static_cast<int32_t>(0u - a);
          else left->integer = left->integer / right->integer;
      }
      return left;
    }
    const float a = left->kind == kInteger ? static_cast<float>(left->integer) : left->value;
    const float b = right->kind == kInteger ? static_cast<float>(right->integer) : right->value;
    float r = 0;
    switch (kind) {
      case kAdd: r = a + b; break;
      case kSubtract: r = a - b; break;
      case kMultiply: r = a * b; break;
      default:
        if (b == 0.0f) {
          Fail("division by zero");
          return nullptr;
        }
        r = a / b;
    }
    // The kind must change with the value, because EmitValue chooses between the integer and the
    // real field by it.
    left->kind = kReal;
    left->real = true;
    left->value = r;
    return left;
  }

  // ---- Code.
  void Emit(uint32_t word) {
    uint8_t b[4];
    plat::StoreU32(b, word, order_);
    code_.insert(code_.end(), b, b + 4);
  }
  void EmitValue(const OpNode* n) {
    uint32_t bits = static_cast<uint32_t>(n->integer);
    // Copies the bit pattern, so 0.1 goes out as 3DCCCCCD and is not converted to an integer.
    if (n->kind == kReal) std::memcpy(&bits, &n->value, 4);
    Emit(bits);
  }
  void LoadConstant(const OpNode* n) {
    Emit(n->real ? 0xA0000800u : 0x00000800u);
    EmitValue(n);
  }

  // Picks the operand mode by what each side is, so that X or a constant can be named in the
  // instruction where a mode allows it, without a load of its own.
  void Generate(const OpNode* n) {
    if (n->Constant()) return LoadConstant(n);
    if (n->kind == kX) return Emit(0x00000900u);
    if (n->kind == kNegate) {
      if (n->left->kind == kX) return Emit(0x00000905u);
      Generate(n->left);
      return Emit(0x00000A05u | (n->left->real ? 0xA0000000u : 0u));
    }
    const OpNode* l = n->left;
    const OpNode* r = n->right;
    // For X*0.1, kind 3 with the right operand and the result real gives 60000003; mode 5 then
    // makes it 60000503.
    const uint32_t word = static_cast<uint32_t>(n->kind) | (l->real ? 0x80000000u : 0u) |
                          (r->real ? 0x40000000u : 0u) | (n->real ? 0x20000000u : 0u);
    auto op = [&](uint32_t mode) { Emit(word | mode << 8); };
    const bool lx = l->kind == kX, rx = r->kind == kX;
    const bool lc = l->Constant(), rc = r->Constant();
    if (lx && rx) {
      op(7);
    } else if (lx && rc) {
      op(5);
      EmitValue(r);
    } else if (lc && rx) {
      op(6);
      EmitValue(l);
    } else if (rc) {
      // The left side is a computed node here: X was handled above, and two constants were already
      // folded in Binary.
      Generate(l);
      op(1);
      EmitValue(r);
    } else if (rx) {
      Generate(l);
      op(2);
    } else {
      // Both values are on hand when the operation runs: the left one loaded or computed first.
      if (lx) Emit(0x00000900u);
      else if (lc) LoadConstant(l);
      else Generate(l);
      // The right side is a computed node here. For 2-(X+1) the words are 00000800 and 2, 00000501
      // and 1, then 00000402: load 2, compute X+1, subtract.
      Generate(r);
      op(4);
    }
  }

  std::string_view text_;
  bool integerResult_;
  plat::Endian order_;
  std::vector<Lexeme> tokens_;
  size_t next_ = 0;
  std::array<OpNode, kNodeLimit> nodes_{};
  size_t used_ = 0;
  size_t depth_ = 0;
  plat::Bytes code_;
  std::string reason_;
};

}  // namespace

// Any flag other than 0 asks for an integer. Each call builds a fresh compiler, because the
// tokens, nodes and reason are never reset.
OperationCode CompileOperationCode(std::string_view text, int kindFlag, plat::Endian order) {
  return OpCompiler(text, kindFlag != kOperationReal, order).Run();
}

// The caller's buffer is replaced in either case, so earlier content does not survive a refusal.
// The reason text is not passed on.
int16_t CompileOperationCodePob(const BuildSession& session, const std::string& text, int kindFlag,
                                plat::Bytes& code) {
  OperationCode c = CompileOperationCode(
      text, kindFlag, session.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big);
  code = std::move(c.code);
  return c.result;
}

int16_t CompileOperationCodePac(const std::string& text, int kindFlag, plat::Bytes& code) {
  OperationCode c = CompileOperationCode(text, kindFlag, plat::Endian::Big);
  code = std::move(c.code);
  return c.result;
}

}  // namespace kiltrum::compiler
