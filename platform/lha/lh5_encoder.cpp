// The -lh5- encoder: LZSS over an 8 KB window (matches of 3 to 256 bytes found through hash
// chains, with one step of lazy matching), written as blocks of static Huffman codes. Each block
// carries three code tables: the literal-and-length codes (510 symbols), their lengths coded with
// a small table of 19 symbols, and the position codes (14 symbols: the bit length of the distance
// less one, followed by its lower bits).
#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <span>
#include <tuple>
#include <vector>

#include "platform/lha/lha.h"

namespace plat::lha {
namespace {

constexpr int kWindow = 8192;
constexpr int kMaxDistance = kWindow - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;  // 510
constexpr int kNP = 14;
constexpr int kNT = 19;
constexpr int kCBits = 9;
constexpr int kPBits = 4;
constexpr int kTBits = 5;
constexpr int kMaxCodeLength = 16;
constexpr size_t kBlockTokens = 16384;
constexpr int kHashBits = 15;
constexpr int kChainDepth = 48;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int n, uint32_t value) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (value & ((1u << n) - 1));
    bits_ += n;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> bits_));
    }
    acc_ &= (1ull << bits_) - 1;
  }
  void Flush() {
    if (bits_ > 0) Put(8 - bits_, 0);
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

struct Code {
  std::vector<uint8_t> len;
  std::vector<uint16_t> code;
  int used = 0;    // symbols with a non-zero frequency
  int single = 0;  // the symbol when only one is used
};

// Huffman code lengths limited to kMaxCodeLength: when the tree grows too deep the frequencies
// are halved (keeping every used symbol) and the tree is built again.
void MakeLengths(std::vector<uint32_t> freq, std::vector<uint8_t>& len) {
  const int n = static_cast<int>(freq.size());
  len.assign(n, 0);
  for (;;) {
    struct Node {
      uint64_t weight;
      int index;
    };
    auto later = [](const Node& a, const Node& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(later)> heap(later);
    std::vector<int> parent(2 * n, -1);
    for (int i = 0; i < n; ++i)
      if (freq[i] > 0) heap.push({freq[i], i});
    int next = n;
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      parent[a.index] = next;
      parent[b.index] = next;
      heap.push({a.weight + b.weight, next});
      ++next;
    }
    int deepest = 0;
    for (int i = 0; i < n; ++i) {
      if (freq[i] == 0) continue;
      int depth = 0;
      for (int p = parent[i]; p >= 0; p = parent[p]) ++depth;
      len[i] = static_cast<uint8_t>(depth);
      deepest = std::max(deepest, depth);
    }
    if (deepest <= kMaxCodeLength) return;
    for (auto& f : freq)
      if (f > 0) f = std::max<uint32_t>(1, f / 2);
  }
}

Code MakeCode(const std::vector<uint32_t>& freq) {
  Code c;
  const int n = static_cast<int>(freq.size());
  for (int i = 0; i < n; ++i)
    if (freq[i] > 0) {
      ++c.used;
      c.single = i;
    }
  c.code.assign(n, 0);
  if (c.used < 2) {
    c.len.assign(n, 0);
    return c;
  }
  MakeLengths(freq, c.len);
  std::array<uint16_t, kMaxCodeLength + 2> count{}, start{};
  for (int i = 0; i < n; ++i) ++count[c.len[i]];
  count[0] = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) start[l + 1] = static_cast<uint16_t>((start[l] + count[l]) << 1);
  for (int i = 0; i < n; ++i)
    if (c.len[i] > 0) c.code[i] = start[c.len[i]]++;
  return c;
}

struct Token {
  uint16_t c;  // literal byte, or 256 + length - 3
  uint16_t p;  // distance - 1 for a match
};

int PositionSymbol(int p) {
  int bits = 0;
  while (p > 0) {
    p >>= 1;
    ++bits;
  }
  return bits;
}

// The lengths of the literal-and-length table as symbols of the small table: 0 one zero,
// 1 a run of 3-18 zeros (4 more bits), 2 a run of 20 or more (9 more bits), k + 2 a length k.
template <typename Emit>
void WalkCodeLengths(const std::vector<uint8_t>& len, int n, Emit emit) {
  int i = 0;
  while (i < n) {
    int k = len[i++];
    if (k != 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    int count = 1;
    while (i < n && len[i] == 0) {
      ++i;
      ++count;
    }
    if (count <= 2) {
      for (int j = 0; j < count; ++j) emit(0, 0, 0);
    } else if (count <= 18) {
      emit(1, 4, count - 3);
    } else if (count == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kCBits, count - 20);
    }
  }
}

int TrimmedCount(const std::vector<uint8_t>& len) {
  int n = static_cast<int>(len.size());
  while (n > 0 && len[n - 1] == 0) --n;
  return n;
}

void WriteSmallTable(BitWriter& w, const Code& t, int nbits, int special) {
  if (t.used < 2) {
    w.Put(nbits, 0);
    w.Put(nbits, static_cast<uint32_t>(t.single));
    return;
  }
  int n = TrimmedCount(t.len);
  w.Put(nbits, static_cast<uint32_t>(n));
  int i = 0;
  while (i < n) {
    int k = t.len[i++];
    if (k <= 6)
      w.Put(3, static_cast<uint32_t>(k));
    else
      w.Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && t.len[i] == 0) ++i;
      w.Put(2, static_cast<uint32_t>((i - special) & 3));
    }
  }
}

void PutSymbol(BitWriter& w, const Code& c, int symbol) { w.Put(c.len[symbol], c.code[symbol]); }

