/*
 * Chooses which cyclic points of each station are read through registered lists and builds the
 * frame that registers each list. Run normalises the points, CountBlocks cuts the leading ones
 * into stations, and PackStation settles each station by writing its choice into the points'
 * GroupKind; after a sort, WriteFrames turns each list into one frame. The flags in DriverWordA
 * link these steps: they show which points are still open and later which ones need an entry of
 * their own. A point settled without a list keeps its GroupKind and is left to the ordinary read
 * frames.
 */
#include "buildlib/plc/registration_blocks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_0_12_17.h"
#include "buildlib/plc/family_25_27.h"
#include "buildlib/plc/family_26_32.h"
#include "buildlib/plc/family_2_31.h"
#include "buildlib/plc/family_20_30.h"
#include "buildlib/plc/family_9_15.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

// The index is the protocol number that the tests on p_ in the planner use, so rows cannot change
// places. A null last entry makes JoinBits keep the point's device as it is.
const RegistrationProtocol kRegProtocols[kRegistrationProtocols] = {
    /* 0, type 25 */ {NormaliseType0, MergeTestType0, BuildFrameType25, RestoreBitType25},
    /* 1, type 27 */ {NormaliseType12, MergeTestType12, BuildFrameType27, RestoreBitType27},
    /* 2, type 28 */ {NormaliseType15, MergeTestType15, BuildFrameType15, RestoreBitType28},
    /* 3, type 29 */ {NormaliseType9, MergeTestType9, BuildFrameType9, RestoreBitType29},
    /* 4, type 30 */ {NormaliseType20, MergeTestType20, BuildFrameType30, nullptr},
    /* 5, type 31 */ {NormaliseType2, MergeTestType2, BuildFrameType31, nullptr},
    /* 6, type 32 */ {NormaliseType26, MergeTestType26, BuildFrameType32, nullptr},
};

namespace {

// Work flags in driver word A while the planner runs.
constexpr uint16_t kSameText = 0x0001;     // same device text as the point before it
constexpr uint16_t kExactRepeat = 0x0003;  // same text and same bit: a repeated bit point
// Lies in the high byte like kSettled, so a candidate no longer counts as open and FindFullestWord
// passes on to the next word.
constexpr uint16_t kCandidate = 0x0800;    // candidate for the station's word-unit list
constexpr uint16_t kSettled = 0x8000;      // no longer open

class Planner {
 public:
  Planner(DeviceTables& t, uint16_t protocol, uint16_t wordLimit, uint16_t bitLimit)
      : t_(t), items_(*t.cyclicItems), p_(protocol), op_(kRegProtocols[protocol]),
        wordLimit_(wordLimit), bitLimit_(bitLimit) {}

  int16_t Run() {
    bool failed = false;
    for (DeviceItem& it : items_) {
      it.DriverWordA = 0;
      it.DriverWordB = 0;
      // Points are normalised once per table; a later plan of the same table only clears the work
      // words. The loop goes on after a failure so that each point out of range is reported.
      if (!t_.cyclicPrepared && op_.normalise(t_, it) != 0) {
        t_.ReportDeviceRange(it);
        failed = true;
      }
    }
    if (failed) return -1;
    t_.cyclicPrepared = true;
    if (p_ == 4 || p_ == 5) SortCyclicItems(items_);
    if (t_.session.isGlobalScreen) return 0;
    uint32_t blocks = CountBlocks();
    if (blocks == 0) return 0;
    return WriteFrames(blocks);
  }

