/*
 * Turns a list of prepared points into read frames that cover several words each.
 * MergePlcDeviceBlocks does this in passes over the same list, using the points' driver words A
 * and B as scratch storage for block number and distance, so the passes depend on their order and
 * on the order of the points. Neighbours are grouped first, then blocks are joined across gaps,
 * and then one frame is written per surviving block and each placed point learns its place in it.
 * The small functions around it are the hooks that set limits, and the two entry points that pick
 * the hooks from the session's PLC type.
 */
#include "buildlib/plc/merge_blocks.h"

#include <cstring>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum {

namespace {

// Working record of one block. A points count of 0 marks a slot that is not yet filled or whose
// block was joined to another, and both the filling and the joining pass test for it.
struct Block {
  uint32_t points = 0;
  // Index into the points span of the block's first point; that point's word B holds the distance
  // to the last point of the block before.
  size_t first = 0;
  // Length of the request in words, bridged gaps included, so it can be larger or smaller than the
  // points count.
  uint32_t words = 0;
};

}  // namespace

int32_t BuildMergedCyclicFrames(DeviceTables& t, const PlcFamily&, std::span<DeviceItem> points,
                                uint8_t* buffer, uint32_t capacity) {
  uint16_t type = t.session.plcType;
  // The range test comes first because the session holds 0xFFFF when no PLC type was recognised,
  // which would index far outside the table. A row without a prepare hook is one that does not
  // merge.
  if (type >= kPlcTypeCount || !kPlcTypes[type].merge.prepare) return -1;
  return MergePlcDeviceBlocks(t, kPlcTypes[type].merge, points, buffer, capacity);
}

int16_t CreateMergedDevices(DeviceTables& t, const PlcFamily& family, uint16_t kind,
                            std::span<DeviceItem> items) {
  return CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildMergedCyclicFrames, items);
}

uint8_t StationOfMergedPoint(const DeviceItem& point) {
  return uint8_t(ParseDecimalDigits(point.Station, 2));
}

// The driver words served as scratch space for block number and distance, so both go back to
// 0xFFFF once the frames are written.
void FinishMergedPoint(DeviceItem& point) {
  point.DriverWordA = 0xFFFF;
  point.DriverWordB = 0xFFFF;
}

// The limit itself still fits: 60 words give 0, 61 give 1.
int16_t Exceeds60(uint16_t words, const DeviceItem&) { return words > 60 ? 1 : 0; }
int16_t Exceeds110(uint16_t words, const DeviceItem&) { return words > 110 ? 1 : 0; }
int16_t Exceeds60A119(uint16_t words, const DeviceItem& p) {
  return words > (p.Name[0] == 'A' ? 119 : 60) ? 1 : 0;
}
int16_t Exceeds110A128(uint16_t words, const DeviceItem& p) {
  return words > (p.Name[0] == 'A' ? 128 : 110) ? 1 : 0;
}
// With null this gives 118 although a point gets 59. The null value just bounds the joining loop,
// and the query for the point itself then refuses the gaps from 60 to 118. Two one-word blocks at
// distance 59 make a request of 59 + 1 + 1 - 1 = 60 words, exactly the limit of Exceeds60.
uint8_t MaxGap59(const DeviceItem* p) { return p ? 59 : 118; }
uint8_t MaxGap76(const DeviceItem* p) { return p ? 76 : 127; }
// Null gives the wider of the two values, since the joining loop must run far enough for the "A"
// devices too. Distance 118 between two one-word blocks makes 119 words, the limit that
// Exceeds60A119 sets for them.
uint8_t MaxGap59A118(const DeviceItem* p) { return !p || p->Name[0] == 'A' ? 118 : 59; }
uint8_t MaxGap76A127(const DeviceItem* p) { return !p || p->Name[0] == 'A' ? 127 : 76; }