void SendBlock(BitWriter& w, std::span<const Token> tokens) {
  std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
  for (const auto& t : tokens) {
    ++cFreq[t.c];
    if (t.c >= 256) ++pFreq[PositionSymbol(t.p)];
  }
  Code c = MakeCode(cFreq);
  Code p = MakeCode(pFreq);
  w.Put(16, static_cast<uint32_t>(tokens.size()));
  if (c.used >= 2) {
    int n = TrimmedCount(c.len);
    std::vector<uint32_t> tFreq(kNT, 0);
    WalkCodeLengths(c.len, n, [&](int sym, int, int) { ++tFreq[sym]; });
    Code t = MakeCode(tFreq);
    WriteSmallTable(w, t, kTBits, 3);
    w.Put(kCBits, static_cast<uint32_t>(n));
    WalkCodeLengths(c.len, n, [&](int sym, int extraBits, int extra) {
      PutSymbol(w, t, sym);
      w.Put(extraBits, static_cast<uint32_t>(extra));
    });
  } else {
    w.Put(kTBits, 0);
    w.Put(kTBits, 0);
    w.Put(kCBits, 0);
    w.Put(kCBits, static_cast<uint32_t>(c.single));
  }
  WriteSmallTable(w, p, kPBits, -1);
  for (const auto& t : tokens) {
    PutSymbol(w, c, t.c);
    if (t.c < 256) continue;
    int sym = PositionSymbol(t.p);
    PutSymbol(w, p, sym);
    if (sym > 1) w.Put(sym - 1, t.p);
  }
}

// The newest position of each hash, kept from one input to the next so that packing many small
// files does not clear a table of 2^15 entries for each: an entry holds base + position + 1 of
// the input that made it, and only entries above the current input's base belong to it.
struct HashHeads {
  std::vector<uint32_t> head = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
  uint32_t base = 0;
  // Makes room for an input of n bytes: entries of earlier inputs no longer count.
  void Start(size_t n) {
    if (n >= 0xFFFFFFFFu - base) {
      std::fill(head.begin(), head.end(), 0u);
      base = 0;
    }
  }
  void End(size_t n) { base += static_cast<uint32_t>(n) + 1; }
};

HashHeads& ThreadHashHeads() {
  thread_local HashHeads heads;
  return heads;
}

class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> data)
      : data_(data), heads_(ThreadHashHeads()), prev_(data.size(), -1) {
    heads_.Start(data.size());
  }
  ~MatchFinder() { heads_.End(data_.size()); }
  MatchFinder(const MatchFinder&) = delete;
  MatchFinder& operator=(const MatchFinder&) = delete;

  // Adds position pos to the chains (needs three bytes from pos).
  void Insert(size_t pos) {
    if (pos + kMinMatch > data_.size()) return;
    uint32_t h = Hash(pos);
    prev_[pos] = Head(h);
    heads_.head[h] = heads_.base + static_cast<uint32_t>(pos) + 1;
  }

  // The longest earlier match for pos within the window: length (0 when below 3) and distance.
  std::pair<int, int> Longest(size_t pos) const {
    if (pos + kMinMatch > data_.size()) return {0, 0};
    const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, data_.size() - pos));
    int bestLen = 0, bestDist = 0;
    int depth = kChainDepth;
    for (int32_t cand = Head(Hash(pos)); cand >= 0 && depth-- > 0; cand = prev_[cand]) {
      int dist = static_cast<int>(pos) - cand;
      if (dist > kMaxDistance) break;
      if (dist <= 0) continue;
      if (data_[cand + bestLen] != data_[pos + bestLen]) continue;
      int len = 0;
      while (len < limit && data_[cand + len] == data_[pos + len]) ++len;
      if (len > bestLen) {
        bestLen = len;
        bestDist = dist;
        if (len == limit) break;
      }
    }
    if (bestLen < kMinMatch) return {0, 0};
    return {bestLen, bestDist};
  }

 private:
  uint32_t Hash(size_t pos) const {
    uint32_t v = (uint32_t{data_[pos]} << 16) | (uint32_t{data_[pos + 1]} << 8) | data_[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  // The newest position of this input with the hash, or -1.
  int32_t Head(uint32_t h) const {
    const uint32_t e = heads_.head[h];
    return e > heads_.base ? static_cast<int32_t>(e - heads_.base - 1) : -1;
  }
  std::span<const uint8_t> data_;
  HashHeads& heads_;
  std::vector<int32_t> prev_;
};

}  // namespace

std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  if (data.empty()) return out;
  BitWriter w(out);
  MatchFinder finder(data);
  std::vector<Token> tokens;
  tokens.reserve(kBlockTokens);
  auto emit = [&](Token t) {
    tokens.push_back(t);
    if (tokens.size() == kBlockTokens) {
      SendBlock(w, tokens);
      tokens.clear();
    }
  };
  size_t pos = 0;
  auto [len, dist] = finder.Longest(pos);
  while (pos < data.size()) {
    finder.Insert(pos);
    if (len >= kMinMatch) {
      // One step of lazy matching: a longer match at the next byte wins over this one.
      auto [nextLen, nextDist] = finder.Longest(pos + 1);
      if (nextLen > len) {
        emit({data[pos], 0});
        ++pos;
        len = nextLen;
        dist = nextDist;
        continue;
      }
      emit({static_cast<uint16_t>(256 + len - kMinMatch), static_cast<uint16_t>(dist - 1)});
      for (int i = 1; i < len; ++i) finder.Insert(pos + i);
      pos += static_cast<size_t>(len);
    } else {
      emit({data[pos], 0});
      ++pos;
    }
    std::tie(len, dist) = finder.Longest(pos);
  }
  if (!tokens.empty()) SendBlock(w, tokens);
  w.Flush();
  return out;
}

}  // namespace plat::lha