 private:
  // Number that keeps the lists of different stations apart. Protocol 2 also takes in the first
  // two characters of the name: name digits 02 and station 05 give (2 - 1) * 64 + 5 = 69, or 0x45,
  // and so the groups 0x145 for bits and 0x245 for words.
  uint16_t Key(const DeviceItem& it) const {
    if (p_ == 2)
      return uint16_t((ParseHexDigits(it.Name, 2) - 1) * 64 + ParseDecimalDigits(it.Station, 2));
    return uint16_t(ParseHexDigits(it.Station, 2));
  }
  uint8_t StationOf(const DeviceItem& it) const {
    return uint8_t(p_ == 2 || p_ == 3 ? ParseDecimalDigits(it.Station, 2)
                                      : ParseHexDigits(it.Station, 2));
  }
  static bool Open(const DeviceItem& it) { return (it.DriverWordA & 0xFF00) == 0; }
  static bool IsBit(const DeviceItem& it) { return it.BitMask != 0xFFFF; }
  bool Doubled(const DeviceItem& it) const { return p_ == 0 && it.Name[0] == 'X'; }
  // Points that never join a list.
  bool NeverListed(const DeviceItem& it) const {
    switch (p_) {
      case 2: return it.Name[6] == '.';
      case 3: return it.Name[3] == '.';
      case 5: return it.Name[0] == 'C';
      case 6: return it.Name[1] == 'S' || it.Name[1] == 'C';
      default: return false;
    }
  }

  uint32_t CountBlocks() {
    size_t end = 0;
    while (end < items_.size() && items_[end].GroupKind == kGroupFirst) ++end;
    uint32_t total = 0;
    size_t runStart = 0;
    // Goes one step past the last point so that i == end closes the last station. Only neighbours
    // are compared, so the points of one station must stand together.
    for (size_t i = 1; i <= end; ++i) {
      if (i == end || Key(items_[i]) != Key(items_[i - 1])) {
        total += PackStation(runStart, i);
        runStart = i;
      }
    }
    // Joining a list has changed group numbers, and WriteFrames ends a frame wherever the number
    // changes, so the points must be sorted again first.
    if (total) SortCyclicItems(items_);
    return total;
  }

  void JoinWords(DeviceItem& it) {
    it.GroupKind = uint16_t(0x200 + Key(it));
    it.DriverWordA = uint16_t((it.DriverWordA & ~kCandidate) | kSettled);
  }
  void JoinBits(DeviceItem& it) {
    if (op_.restoreBit) op_.restoreBit(it);
    it.GroupKind = uint16_t(0x100 + Key(it));
    it.DriverWordA |= kSettled;
  }
  void JoinAllOpenBits() {
    for (size_t i = first_; i < end_; ++i)
      if (Open(items_[i]) && IsBit(items_[i])) JoinBits(items_[i]);
    bitListUsed_ = 1;
  }

  // Counts what is still open. Three open points on bits 0, 3 and 3 of one word carry the flags 0,
  // kSameText and kExactRepeat, and count as one unit and two bits. A bit limit of zero forces the
  // bit count to zero, which keeps PackStation from making a bit list.
  void Recount() {
    openUnits_ = openWords_ = openBits_ = 0;
    for (size_t i = first_; i < end_; ++i) {
      const DeviceItem& it = items_[i];
      if (!Open(it)) continue;
      uint32_t weight = Doubled(it) ? 2 : 1;
      if (it.DriverWordA == 0) {
        openUnits_ += weight;
        if (!IsBit(it)) ++openWords_;
      }
      if (IsBit(it) && (it.DriverWordA == 0 || it.DriverWordA == kSameText)) openBits_ += weight;
    }
    if (bitLimit_ == 0) openBits_ = 0;
  }

  // Runs of consecutive units among the open points; returns the longest (the later on a tie)
  // and leaves each open point's run number in word B.
  uint32_t FindLongestRun(uint16_t& group) {
    for (size_t i = first_; i < end_; ++i) items_[i].DriverWordB = 0;
    uint16_t current = 0;
    uint32_t length = 0, best = 0;
    group = 0;
    for (size_t i = first_; i < end_; ++i) {
      DeviceItem& it = items_[i];
      if (!Open(it)) continue;
      if (current == 0) {
        current = 1;
        length = 1;
      } else {
        // The merge test gives 0 for the same device text, 1 for the next unit and another value
        // where the run breaks. Results 1, 0, 2, 1 after the first open point give the lengths 1,
        // 2, 2, 1, 2, and the second run wins the tie.
        int16_t r = op_.mergeTest(items_[i - 1], it);
        if (r == 1) {
          ++length;
        } else if (r != 0) {
          ++current;
          length = 1;
        }
      }
      it.DriverWordB = current;
      if (length >= best) {
        best = length;
        group = current;
      }
    }
    return best;
  }

