#include "platform/base/input_limits.h"

#include <cstdio>
#include <iterator>

namespace plat {
namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * kKiB;

// A data file: the 1,312-byte header with its colour table, 1,024 drawings of at most 65,571
// bytes (a text drawing's byte count is 16 bits), 1,023 controls of at most 2,177 bytes, 64
// template pairs of two 33-byte texts, a program text of at most 1 MiB and the block heads. A
// screen's 1,000 arranged parts each carry a library part's image of that size again, which
// makes the format's own bound no useful one: 256 MiB is far above any screen an editor can
// make and still fits in memory.
constexpr int64_t kDataFileLimit = 256 * kMiB;

// The registration list: three sections of at most 1,023 screens, 10,240 texts and 1,024
// textures, each a line "NNNNN=" with a name of up to 32 bytes and CR LF (at most 40 bytes):
// 12,287 lines of 40 bytes are 491,480 bytes; twice that leaves room for the blank lines and
// the spaces a text editor may have added.
constexpr int64_t kRegistrationLimit = 2 * 12287 * 40 + 64;

struct Row {
  InputKind kind;
  int64_t bytes;
};

// One row for each kind. Where the format sets no bound of its own (texts and settings of any
// length, drivers whose content is the driver's), the bound is generous but finite: many times
// the largest such file in use.
constexpr Row kLimits[] = {
    {InputKind::Settings, 4 * kMiB},
    {InputKind::Driver, 16 * kMiB},
    {InputKind::DataFile, kDataFileLimit},
    {InputKind::Registration, kRegistrationLimit},
    {InputKind::Texts, 64 * kMiB},  // 10,240 texts of any length
    {InputKind::Library, 16 * kMiB},
    {InputKind::Functions, 16 * kMiB},
    {InputKind::BitmapPad, 1 * kMiB},
    // The largest screen, 1,600 x 1,200 dots at 32 bits, with the file and information headers
    // and a colour table of 256 entries: 7,681,078 bytes.
    {InputKind::PrintBitmap, 14 + 40 + 256 * 4 + 1600 * 1200 * 4},
    // The editor's longest list: a project's listing and its 1,023 screens' pictures, each a path
    // of at most 4,096 bytes (the system's longest) and CR LF.
    {InputKind::PrintList, 1024 * (4096 + 2)},
    // A listing printed as text: 64 MiB are about a million printed pages, far beyond any
    // project's listing.
    {InputKind::PrintText, 64 * kMiB},
    {InputKind::EarlierFile, 64 * kMiB},
    // A line per library member or project file, of at most 2,047 bytes (the longest line these
    // lists are read with); real lists hold a few thousand lines of a few dozen bytes.
    {InputKind::MemberList, 16 * kMiB},
};

}  // namespace

int64_t InputLimit(InputKind kind) {
  for (const Row& r : kLimits)
    if (r.kind == kind) return r.bytes;
  return -1;
}

std::string TooLargeText(int64_t limit) {
  char text[96];
  std::snprintf(text, sizeof text, "larger than such a file can be (at most %lld bytes)", static_cast<long long>(limit));
  return text;
}

}  // namespace plat
