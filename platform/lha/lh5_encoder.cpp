// The -lh5- encoder: LZSS over an 8 KB window (matches of 3 to 256 bytes found through hash
// chains, with one step of lazy matching), written as blocks of static Huffman codes. Each block
// carries three code tables: the literal-and-length codes (510 symbols), their lengths coded with
// a small table of 19 symbols, and the position codes (14 symbols: the bit length of the distance
// less one, followed by its lower bits).
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// Bits first to last, each byte filled from its highest bit; they go out four bytes at a time.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // n is at most 16.
  void Put(int n, uint32_t value) {
    acc_ = (acc_ << n) | (value & ((1u << n) - 1));
    bits_ += n;
    if (bits_ >= 32) {
      bits_ -= 32;
      const uint32_t word = static_cast<uint32_t>(acc_ >> bits_);
      const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                                static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
      out_.insert(out_.end(), bytes, bytes + 4);
      acc_ &= (1ull << bits_) - 1;
    }
  }
  // The bits still held, the last byte completed with zeros.
  void Flush() {
    while (bits_ >= 8) {
      bits_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> bits_));
    }
    if (bits_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - bits_)));
    acc_ = 0;
    bits_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

// A code table of up to kNC symbols (the tables of a block are made on the stack: a block of a
// small member would otherwise cost more in allocations than in coding).
struct Code {
  std::array<uint8_t, kNC> len{};
  std::array<uint16_t, kNC> code{};
  int n = 0;       // symbols in the table
  int used = 0;    // symbols with a non-zero frequency
  int single = 0;  // the symbol when only one is used
};

// Huffman code lengths limited to kMaxCodeLength: when the tree grows too deep the frequencies
// are halved (keeping every used symbol) and the tree is built again. The two lightest nodes are
// joined first, the lower index first between equal weights (a joined node takes the next index
// above the symbols). Joined nodes come out in that same order, so the lightest node is always
// at the front of one of two queues: the symbols sorted, and the joined nodes as they are made.
void MakeLengths(std::span<const uint32_t> given, std::span<uint8_t> len) {
  const int n = static_cast<int>(given.size());
  std::array<uint32_t, kNC> freq{};
  std::copy(given.begin(), given.end(), freq.begin());
  std::fill(len.begin(), len.end(), uint8_t{0});
  struct Node {
    uint64_t weight;
    int index;
  };
  auto lighter = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.index < b.index;
  };
  std::array<Node, kNC> leaves, joined;
  std::array<int, 2 * kNC> parent;
  std::array<int, 2 * kNC> depth;
  for (;;) {
    int leafCount = 0;
    for (int i = 0; i < n; ++i)
      if (freq[i] > 0) leaves[leafCount++] = {freq[i], i};
    std::sort(leaves.begin(), leaves.begin() + leafCount, lighter);
    int leafAt = 0, joinedAt = 0, joinedCount = 0;
    auto takeLightest = [&]() -> Node {
      if (joinedAt < joinedCount && (leafAt == leafCount || lighter(joined[joinedAt], leaves[leafAt])))
        return joined[joinedAt++];
      return leaves[leafAt++];
    };
    int next = n;
    for (int left = leafCount; left > 1; --left) {
      const Node a = takeLightest();
      const Node b = takeLightest();
      parent[a.index] = next;
      parent[b.index] = next;
      joined[joinedCount++] = {a.weight + b.weight, next};
      ++next;
    }
    // Every parent is made after its children: depths from the root down.
    const int root = next - 1;
    depth[root] = 0;
    for (int k = root - 1; k >= n; --k) depth[k] = depth[parent[k]] + 1;
    int deepest = 0;
    for (int i = 0; i < n; ++i) {
      if (freq[i] == 0) continue;
      const int d = depth[parent[i]] + 1;
      len[i] = static_cast<uint8_t>(d);
      deepest = std::max(deepest, d);
    }
    if (deepest <= kMaxCodeLength) return;
    for (int i = 0; i < n; ++i)
      if (freq[i] > 0) freq[i] = std::max<uint32_t>(1, freq[i] / 2);
  }
}