  // Leaves the run to the ordinary read frames. If the run reaches a bit point while the station's
  // open bits fit the bit list, those bits join the list instead, and the rest of the run stays
  // open for the next pass.
  void DropLongestRun(uint16_t group) {
    for (size_t i = first_; i < end_; ++i) {
      DeviceItem& it = items_[i];
      if (it.DriverWordB != group || !Open(it)) continue;
      if (IsBit(it) && openBits_ >= 1 && openBits_ <= bitLimit_) {
        JoinAllOpenBits();
        break;
      }
      it.DriverWordA |= kSettled;
    }
    Recount();
  }

  // The word among the open bit points that holds the most distinct bits (the later on a tie);
  // each open bit point's word group is left in word B.
  uint32_t FindFullestWord(uint16_t& group) {
    for (size_t i = first_; i < end_; ++i) items_[i].DriverWordB = 0;
    uint16_t current = 0;
    uint32_t bits = 0, best = 0;
    group = 0;
    for (size_t i = first_; i < end_; ++i) {
      DeviceItem& it = items_[i];
      if (!Open(it) || !IsBit(it)) continue;
      if (it.DriverWordA == 0 || current == 0) {
        ++current;
        bits = 1;
      } else if (it.DriverWordA == kSameText) {
        ++bits;
      }
      it.DriverWordB = current;
      if (bits >= best) {
        best = bits;
        group = current;
      }
    }
    return best;
  }

  // Used when no bits count and no run of two units is left: the first wordLimit_ units fill the
  // list, each taking the repeats behind it along, and later units are settled without a list.
  void AssignFirstUnits() {
    uint32_t placed = 0;
    for (size_t i = first_; i < end_; ++i) {
      if (items_[i].DriverWordA != 0) continue;
      if (placed < wordLimit_) {
        JoinWords(items_[i]);
        ++placed;
        for (size_t j = i + 1; j < end_ && Open(items_[j]) && (items_[j].DriverWordA & kSameText); ++j)
          JoinWords(items_[j]);
      } else {
        items_[i].DriverWordA |= kSettled;
      }
    }
    wordListUsed_ = 1;
    openUnits_ = 0;
  }

  void AssignFirstBits() {
    uint32_t placed = 0;
    for (size_t i = first_; i < end_ && placed < bitLimit_; ++i) {
      DeviceItem& it = items_[i];
      if (!Open(it) || !IsBit(it) || (it.DriverWordA != 0 && it.DriverWordA != kSameText)) continue;
      JoinBits(it);
      ++placed;
      for (size_t j = i + 1; j < end_ && items_[j].DriverWordA == kExactRepeat; ++j) JoinBits(items_[j]);
    }
    // Recount brings back the bits that found no room, so their count is cleared after it and not
    // before; the next pass then treats the remaining points as word units.
    Recount();
    openBits_ = 0;
    bitListUsed_ = 1;
  }

  void DropWordGroup(uint16_t group) {
    for (size_t i = first_; i < end_; ++i)
      if (Open(items_[i]) && IsBit(items_[i]) && items_[i].DriverWordB == group)
        items_[i].DriverWordA |= kSettled;
    Recount();
  }

