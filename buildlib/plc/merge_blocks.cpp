#include "buildlib/plc/merge_blocks.h"

#include <cstring>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/family_44_45.h"
#include "buildlib/plc/family_51.h"
#include "buildlib/plc/family_56_57.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

// One row per PLC type whose cyclic points are merged into read blocks; the others are empty.
const MergeHooks kMergeHooks[62] = {
    /* 0 */ {},
    /* 1 */ {},
    /* 2 */ {},
    /* 3 */ {},
    /* 4 */ {},
    /* 5 */ {},
    /* 6 */ {},
    /* 7 */ {},
    /* 8 */ {},
    /* 9 */ {},
    /* 10 */ {},
    /* 11 */ {},
    /* 12 */ {},
    /* 13 */ {},
    /* 14 */ {},
    /* 15 */ {},
    /* 16 */ {},
    /* 17 */ {},
    /* 18 */ {},
    /* 19 */ {},
    /* 20 */ {},
    /* 21 */ {},
    /* 22 */ {NormaliseType22, MergeTestType22, Exceeds60A119, MaxGap59A118, StationOfMergedPoint,
              BuildFrameType22, FinishMergedPoint},
    /* 23 */ {NormaliseType23, MergeTestType22, Exceeds110A128, MaxGap76A127, StationOfMergedPoint,
              BuildFrameType23, FinishMergedPoint},
    /* 24 */ {},
    /* 25 */ {},
    /* 26 */ {},
    /* 27 */ {},
    /* 28 */ {},
    /* 29 */ {},
    /* 30 */ {},
    /* 31 */ {},
    /* 32 */ {},
    /* 33 */ {},
    /* 34 */ {},
    /* 35 */ {},
    /* 36 */ {},
    /* 37 */ {},
    /* 38 */ {},
    /* 39 */ {},
    /* 40 */ {},
    /* 41 */ {},
    /* 42 */ {},
    /* 43 */ {},
    /* 44 */ {NormaliseType44, CompareType44, Exceeds60A119, MaxGap59A118, StationOfMergedPoint,
              BuildFrameType44, FinishMergedPoint},
    /* 45 */ {NormaliseType45, CompareType44, Exceeds110A128, MaxGap76A127, StationOfMergedPoint,
              BuildFrameType45, FinishMergedPoint},
    /* 46 */ {},
    /* 47 */ {},
    /* 48 */ {},
    /* 49 */ {},
    /* 50 */ {},
    /* 51 */ {NormaliseType51, DistanceType51, Exceeds110, MaxGap51, StationOfMergedPoint,
              BuildFrameType51, FinishMergedPoint},
    /* 52 */ {},
    /* 53 */ {},
    /* 54 */ {},
    /* 55 */ {},
    /* 56 */ {NormaliseType56, MergeTestType56, Exceeds60A119, MaxGap59A118, StationOfMergedPoint,
              BuildFrameType56, FinishMergedPoint},
    /* 57 */ {NormaliseType57, MergeTestType56, Exceeds110A128, MaxGap76A127, StationOfMergedPoint,
              BuildFrameType57, FinishMergedPoint},
    /* 58 */ {},
    /* 59 */ {},
    /* 60 */ {NormaliseType60, MergeTestType60, Exceeds60, MaxGap59, StationOfMergedPoint,
              BuildFrameType60, FinishMergedPoint},
    /* 61 */ {NormaliseType61, MergeTestType60, Exceeds110, MaxGap76, StationOfMergedPoint,
              BuildFrameType61, FinishMergedPoint},
};

namespace {

struct Block {
  uint32_t points = 0;
  size_t first = 0;
  uint32_t words = 0;
};

}  // namespace

int32_t BuildMergedCyclicFrames(DeviceTables& t, const PlcFamily&, std::span<DeviceItem> points,
                                uint8_t* buffer, uint32_t capacity) {
  uint16_t type = t.session.plcType;
  if (type >= kPlcTypeCount || !kMergeHooks[type].prepare) return -1;
  return MergePlcDeviceBlocks(t, kMergeHooks[type], points, buffer, capacity);
}

int16_t CreateMergedDevices(DeviceTables& t, const PlcFamily& family, uint16_t kind,
                            std::span<DeviceItem> items) {
  return CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildMergedCyclicFrames, items);
}

uint8_t StationOfMergedPoint(const DeviceItem& point) {
  return uint8_t(ParseDecimalDigits(point.Station, 2));
}

void FinishMergedPoint(DeviceItem& point) {
  point.DriverWordA = 0xFFFF;
  point.DriverWordB = 0xFFFF;
}