int32_t MergePlcDeviceBlocks(DeviceTables& t, const MergeHooks& hooks,
                             std::span<DeviceItem> points, uint8_t* buffer, uint32_t capacity) {
  // 1. Blocks of adjacent points; word A holds the block, word B the distance.
  std::vector<bool> placed(points.size(), false);
  // Stays -1 while no point has been accepted, which makes the block list below come out empty.
  int32_t block = -1;
  uint32_t pointsInBlock = 0;
  const DeviceItem* previous = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    DeviceItem& p = points[i];
    // A point that fails preparation is reported and left out. It does not become the previous
    // point, so the next distance is measured from the last accepted one.
    if (hooks.prepare(t, p) != 0) {
      t.ReportDeviceRange(p);
      continue;
    }
    // -1 says that there is no usable distance to the point before. It is stored as 0xFFFF and
    // read back as a signed value, so it can't equal a gap width in the joining pass.
    int16_t d = -1;
    if (!previous) {
      block = 0;
      pointsInBlock = 0;
    } else {
      d = hooks.adjacent(*previous, p);
      // The same device again joins without a limit test, because it adds no word to the request.
      // The next word joins only if the request still fits; the count tested is of points, so
      // repeated devices use up part of the limit.
      bool keep = d == 0 || (d == 1 && hooks.fits(uint16_t(pointsInBlock + 1), p) == 0);
      if (!keep) {
        // A block split off here because the limit was reached keeps distance 1 on its first
        // point. The joining pass starts at 2 and therefore leaves that split alone.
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
    // The first point opens the record with one word. Its own distance is not added, as it leads
    // back into the block before.
    if (b.points == 0) {
      b.points = 1;
      b.words = 1;
      b.first = i;
    } else {
      b.points += 1;
      // Inside a block the distance is 0 or 1 at this stage. Four points with distances 1, 0 and 1
      // after the first give 4 points but 3 words.
      b.words += points[i].DriverWordB;
    }
  }

  // 3. Bridge gaps of unused words, the narrow ones first.
  uint8_t largest = blocks.empty() ? 0 : hooks.gap(nullptr);
  // Going by width lets the narrow gaps use up the word limit before wider ones are tried. The
  // counter is an int, and gap(nullptr) has to be at least the largest value the hook returns for
  // a device, or the wider gaps are not reached.
  for (int g = 2; g <= largest; ++g) {
    // Index of the nearest filled block before b; the size of the list stands for none yet.
    size_t remembered = blocks.size();
    for (size_t b = 0; b < blocks.size(); ++b) {
      if (blocks[b].points == 0) continue;
      const DeviceItem& first = points[blocks[b].first];
      // The distance on the block's first point must be exactly this pass's width and within the
      // limit for its device, and the joined request must still fit. With blocks of 3 and 2 words
      // at distance 4, the request is 4 + 2 + 3 - 1 = 8 words.
      if (remembered < blocks.size() && int16_t(first.DriverWordB) == g && hooks.gap(&first) >= g &&
          hooks.fits(uint16_t(g + blocks[b].words + blocks[remembered].words - 1), first) == 0) {
        Block& into = blocks[remembered];
        into.points += blocks[b].points;
        // A distance of g leaves g - 1 unused words between the blocks, which are read along with
        // them. This must agree with the sum given to the fits hook above.
        into.words += blocks[b].words + uint32_t(g - 1);
        // The points move to the surviving block number, while their distances stay as they are
        // for the frame pass. The placed test is needed because word A of a skipped point holds no
        // block number.
        for (size_t i = 0; i < points.size(); ++i)
          if (placed[i] && points[i].DriverWordA == b) points[i].DriverWordA = uint16_t(remembered);
        blocks[b] = Block();
        // The remembered block stays the same after a join, so the following block is measured
        // against the block that has just grown.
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
    // Points of one block stand next to each other among the placed points, even after joining, so
    // comparing with the last placed point is enough to write one frame per block.
    if (last && last->DriverWordA == p.DriverWordA) {
      // Positions count words from 1. Three adjacent words followed by two more at distance 4 get
      // positions 1, 2, 3, 7 and 8, which matches the 8 words of the joined request.
      p.FramePosition = uint16_t(last->FramePosition + p.DriverWordB);
      p.FrameOffset = last->FrameOffset;
    } else {
      FrameRequest request;
      request.read = true;
      request.station = hooks.station(p);
      request.name = p.NameText();
      request.count = uint16_t(blocks[p.DriverWordA].words);
      plat::Bytes frame = hooks.frame(t, request);
      // An empty frame counts as failure just like a full buffer. The sum is formed in 64 bits so
      // that it can't wrap below the capacity. On this return the frames written before stay in
      // the buffer and the finish hook has not run.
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