  // Tries to fit every open point into one word list and one bit list. Open words go first, then
  // the words with the most bits until the word list is full; the remaining bits must fit the bit
  // list. With limits of 4 words and 10 bits, 2 open words and bit words of 8, 5 and 3 bits, the
  // words of 8 and 5 fill the word list and 3 bits remain.
  void SplitWordsAndBits() {
    for (size_t i = first_; i < end_; ++i)
      if (Open(items_[i]) && !IsBit(items_[i])) items_[i].DriverWordA |= kCandidate;
    int64_t placed = openWords_;
    int64_t bitsLeft = openBits_;
    while (placed < wordLimit_) {
      uint16_t group = 0;
      uint32_t bits = FindFullestWord(group);
      if (bits == 0) break;
      bool doubled = false;
      for (size_t i = first_; i < end_; ++i) {
        DeviceItem& it = items_[i];
        if (Open(it) && IsBit(it) && it.DriverWordB == group) {
          doubled = Doubled(it);
          it.DriverWordA |= kCandidate;
        }
      }
      bitsLeft -= bits;
      placed += 1;
      if (doubled) {
        // An X word takes two units of the list.
        bitsLeft -= bits;
        placed += 1;
        if (placed > wordLimit_) {
          // Takes back a doubled word that found only one free unit: with a limit of 4 and 3 units
          // placed, it would bring the list to 5.
          for (size_t i = first_; i < end_; ++i)
            if (items_[i].DriverWordB == group && (items_[i].DriverWordA & kCandidate) &&
                IsBit(items_[i]))
              items_[i].DriverWordA &= uint16_t(~kCandidate);
          bitsLeft += 2 * int64_t(bits);
          break;
        }
      }
    }
    if (bitsLeft > bitLimit_) {
      // Nothing has been settled yet, so clearing the candidate marks reopens these points, and
      // PackStation goes on to take some of them out.
      for (size_t i = first_; i < end_; ++i) items_[i].DriverWordA &= uint16_t(~kCandidate);
      return;
    }
    for (size_t i = first_; i < end_; ++i) {
      DeviceItem& it = items_[i];
      if (it.DriverWordA & kCandidate)
        JoinWords(it);
      else if (Open(it))
        JoinBits(it);
    }
    wordListUsed_ = bitListUsed_ = 1;
    openUnits_ = 0;
  }

  // Decides the lists of one station's points [first, end); returns how many it made.
  uint32_t PackStation(size_t first, size_t end) {
    first_ = first;
    end_ = end;
    bitListUsed_ = wordListUsed_ = 0;
    for (size_t i = first; i < end; ++i)
      if (NeverListed(items_[i])) items_[i].DriverWordA |= kSettled;
    for (size_t i = first + 1; i < end; ++i) {
      if (op_.mergeTest(items_[i - 1], items_[i]) != 0) continue;
      items_[i].DriverWordA |= kSameText;
      if (IsBit(items_[i]) && items_[i].BitMask == items_[i - 1].BitMask)
        items_[i].DriverWordA |= kExactRepeat;
    }
    Recount();
    // Every pass settles points; the bound only guards against a protocol whose merge test
    // contradicts itself.
    for (size_t guard = 0; openUnits_ > 0 && guard < 4 * (end - first) + 8; ++guard) {
      if (openUnits_ <= wordLimit_) {
        for (size_t i = first; i < end; ++i)
          if (Open(items_[i])) JoinWords(items_[i]);
        wordListUsed_ = 1;
        openUnits_ = 0;
        break;
      }
      if (openBits_ > 0) {
        if (openWords_ == 0) {
          if (bitLimit_ >= openBits_) {
            JoinAllOpenBits();
            openUnits_ = 0;
          } else {
            SplitWordsAndBits();
          }
        } else if (openWords_ <= wordLimit_) {
          SplitWordsAndBits();
        }
      }
      if (openUnits_ == 0) break;
      uint16_t group = 0;
      // Each branch settles some points, and the next pass then tests whether the rest fits. Runs
      // of consecutive units are taken out before single points.
      if (FindLongestRun(group) >= 2) {
        DropLongestRun(group);
      } else if (openBits_ == 0) {
        AssignFirstUnits();
      } else if (openBits_ <= bitLimit_) {
        JoinAllOpenBits();
        Recount();
        openBits_ = 0;
      } else if (FindFullestWord(group) == 1) {
        AssignFirstBits();
      } else {
        DropWordGroup(group);
      }
    }
    return bitListUsed_ + wordListUsed_;
  }

