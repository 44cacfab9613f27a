// The memory figures of a linked project: the screen table rows, the system memory estimate, the
// backup memory check and the memory report.
#include <algorithm>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum {

namespace {
// Exactly 524288 bytes still passes, because CheckMemory warns only above this figure.
constexpr uint32_t kSystemMemoryLimit = 0x80000;
}

int16_t WorseResult(int16_t a, int16_t b) {
  // Severity does not follow the numbers: -1 ranks worst, then -2, then -3, and other values rank
  // zero. WorseResult(-3, -2) therefore gives -2, and on a tie the first argument is kept.
  auto rank = [](int16_t r) { return r == -1 ? 3 : r == -2 ? 2 : r == -3 ? 1 : 0; };
  return rank(b) > rank(a) ? b : a;
}

ScreenRow ScreenRowFromPob(std::span<const uint8_t> pob, const std::string& name, bool global) {
  ScreenRow row;
  row.name = name;
  // An image shorter than the 144-byte head gives a row with only its name filled in, since the
  // last field read below is the four bytes at 140.
  if (pob.size() < 144) return row;
  auto u32 = [&](size_t at) { return plat::LoadU32(pob.data() + at, plat::Endian::Little); };
  auto i16 = [&](size_t at) {
    return static_cast<int16_t>(plat::LoadU16(pob.data() + at, plat::Endian::Little));
  };
  row.c = u32(140);
  row.d = u32(136);
  row.a = u32(2) + u32(10) + row.c;
  uint32_t counters = 0;
  for (size_t i = 0; i < 16; ++i) counters += u32(72 + 4 * i);
  row.e = i16(14);
  row.f = i16(20);
  row.g = i16(22);
  row.b = counters + (global ? 60u : 16u) + 18u * static_cast<uint32_t>(row.e);
  return row;
}

// Works in place: t[7] and the rows' b grow by what is added here, so a second call on the same
// counters and rows would count those shares twice.
uint32_t ComputeSystemMemory(MemoryCounters& c, std::vector<ScreenRow>& rows,
                             uint16_t screenModelWord) {
  auto& t = c.totals;
  const int32_t n = static_cast<int32_t>(rows.size());
  int16_t sumE = 0;
  int32_t k = -1;
  int16_t maxG = 0, maxE = 0;
  uint32_t sumB = 0, sumC = 0;
  for (int32_t i = 0; i < n; ++i) {
    const ScreenRow& r = rows[size_t(i)];
    sumE = static_cast<int16_t>(sumE + r.e);
    if (r.d > t[3]) {
      t[3] = r.d;
      k = i;
    }
    // Row 0 stays out of the two maxima and is added after the loop. With g of 5, 3 and 8 in three
    // rows, maxG ends as 5 + 8 = 13.
    if (i > 0) {
      maxG = std::max(maxG, r.g);
      maxE = std::max(maxE, r.e);
    }
    sumB += r.b;
    sumC += r.c;
  }
  if (n > 0) {
    maxG = static_cast<int16_t>(maxG + rows[0].g);
    maxE = static_cast<int16_t>(maxE + rows[0].e);
  }
  t[11] = 10240;
  t[0] = (screenModelWord & 0x0F00) == 0x100 ? 273860 : 87444;
  t[4] = static_cast<uint32_t>((maxG * 20 + 620) / 32 + (n / 4 + c.link[0] * 2) * 4 + 12 + maxG * 23);
  t[1] = static_cast<uint32_t>((maxE + n) * 4 + 63) + sumB + static_cast<uint32_t>(int32_t(sumE));
  t[5] = static_cast<uint32_t>((maxE * 13 + c.link[2] * 5 + c.link[1]) * 4 + 68);
  t[7] += sumC;
  // A zero total stays zero; the fixed share is added only once something is counted. With three
  // rows, t[7] at 0 and sumC at 100, the result is 100 + 24 + 5768 = 5892.
  if (t[7] != 0) t[7] += static_cast<uint32_t>(n) * 8 + 5768;
  for (size_t i : {8u, 9u, 10u})
    if (t[i] != 0) t[i] += 5768;
  if (k >= 0) rows[size_t(k)].b += t[3];
  for (ScreenRow& r : rows) r.b += r.c;
  uint32_t system = 0;
  for (uint32_t v : t) system += v;
  return system;
}

int16_t CheckMemory(YraBuild& b) {
  BuildSession& s = b.session;
  int16_t result = kStepDone;
  uint32_t system = ComputeSystemMemory(b.counters, b.screenTable, s.GetScreenModelWord());
  const uint32_t backupLimit = s.GetBackupMemorySize();
  if (backupLimit == 0 && b.counters.backupUsed != 0) {
    s.Log("Backup variable used as global variable in the panel.(WL021)\n");
    // Clearing the figure makes the report show zero and keeps the last comparison, then 0 > 0,
    // from turning this warning into an error.
    b.counters.backupUsed = 0;
    result = kStepWarnings;
  }
  std::vector<MemoryReportRow> rows;
  rows.reserve(b.screenTable.size());
  for (const ScreenRow& r : b.screenTable) rows.push_back({r.name, r.a, r.b});
  if (WriteMemoryReport(s, rows, system, b.counters.backupUsed) != 0) {
    s.LogF("Cannot write the memory report. %s\n", s.writeFailure.c_str());
    return kStepFailed;
  }
  if (system > kSystemMemoryLimit) {
    s.Log("System memory exceeds [512 Kbytes]. Insufficient system RAM error will possibly "
          "occur.(WL020)\n");
    result = kStepWarnings;
  }
  if (b.counters.backupUsed > backupLimit) {
    s.Log("Backup memory exceeds [256 Kbytes].(EL080)\n");
    return kStepErrors;
  }
  return result;
}

}  // namespace kiltrum