int16_t Exceeds60(uint16_t words, const DeviceItem&) { return words > 60 ? 1 : 0; }
int16_t Exceeds110(uint16_t words, const DeviceItem&) { return words > 110 ? 1 : 0; }
int16_t Exceeds60A119(uint16_t words, const DeviceItem& p) {
  return words > (p.Name[0] == 'A' ? 119 : 60) ? 1 : 0;
}
int16_t Exceeds110A128(uint16_t words, const DeviceItem& p) {
  return words > (p.Name[0] == 'A' ? 128 : 110) ? 1 : 0;
}
uint8_t MaxGap59(const DeviceItem* p) { return p ? 59 : 118; }
uint8_t MaxGap76(const DeviceItem* p) { return p ? 76 : 127; }
uint8_t MaxGap59A118(const DeviceItem* p) { return !p || p->Name[0] == 'A' ? 118 : 59; }
uint8_t MaxGap76A127(const DeviceItem* p) { return !p || p->Name[0] == 'A' ? 127 : 76; }

int32_t MergePlcDeviceBlocks(DeviceTables& t, const MergeHooks& hooks,
                             std::span<DeviceItem> points, uint8_t* buffer, uint32_t capacity) {
  // 1. Blocks of adjacent points; word A holds the block, word B the distance.
  std::vector<bool> placed(points.size(), false);
  int32_t block = -1;
  uint32_t pointsInBlock = 0;
  const DeviceItem* previous = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    DeviceItem& p = points[i];
    if (hooks.prepare(t, p) != 0) {
      t.ReportDeviceRange(p);
      continue;
    }
    int16_t d = -1;
    if (!previous) {
      block = 0;
      pointsInBlock = 0;
    } else {
      d = hooks.adjacent(*previous, p);
      bool keep = d == 0 || (d == 1 && hooks.fits(uint16_t(pointsInBlock + 1), p) == 0);
      if (!keep) {
        ++block;
        pointsInBlock = 0;
      }
    }
    ++pointsInBlock;
    p.DriverWordA = uint16_t(block);
    p.DriverWordB = uint16_t(d);
    placed[i] = true;
    previous = &p;
  }

  // 2. One record per block.
  std::vector<Block> blocks(size_t(block + 1));
  for (size_t i = 0; i < points.size(); ++i) {
    if (!placed[i]) continue;
    Block& b = blocks[points[i].DriverWordA];
    if (b.points == 0) {
      b.points = 1;
      b.words = 1;
      b.first = i;
    } else {
      b.points += 1;
      b.words += points[i].DriverWordB;
    }
  }

  // 3. Bridge gaps of unused words, the narrow ones first.
  uint8_t largest = blocks.empty() ? 0 : hooks.gap(nullptr);
  for (int g = 2; g <= largest; ++g) {
    size_t remembered = blocks.size();
    for (size_t b = 0; b < blocks.size(); ++b) {
      if (blocks[b].points == 0) continue;
      const DeviceItem& first = points[blocks[b].first];
      if (remembered < blocks.size() && int16_t(first.DriverWordB) == g && hooks.gap(&first) >= g &&
          hooks.fits(uint16_t(g + blocks[b].words + blocks[remembered].words - 1), first) == 0) {
        Block& into = blocks[remembered];
        into.points += blocks[b].points;
        into.words += blocks[b].words + uint32_t(g - 1);
        for (size_t i = 0; i < points.size(); ++i)
          if (placed[i] && points[i].DriverWordA == b) points[i].DriverWordA = uint16_t(remembered);
        blocks[b] = Block();
        continue;
      }
      remembered = b;
    }
  }

  // 4. One read frame per block.
  uint32_t total = 0;
  const DeviceItem* last = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!placed[i]) continue;
    DeviceItem& p = points[i];
    if (last && last->DriverWordA == p.DriverWordA) {
      p.FramePosition = uint16_t(last->FramePosition + p.DriverWordB);
      p.FrameOffset = last->FrameOffset;
    } else {
      FrameRequest request;
      request.read = true;
      request.station = hooks.station(p);
      request.name = p.NameText();
      request.count = uint16_t(blocks[p.DriverWordA].words);
      plat::Bytes frame = hooks.frame(t, request);
      if (frame.empty() || uint64_t(total) + frame.size() > capacity) return -1;
      std::memcpy(buffer + total, frame.data(), frame.size());
      p.FramePosition = 1;
      p.FrameOffset = uint16_t(total);
      total += uint32_t(frame.size());
    }
    last = &p;
  }

  // 5. Last touch on every point.
  for (DeviceItem& p : points) hooks.finish(p);
  return int32_t(total);
}

}  // namespace kiltrum