void MakeCode(std::span<const uint32_t> freq, Code& c) {
  c.n = static_cast<int>(freq.size());
  c.used = c.single = 0;
  for (int i = 0; i < c.n; ++i)
    if (freq[i] > 0) {
      ++c.used;
      c.single = i;
    }
  std::fill(c.code.begin(), c.code.begin() + c.n, uint16_t{0});
  if (c.used < 2) {
    std::fill(c.len.begin(), c.len.begin() + c.n, uint8_t{0});
    return;
  }
  MakeLengths(freq, std::span<uint8_t>(c.len.data(), static_cast<size_t>(c.n)));
  std::array<uint16_t, kMaxCodeLength + 2> count{}, start{};
  for (int i = 0; i < c.n; ++i) ++count[c.len[i]];
  count[0] = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) start[l + 1] = static_cast<uint16_t>((start[l] + count[l]) << 1);
  for (int i = 0; i < c.n; ++i)
    if (c.len[i] > 0) c.code[i] = start[c.len[i]]++;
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
void WalkCodeLengths(const Code& c, int n, Emit emit) {
  const auto& len = c.len;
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

int TrimmedCount(const Code& c) {
  int n = c.n;
  while (n > 0 && c.len[n - 1] == 0) --n;
  return n;
}

void WriteSmallTable(BitWriter& w, const Code& t, int nbits, int special) {
  if (t.used < 2) {
    w.Put(nbits, 0);
    w.Put(nbits, static_cast<uint32_t>(t.single));
    return;
  }
  int n = TrimmedCount(t);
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
  std::array<uint32_t, kNC> cFreq{};
  std::array<uint32_t, kNP> pFreq{};
  for (const auto& t : tokens) {
    ++cFreq[t.c];
    if (t.c >= 256) ++pFreq[PositionSymbol(t.p)];
  }
  Code c, p;
  MakeCode(cFreq, c);
  MakeCode(pFreq, p);
  w.Put(16, static_cast<uint32_t>(tokens.size()));
  if (c.used >= 2) {
    int n = TrimmedCount(c);
    std::array<uint32_t, kNT> tFreq{};
    WalkCodeLengths(c, n, [&](int sym, int, int) { ++tFreq[sym]; });
    Code t;
    MakeCode(tFreq, t);
    WriteSmallTable(w, t, kTBits, 3);
    w.Put(kCBits, static_cast<uint32_t>(n));
    WalkCodeLengths(c, n, [&](int sym, int extraBits, int extra) {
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

// The match finder's tables, kept by each thread from one input to the next, so that packing
// many small files neither allocates nor clears them for each.
//   head: the newest position of each hash. An entry holds base + position + 1 of the input that
//         made it, and only entries above the current input's base belong to it.
//   prev: for each position of the input, the position before it with the same hash. Only
//         positions already inserted are ever read, so what an earlier input left is never seen.
struct MatchTables {
  std::vector<uint32_t> head = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
  uint32_t base = 0;
  std::vector<int32_t> prev;
  std::vector<Token> tokens;
  // The chains of an input above this many bytes are not kept for the next one.
  static constexpr size_t kKeptPositions = size_t{1} << 20;

  // Makes room for an input of n bytes: entries of earlier inputs no longer count.
  void Start(size_t n) {
    if (n >= 0xFFFFFFFFu - base) {
      std::fill(head.begin(), head.end(), 0u);
      base = 0;
    }
    if (prev.size() < n) prev.resize(n);
  }
  void End(size_t n) {
    base += static_cast<uint32_t>(n) + 1;
    if (prev.size() > kKeptPositions) std::vector<int32_t>().swap(prev);
  }
};

MatchTables& ThreadMatchTables() {
  thread_local MatchTables tables;
  return tables;
}

// How many of the first limit bytes of a and b agree; eight at a time while eight remain.
inline int MatchLength(const uint8_t* a, const uint8_t* b, int limit) {
  int len = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (len + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, a + len, 8);
      std::memcpy(&y, b + len, 8);
      if (const uint64_t d = x ^ y; d != 0) return len + std::countr_zero(d) / 8;
      len += 8;
    }
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> data, MatchTables& tables)
      : data_(data), tables_(tables), head_(tables.head.data()) {
    tables_.Start(data.size());
    prev_ = tables_.prev.data();
  }
  ~MatchFinder() { tables_.End(data_.size()); }
  MatchFinder(const MatchFinder&) = delete;
  MatchFinder& operator=(const MatchFinder&) = delete;

  // Adds position pos to the chains (needs three bytes from pos).
  void Insert(size_t pos) {
    if (pos + kMinMatch > data_.size()) return;
    uint32_t h = Hash(pos);
    prev_[pos] = Head(h);
    head_[h] = tables_.base + static_cast<uint32_t>(pos) + 1;
  }

  // The longest earlier match for pos within the window: length (0 when below 3) and distance.
  std::pair<int, int> Longest(size_t pos) const {
    if (pos + kMinMatch > data_.size()) return {0, 0};
    const int limit = static_cast<int>(std::min<size_t>(kMaxMatch, data_.size() - pos));
    const uint8_t* d = data_.data();
    int bestLen = 0, bestDist = 0;
    int depth = kChainDepth;
    for (int32_t cand = Head(Hash(pos)); cand >= 0 && depth-- > 0; cand = prev_[cand]) {
      int dist = static_cast<int>(pos) - cand;
      if (dist > kMaxDistance) break;
      if (dist <= 0) continue;
      if (d[cand + bestLen] != d[pos + bestLen]) continue;
      const int len = MatchLength(d + cand, d + pos, limit);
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
    const uint32_t e = head_[h];
    return e > tables_.base ? static_cast<int32_t>(e - tables_.base - 1) : -1;
  }
  std::span<const uint8_t> data_;
  MatchTables& tables_;
  uint32_t* head_;
  int32_t* prev_ = nullptr;
};

}  // namespace

std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  if (data.empty()) return out;
  out.reserve(data.size() / 2 + 64);  // most members shrink to less than half
  BitWriter w(out);
  MatchTables& tables = ThreadMatchTables();
  MatchFinder finder(data, tables);
  std::vector<Token>& tokens = tables.tokens;
  tokens.clear();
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