  int16_t WriteFrames(uint32_t blocks) {
    DeviceItem record;
    record.GroupKind = kGroupFirst;
    record.PartIndex = 0xFFFF;
    record.ControlIndex = 0xFFFF;
    record.DriverWordA = 0xFFFF;
    record.DriverWordB = 0xFFFF;
    record.FramePosition = 0x1000;
    record.BitMask = 0xFFFF;
    t_.BlockRecords.assign(blocks, record);
    const uint64_t room = uint64_t(blocks) * kRegistrationBlockSize;
    t_.BlockData.assign(size_t(room), 0);

    uint32_t start = 0;
    uint32_t length = 0;
    size_t r = 0;
    std::vector<std::string> entries;
    for (size_t i = 0; i < items_.size(); ++i) {
      const DeviceItem& it = items_[i];
      const uint16_t list = it.GroupKind & 0xFF00;
      // Repeated points share an entry: in a bit list the exact repeats get none, in a word list
      // each later point with the same text.
      const bool bitEntry = list == 0x100 && !(it.DriverWordA & 0x0002);
      const bool wordEntry = list == 0x200 && !(it.DriverWordA & 0x0001);
      if (bitEntry || wordEntry) {
        entries.emplace_back(it.NameText());
        FrameRequest request;
        request.read = true;
        request.list = uint8_t(kListRegistration | (wordEntry ? kListWordUnits : 0));
        request.station = StationOf(it);
        request.name = it.NameText();
        request.count = uint16_t(entries.size());
        request.entries = entries;
        // The frame is rebuilt from the entries so far and written over the previous one at the
        // same start, so the version with the complete list is the one that remains.
        plat::Bytes frame = op_.buildFrame(t_, request);
        if (uint64_t(start) + frame.size() > room) return -1;
        std::memcpy(t_.BlockData.data() + start, frame.data(), frame.size());
        length = uint32_t(frame.size());
      }
      // The group ends with this point, so the frame's offset is recorded and the next frame
      // starts behind it. If the first frame has 40 bytes, the offsets are 0 and 40.
      if (it.GroupKind < 0x1000 &&
          (i + 1 == items_.size() || items_[i + 1].GroupKind != it.GroupKind)) {
        if (r < t_.BlockRecords.size()) t_.BlockRecords[r].FrameOffset = uint16_t(start);
        start += length;
        ++r;
        length = 0;
        entries.clear();
      }
      if (start > room) return -1;
    }
    t_.BlockData.resize(start);
    return 1;
  }

  DeviceTables& t_;
  std::vector<DeviceItem>& items_;
  const uint16_t p_;
  const RegistrationProtocol& op_;
  const uint16_t wordLimit_;
  const uint16_t bitLimit_;
  size_t first_ = 0, end_ = 0;
  uint32_t openUnits_ = 0, openWords_ = 0, openBits_ = 0;
  uint32_t bitListUsed_ = 0, wordListUsed_ = 0;
};

}  // namespace

int16_t PlanRegistrationBlocks(DeviceTables& t, uint16_t protocol, uint16_t wordUnitLimit,
                               uint16_t bitUnitLimit) {
  if (protocol >= kRegistrationProtocols || !kRegProtocols[protocol].normalise || !t.cyclicItems)
    return 0;
  // Old lists go first, so a plan that ends with nothing to register leaves none behind.
  FreeRegistrationBlocks(t);
  return Planner(t, protocol, wordUnitLimit, bitUnitLimit).Run();
}

void FreeRegistrationBlocks(DeviceTables& t) {
  t.BlockRecords.clear();
  t.BlockData.clear();
}

}  // namespace kiltrum
