// The frame of one screen's conversion: naming the screen, the up-to-date test of its POB, reading
// the screen file, walking its drawings, parts and programs and writing the finished file.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/pob_converter.h"
#include "buildlib/screens/screen_names.h"
#include "buildlib/screens/screen_stamps.h"
#include "model/data_file.h"
#include "model/part_record.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/process.h"

namespace kiltrum {

namespace screens {

namespace {

constexpr size_t kPadHeaderSize = DataFileHeader::kSize;
constexpr size_t kPadDrawings = 1312;  // header and the 256-entry palette come first
constexpr size_t kPartHeadSize = 40;
constexpr size_t kPartAttributes = 20;

uint16_t PadU16(const plat::Bytes& pad, size_t at) {
  return at + 2 <= pad.size() ? plat::LoadU16(pad.data() + at, plat::Endian::Little) : 0;
}

void PutPadU16(plat::Bytes& pad, size_t at, uint16_t v) {
  if (at + 2 <= pad.size()) plat::StoreU16(pad.data() + at, v, plat::Endian::Little);
}

std::string PadText(const plat::Bytes& pad, size_t at, size_t n) {
  if (at >= pad.size()) return {};
  n = std::min(n, pad.size() - at);
  const char* p = reinterpret_cast<const char*>(pad.data() + at);
  return std::string(p, strnlen(p, n));
}

void AppendName(plat::Bytes& out, const std::string& name) {
  size_t at = out.size();
  out.resize(at + 10, 0);
  std::memcpy(out.data() + at, name.data(), std::min<size_t>(name.size(), 9));
}

// ---- Screens converted ahead of their calls.
//
// The screens of a build are converted independently of each other until the link; only their
// outputs, records and messages go in order. So the call of a screen that needs converting, in
// a run of calls, starts worker threads that convert the registered screens that follow it
// while it converts its own, each worker taking the next screen not yet taken in a session of
// its own, at most a window of screens ahead of the calls, and going on between the calls. Every
// call then takes its screen's conversion (waiting for that one only; converting it itself when
// no worker has begun it), logs its lines and writes its file as a conversion of its own would;
// a screen whose files changed since they were read is converted again in its call. The first
// call whose screen is current lets the workers go. The caller's records are borrowed for one
// call: the workers read a copy of them taken when they start, and a call whose records are not
// the ones copied stops them.

constexpr unsigned kMaxThreads = 8;
constexpr size_t kScreensAheadPerThread = 8;

unsigned BuildThreads(const BuildSession& s) {
  if (s.threadLimit != 0) return std::min(s.threadLimit, kMaxThreads);
  return std::min(plat::UsableProcessors(), kMaxThreads);
}

std::array<const void*, 6> RecordsOf(const BuildSession& s) {
  return {s.project, s.modelExtension, s.registrations, s.texts, s.functions, s.textureLibrary};
}

bool IsGlobalName(const BuildSession& s, const std::string& name) {
  const char* global = s.registrations ? s.registrations->names[0] : nullptr;
  return global && plat::EqualsNoCase(name, global);
}

// Whether every file the conversion read still has the status it had before the read (taken
// now in this call, as a conversion of the call would take it). A status that could miss a
// change of its file is not trusted.
bool StillAsRead(BuildSession& s, const ConvertedScreen& c) {
  for (const FileState& seen : c.seen)
    if (IsRacy(seen) || !s.statuses.Status(seen.path).SameStatus(seen)) return false;
  return true;
}

void ResetLog(GrowBuffer& log) { log.length = log.writePosition = 0; }

// Converts one screen in a worker's session.
void ConvertOnWorker(BuildSession& w, const std::string& name, ConvertedScreen& out) {
  out.name = name;
  try {
    // Folders changed since the worker's last screen are read again.
    w.paths.Revalidate();
    w.statuses.Clear();
    w.statuses.BeginCall();
    ResetLog(w.log);
    w.screenName = name;
    w.isGlobalScreen = IsGlobalName(w, name);
    auto compiler = MakePobScreenCompiler(w);
    PobConverter c(w, *compiler);
    c.screenName = name;
    c.globalScreen = w.isGlobalScreen;
    c.keepReadInto = &out.read;
    c.ConvertImage(out);
    out.log.assign(w.log.text());
    out.seen.reserve(out.named.size());
    for (const auto& [kind, path] : out.named) {
      const FileState* taken = w.statuses.Taken(path);
      if (!taken) throw std::logic_error("a file named without its status");
      out.seen.push_back(*taken);
    }
  } catch (...) {
    // Its own call converts it again, and meets the failure there.
    out = ConvertedScreen{};
    out.name = name;
  }
  ResetLog(w.log);
  w.statuses.EndCall();
}

// The worker threads of a run and the screens they convert, in the order their calls are
// expected. Everything the workers touch is the pipeline's own (their sessions, the copy of the
// records, the results under the lock); the calling thread touches the results only under it.
class AheadPipeline final : public RunWorkers {
 public:
  AheadPipeline(const BuildSession& s, std::vector<std::string> names, unsigned threads)
      : records_(s), names_(std::move(names)), done_(names_.size()), ready_(names_.size(), 0),
        window_(size_t(threads) * kScreensAheadPerThread) {
    const size_t used = std::min<size_t>(threads, names_.size());
    for (size_t t = 0; t < used; ++t) {
      auto w = std::make_unique<BuildSession>();
      // The folders as the calling session has read them (each is checked again before its use).
      w->paths = s.paths;
      records_.Bind(*w);
      w->runInProgress = true;
      sessions_.push_back(std::move(w));
    }
    for (auto& w : sessions_) {
      try {
        threads_.emplace_back([this, session = w.get()] { Work(*session); });
      } catch (const std::system_error&) {
        break;  // the threads there are take the screens
      }
    }
    Register();
  }

  ~AheadPipeline() override {
    Halt();
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().erase(this);
  }

  // Lets the workers go without waiting for them (each ends with the screen in hand); the
  // pipeline takes no further calls.
  void LetGo() {
    Stop();
    letGo_ = true;
  }
  bool LetGone() const { return letGo_; }

  // Stops the workers and joins them.
  void Halt() {
    Stop();
    std::lock_guard<std::mutex> lock(haltMutex_);
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

  // A process that ends while workers convert (a caller that stops at a failed screen and
  // returns) stops them first: the statics their conversions use go before the session does.
  // The handler is registered once the first screen's conversion made those statics.
  void Register() {
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().insert(this);
    static const bool registered = std::atexit([] {
      std::lock_guard<std::mutex> lock(LiveMutex());
      for (AheadPipeline* p : Live()) p->Halt();
    }) == 0;
    (void)registered;
  }

  bool Running() const { return !threads_.empty(); }
  const std::array<const void*, 6>& Records() const { return records_.Source(); }
  // The screen whose call is expected next, or null when every call expected has come.
  const std::string* Expected() const { return taken_ < names_.size() ? &names_[taken_] : nullptr; }
  bool Finished() const { return taken_ == names_.size(); }

  // The expected screen's conversion, waited for; none when no worker has started it: the
  // calling thread converts it itself rather than wait for a worker to begin.
  std::optional<ConvertedScreen> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t j = taken_;
    if (!ready_[j] && started_ <= j) {
      ++taken_;
      started_ = taken_;
      lock.unlock();
      work_.notify_one();
      return std::nullopt;
    }
    ready_cv_.wait(lock, [&] { return ready_[j] != 0; });
    ConvertedScreen c = std::move(done_[j]);
    ++taken_;
    lock.unlock();
    work_.notify_one();
    return c;
  }

  // The expected screen's call came and needs no conversion: its result is let go.
  void Skip() {
    std::unique_lock<std::mutex> lock(mutex_);
    ConvertedScreen gone = std::move(done_[taken_]);
    ++taken_;
    lock.unlock();
    work_.notify_one();
  }

  // The names of the screens whose calls have not come yet (for tests).
  std::vector<std::string> Pending() const {
    if (letGo_) return {};
    return {names_.begin() + std::ptrdiff_t(taken_), names_.end()};
  }

  // Waits until the screen of name among those expected is converted; false when none is.
  bool WaitFor(const std::string& name) {
    if (letGo_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t j = taken_; j < names_.size(); ++j) {
      if (names_[j] != name) continue;
      ready_cv_.wait(lock, [&] { return ready_[j] != 0; });
      return true;
    }
    return false;
  }

 private:
  // Tells the workers to end once the screen in hand is converted.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
  }

  void Work(BuildSession& w) {
    plat::PathCacheScope scope(w.paths);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // Screens whose calls came without needing them are not converted.
      started_ = std::max(started_, taken_);
      work_.wait(lock, [&] {
        started_ = std::max(started_, taken_);
        return stop_ || (started_ < names_.size() && started_ < taken_ + window_);
      });
      if (stop_) return;
      const size_t j = started_++;
      lock.unlock();
      ConvertedScreen c;
      ConvertOnWorker(w, names_[j], c);
      lock.lock();
      // A screen whose call came meanwhile without needing it is let go (outside the lock).
      if (j < taken_) {
        lock.unlock();
        c = ConvertedScreen{};
        lock.lock();
        continue;
      }
      done_[j] = std::move(c);
      ready_[j] = 1;
      ready_cv_.notify_all();
    }
  }

  static std::mutex& LiveMutex() { return liveMutex; }
  static std::set<AheadPipeline*>& Live() { return live; }
  // Namespace-scope: made when the library is loaded, so gone only after every session.
  static std::mutex liveMutex;
  static std::set<AheadPipeline*> live;

  const RecordCopy records_;
  const std::vector<std::string> names_;
  std::mutex mutex_, haltMutex_;
  std::condition_variable work_, ready_cv_;
  std::vector<ConvertedScreen> done_;
  std::vector<char> ready_;
  const size_t window_;
  size_t started_ = 0, taken_ = 0;
  bool stop_ = false;
  bool letGo_ = false;  // the calling thread's alone
  std::vector<std::unique_ptr<BuildSession>> sessions_;
  std::vector<std::thread> threads_;
};

std::mutex AheadPipeline::liveMutex;
std::set<AheadPipeline*> AheadPipeline::live;

AheadPipeline* PipelineOf(const BuildSession& s) { return static_cast<AheadPipeline*>(s.aheadWorkers.get()); }

// The screen's conversion made ahead, when it is the one the calls were expected to reach next
// (needed: the call converts its screen; otherwise the conversion is let go); a call that comes
// otherwise stops the workers and lets go of every conversion made ahead.
std::optional<ConvertedScreen> TakeConvertedAhead(BuildSession& s, const std::string& name, bool needed) {
  AheadPipeline* p = PipelineOf(s);
  if (!p || p->LetGone()) return std::nullopt;
  const std::string* expected = p->Expected();
  if (!s.runInProgress || !expected || *expected != name || p->Records() != RecordsOf(s)) {
    s.aheadWorkers.reset();
    return std::nullopt;
  }
  std::optional<ConvertedScreen> c;
  if (needed) {
    c = p->Take();
  } else {
    // The run of screens that need converting ended: the screens after it are as likely
    // current, and converting them would only take the processors from the calls. The workers
    // are let go; two calls in a row that need converting start others.
    p->Skip();
    p->LetGo();
  }
  // The last screen expected ends the workers: a later call starts others from the slot after it.
  if (p->Finished()) s.aheadWorkers.reset();
  return c;
}

// Starts the workers on the registered screens after the call's (each of them, current or not:
// the calls decide); the call converts its own. False when the build has one thread, or the
// screen is not among the registered or is the last.
bool ConvertAhead(BuildSession& s, const std::string& name) {
  if (!s.runInProgress || !s.registrations) return false;
  const unsigned threads = BuildThreads(s);
  if (threads < 2) return false;
  const char* const* names = s.registrations->names;
  // The screen's slot: the first of its name from the slot after the last screens converted ahead.
  int slot = -1;
  for (int from : {s.aheadNextSlot, 0}) {
    for (int k = from; k < MKC_REG_SLOTS && slot < 0; ++k)
      if (names[k] && *names[k] && plat::EqualsNoCase(name, names[k])) slot = k;
    if (slot >= 0) break;
  }
  if (slot < 0) return false;
  std::vector<std::string> expected;
  std::set<std::string> seen{name};
  int k = slot + 1;
  // A name met twice ends the screens: its second call finds the file its first made.
  for (; k < MKC_REG_SLOTS; ++k) {
    if (!names[k] || !*names[k]) continue;
    std::string next = UpperName(std::string(names[k]));
    if (!seen.insert(next).second) break;
    expected.push_back(std::move(next));
  }
  s.aheadNextSlot = k;
  if (expected.empty()) return false;
  auto pipeline = std::make_unique<AheadPipeline>(s, std::move(expected), threads);
  if (!pipeline->Running()) return false;
  s.aheadWorkers = std::move(pipeline);
  return true;
}

}  // namespace

PobConverter::PobConverter(BuildSession& s, ScreenCompiler& c) : session(s), compiler(c) {
  littleEndian = session.IsLittleEndianModel();
  panel = littleEndian ? plat::Endian::Little : plat::Endian::Big;
  vertical = session.project && session.project->portrait != 0;
}

void PobConverter::Log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  std::string text(line, std::min<size_t>(size_t(n), sizeof line - 1));
  if (text.empty() || text.back() != '\n') text += '\n';
  session.Log(text);
}

void PobConverter::ReportDamagedFile() {
  if (!textureName.empty())
    Log("Texture[%s.TEX] corrupted.(EL031)\n", textureName.c_str());
  else
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
  status = -1;
}

bool PobConverter::ReadBlock(size_t at, uint32_t& body, uint32_t& count) {
  if (at > pad.size() || pad.size() - at < 16) return false;
  body = plat::LoadU32(pad.data() + at + 4, plat::Endian::Little);
  count = plat::LoadU32(pad.data() + at + 8, plat::Endian::Little);
  return body <= pad.size() - at - 16;
}

int16_t PobConverter::MakeScreenPob(const char* padPath) {
  screenName = UpperName(std::string(plat::TitleOf(padPath ? padPath : "")));
  const char* globalName = session.registrations ? session.registrations->names[0] : nullptr;
  globalScreen = globalName && plat::EqualsNoCase(screenName, globalName);
  session.screenName = screenName;
  session.isGlobalScreen = globalScreen;
  // Every screen starts the log file afresh, the screens whose compiled files are kept as well:
  // after a build it holds the messages of that build only.
  session.RestartCompileLog();
  status = 0;
  errorPartsFlag = 0;
  int16_t rc = ConvertPadToPob();
  session.FlushErrorLog(0);
  return rc < 0 || status != 0 ? -1 : 0;
}

int16_t PobConverter::CheckPobUpToDate() {
  const char* name = screenName.c_str();
  // One status call for the screen file and one for the compiled file answer whether each
  // exists and their times; the compiled file itself is not read.
  auto pad = KindFileStatus(session, kKindPad, name);
  if (!pad || !pad->exists) {
    if (globalScreen)
      Log("Please save Screen[%s.PAD] again.(EL005)\n", name);
    else
      Log("Screen[%s] does not exist.(EL006)\n", name);
    LogKindFileWhy(session, kKindPad, name);
    return -1;
  }
  auto stale = [&]() -> int16_t {
    DeleteKindFile(session, kKindPob, name);
    ForgetScreenStamp(session, screenName);
    return 1;
  };
  auto pobStatus = KindFileStatus(session, kKindPob, name);
  if (!pobStatus || !pobStatus->exists) return 1;
  // The first, cheap test: a compiled file older (in whole seconds) than its screen.
  if (pobStatus->modified / 1000000000 < pad->modified / 1000000000) return stale();
  // Times in whole seconds miss a screen saved within the second its compiled file was written,
  // or put back to an older time: the compiled file is taken only when it and every file it was
  // made from are still the very files its record names.
  const OutputStamp* stamp = CurrentScreenStamp(session, screenName);
  if (!stamp) return stale();
  // Only the head of the file takes part in the rest of the test. The record keeps it as it was
  // written, and the file is still the one the record names: it is not read again.
  const plat::Bytes& head = stamp->head;
  if (head.size() < kPobHeaderSize) return stale();
  const uint8_t* a = head.data();
  if (plat::LoadU16(a + 54, plat::Endian::Little) != session.GetScreenModelWord()) return stale();
  for (int i : {0, 1, 2, 4, 6}) {
    std::string slot = FieldText(reinterpret_cast<const char*>(a + 30 + 3 * i), 3);
    if (slot != OptionCode(session.project, i)) return stale();
  }
  // The global screen's file differs in its head, numbering and program frame: a file made for
  // the other role is never taken.
  uint16_t flags = plat::LoadU16(a, plat::Endian::Little);
  if ((flags & 0xF001) != (globalScreen ? 1 : 0)) return stale();
  return 0;
}

int16_t PobConverter::ConvertPadToPob() {
  int16_t rc = CheckPobUpToDate();
  std::optional<ConvertedScreen> ahead = TakeConvertedAhead(session, screenName, rc > 0);
  // Screens are converted ahead once two in a row of the run needed it (a build that changes one
  // screen converts no others).
  const bool inRow = session.lastScreenConverted;
  session.lastScreenConverted = rc > 0;
  if (rc <= 0) return rc;
  // The call's own screen is converted here, on the calling thread, as the workers begin.
  if (!ahead && inRow) ConvertAhead(session, screenName);
  if (ahead && ahead->converted && StillAsRead(session, *ahead)) {
    // The worker's lines, in the place the conversion on this thread would have logged them.
    session.Log(ahead->log);
    status = ahead->status;
    if (ahead->read) KeepKindFileRead(session, kKindPad, screenName.c_str(), *ahead->read);
    return WriteConverted(*ahead);
  }
  ConvertedScreen done;
  ConvertImage(done);
  return WriteConverted(done);
}

void PobConverter::ConvertImage(ConvertedScreen& done) {
  partCount = removableCount = controlEntryCount = switchGroupCount = 0;
  tallies = {};
  partName.clear();
  headerA = {};
  headerB = {};
  memoryCounters = {};
  compiler.Init(screenName);

  int16_t result = -1;
  plat::Bytes& image = done.image;
  image.clear();
  // Every file the conversion reads is noted, its status taken before it is read.
  NotedFiles noted(session);
  do {
    if (ConvertPadContents() < 0) break;
    for (size_t i = 0; i < 16; ++i)
      plat::StoreU32(headerB.data() + 4 * i, memoryCounters[i], plat::Endian::Little);
    if (globalScreen && partCount != removableCount) {
      Log("Please save Screen[%s.PAD] again.(EL004)\n", screenName.c_str());
      status = -1;
    }
    uint32_t largest = 0, table = 0;
    compiler.End(largest, table);
    plat::StoreU32(headerB.data() + 64, largest, plat::Endian::Little);
    plat::StoreU32(headerB.data() + 68, table, plat::Endian::Little);

    uint8_t* a = headerA.data();
    plat::StoreU16(a, uint16_t(errorPartsFlag + (globalScreen ? 1 : 0)), plat::Endian::Little);
    for (size_t at : {2u, 6u, 10u}) plat::StoreU32(a + at, kAbsent, plat::Endian::Little);
    uint16_t counts[] = {partCount, removableCount, controlEntryCount, switchGroupCount,
                         tallies[0], tallies[1], tallies[2], tallies[3]};
    for (size_t i = 0; i < 8; ++i) plat::StoreU16(a + 14 + 2 * i, counts[i], plat::Endian::Little);
    for (int i = 0; i < 8; ++i) {
      std::string o = OptionCode(session.project, i);
      std::memcpy(a + 30 + 3 * i, o.data(), o.size());
    }
    plat::StoreU16(a + 54, session.GetScreenModelWord(), plat::Endian::Little);
    if (globalScreen) plat::StoreU32(a + 56, compiler.GlobalInitOffset(), plat::Endian::Little);

    image.assign(headerA.begin(), headerA.end());
    image.insert(image.end(), headerB.begin(), headerB.end());
    if (AssemblePobSections(image) < 0) break;
    result = 0;
  } while (false);
  done.named = noted.Take();
  done.result = result;
  done.status = status;
  done.converted = true;
  for (plat::Bytes& s : sections) s.clear();
}

int16_t PobConverter::WriteConverted(ConvertedScreen& done) {
  int16_t result = done.result;
  plat::Bytes& image = done.image;
  // Nothing is written for a failed screen, so no file of it can pass the up-to-date test.
  if (result == 0 && status == 0) {
    if (!WriteKindFile(session, kKindPob, screenName.c_str(), image, 1)) {
      Log("Cannot write Screen[%s.POB].\n", screenName.c_str());
      result = -1;
    } else {
      static constexpr int16_t kNotInputs[] = {kKindPob, kKindCompileErr, kKindDeviceErr};
      RecordScreenStamp(session, screenName, screenName, kKindPob, done.named, kNotInputs,
                        std::span(image).first(std::min(image.size(), kPobHeaderSize)));
      // The link of this run takes the file from memory while it is still the one written.
      KeepKindFileImage(session, kKindPob, screenName.c_str(), std::move(image));
    }
  }
  if (status != 0 || result < 0) DeleteKindFile(session, kKindPob, screenName.c_str());
  return result;
}

int16_t PobConverter::ConvertPadContents() {
  std::string why;
  // The file is read into the room the run's earlier screens used.
  pad = std::move(session.screenReadBuffer);
  if (!ReadKindFileInto(session, kKindPad, screenName.c_str(), pad, &why)) {
    pad.clear();
    if (session.runInProgress) session.screenReadBuffer = std::move(pad);
    pad.shrink_to_fit();
    Log("Cannot open Screen[%s].(EL007)\n", screenName.c_str());
    if (!why.empty()) Log("%s\n", why.c_str());
    return -1;
  }
  // The screen file's bytes as read go to the packer of the project's files, which then need not
  // read it again (the conversion changes some of them in place).
  if (keepReadInto)
    keepReadInto->emplace(pad);
  else
    KeepKindFileRead(session, kKindPad, screenName.c_str(), pad);
  int16_t rc = -1;
  if (pad.size() < kPadDrawings + 16) {
    ReportDamagedFile();
  } else {
    BuildScreenHead();
    cursor = kPadDrawings;
    if (partCount != 0xFFFF && ConvertScreenDrawings() >= 0 && ConvertParts() >= 0) rc = 0;
  }
  pad.clear();
  // The room goes to the next screen of a run; a call of no run lets it go.
  if (session.runInProgress) session.screenReadBuffer = std::move(pad);
  pad.shrink_to_fit();
  return rc;
}

void PobConverter::BuildScreenHead() {
  uint32_t body = 0, count = 0, partsBody = 0, parts = 0;
  if (!ReadBlock(kPadDrawings, body, count) ||
      !ReadBlock(kPadDrawings + 16 + body, partsBody, parts) || parts > 0xFFFE) {
    ReportDamagedFile();
    partCount = 0xFFFF;
    return;
  }
  partCount = uint16_t(parts);
  const MKC_PROJ* p = session.project;
  const bool palette = p && p->colorBits == 4;
  namespace sh = pob_screen_head;
  const size_t headSize = globalScreen ? sh::kGlobalSize : sh::kSize;
  PanelRecord head(headSize, panel);
  head.U8(sh::kKind, 3);
  head.U8(sh::kLength, headSize);
  head.U8(sh::kPalette, palette ? 1 : 0);
  head.U8(sh::kPaletteFlag, palette ? 4 : 0);
  head.U16(sh::kPartCount, partCount);
  if (globalScreen) {
    head.U8(sh::kHalftone, p ? p->halftoneColor & 0xFF : 0);
    uint8_t size = 0;
    switch (session.GetScreenModelWord() & 0x0F00) {
      case 0x100: size = 0x20; break;
      case 0x200: size = 0x10; break;
      case 0x300: size = 0x30; break;
      case 0x400: size = 0x40; break;
      default: break;
    }
    head.U8(sh::kModel, (vertical ? 2 : 0) | size);
    head.U16(sh::kErrorPart, 0xFFFF);
    // The build library file's time of day, as the panel shows it for the system version.
    char digits[16] = "000000";
    if (auto t = GetKindFileTime(session, kKindLibraryFile)) {
      std::time_t tt = std::time_t(*t);
      std::tm local{};
      if (localtime_r(&tt, &local))
        std::snprintf(digits, sizeof digits, "%02d%02d%02d", local.tm_hour % 100,
                      local.tm_min % 100, local.tm_sec % 100);
    }
    for (size_t i = 0; i < 6; ++i) head.U8(sh::kLibraryTime + i, uint8_t(digits[i]));
  }
  if (littleEndian) RepackScreenHead(head.bytes());
  plat::Bytes& out = sections[kSecScreenHead];
  out.assign(head.bytes().begin(), head.bytes().end());
  if (palette) {
    PanelRecord words(64, panel);
    for (size_t k = 0; k < 16; ++k) {
      const uint8_t* e = pad.data() + kPadHeaderSize + 4 * k;
      words.U32(4 * k, uint32_t(e[0] >> 2) << 12 | uint32_t(e[1] >> 2) << 6 | uint32_t(e[2] >> 2));
    }
    out.insert(out.end(), words.bytes().begin(), words.bytes().end());
  }
}

int16_t PobConverter::ConvertScreenDrawings() {
  screenFigureOffset = uint32_t(sections[kSecFigures].size());
  rotationBase = int16_t(session.project ? session.project->screenHeight - 1 : 0);
  int16_t rc = ConvertDrawingElementsPob(0, DrawingContext{});
  if (rc < 0) return -1;
  if (rc == 2) screenFigureOffset = kAbsent;
  if (globalScreen && rc != 2) {
    Log("Please save Screen[%s.PAD] again.(EL004)\n", screenName.c_str());
    status = -1;
  }
  return 0;
}

int16_t PobConverter::ConvertParts() {
  const size_t p = cursor;
  uint32_t body = 0, count = 0;
  if (!ReadBlock(p, body, count)) {
    ReportDamagedFile();
    return -1;
  }
  const size_t blockEnd = p + 16 + body;
  cursor = blockEnd;
  partName.clear();
  if (CompileScreenOrPartProgram(screenCodeOffset) < 0) return -1;

  cursor = p + 16;
  hasPartList = count != 0;
  if (count == 0) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (blockEnd - cursor < kPartHeadSize) {
      ReportDamagedFile();
      return -1;
    }
    partRecordAt = cursor;
    const uint32_t imageLength = plat::LoadU32(pad.data() + cursor + 36, plat::Endian::Little);
    if (imageLength > blockEnd - cursor - kPartHeadSize ||
        imageLength < kPadHeaderSize + kPartAttributes) {
      ReportDamagedFile();
      return -1;
    }
    const size_t next = cursor + kPartHeadSize + imageLength;
    cursor += kPartHeadSize;
    if (PadU16(pad, partRecordAt + 30) == 1) ++removableCount;
    partName = UpperName(PadText(pad, partRecordAt + 8, 10));
    AppendName(sections[kSecNameList], partName);
    screenParts.push_back(ScreenPart{partName, {}});
    uint32_t entry = 0;
    if (ConvertPart(entry) < 0) return -1;
    partOffsets.push_back(entry);
    if (globalScreen && plat::EqualsNoCase(partName, "ERRPTS")) {
      errorPartsFlag = 4;
      plat::Bytes& head = sections[kSecScreenHead];
      head[19] = uint8_t(head[19] + 1);
      plat::StoreU16(head.data() + 20, uint16_t(i), panel);
    }
    cursor = next;
  }
  sections[kSecNameList].insert(sections[kSecNameList].end(), 12, 0xFF);
  return 0;
}

int16_t PobConverter::ConvertPart(uint32_t& entryOffset) {
  const size_t image = cursor;
  const size_t attributes = image + kPadHeaderSize;
  partWidth = int16_t(PadU16(pad, image + 270));
  partHeight = int16_t(PadU16(pad, image + 272));
  partAttributeFlag_ = pad[attributes] & 1;
  rotationBase = int16_t(partHeight - 1);
  cursor = attributes + kPartAttributes;

  DrawingContext context;
  context.texture = PadText(pad, attributes + 6, 10);
  context.widthLess1 = uint16_t(partWidth - 1);
  context.heightLess1 = uint16_t(partHeight - 1);
  context.colour = PadU16(pad, attributes + 16);

  PartEntryOffsets entry;
  entry.figures = uint32_t(sections[kSecFigures].size());
  int16_t rc = ConvertDrawingElementsPob(0, context);
  if (rc < 0) return -1;
  if (rc == 2) entry.figures = kAbsent;

  const size_t switchStart = sections[kSecSwitchGroups].size();
  uint32_t controlList = 0;
  int16_t n = ConvertPartControls(controlList);
  if (n < 0) return -1;
  entry.controls = n == 0 ? kAbsent : controlList;
  entry.switchGroups = n == 0 ? kAbsent : uint32_t(switchStart);

  if (CompileScreenOrPartProgram(entry.code) < 0) return -1;
  partDeviceList.clear();
  compiler.SetControlDeviceFinder(nullptr);

  rotationBase = int16_t(session.project ? session.project->screenHeight - 1 : 0);
  entry.head = WritePartHead();
  entryOffset = uint32_t(partEntries.size() * 20);
  partEntries.push_back(entry);
  return 0;
}

uint32_t PobConverter::WritePartHead() {
  const size_t at = partRecordAt;
  int32_t left = int16_t(PadU16(pad, at + 18)), top = int16_t(PadU16(pad, at + 20));
  int32_t right = int16_t(PadU16(pad, at + 22)), bottom = int16_t(PadU16(pad, at + 24));
  int32_t width = session.project ? session.project->screenWidth : 0;
  int32_t height = session.project ? session.project->screenHeight : 0;
  if (vertical) {
    int32_t l = rotationBase - bottom, t = left, r = rotationBase - top, b = right;
    left = l, top = t, right = r, bottom = b;
    PutPadU16(pad, at + 18, uint16_t(left));
    PutPadU16(pad, at + 20, uint16_t(top));
    PutPadU16(pad, at + 22, uint16_t(right));
    PutPadU16(pad, at + 24, uint16_t(bottom));
    std::swap(width, height);
  }
  if (left < 0 || right > width || top < 0 || bottom > height) {
    Log("Screen[%s].Parts[%s] : parts area go beyond screen.(EL000)\n", screenName.c_str(),
        PadText(pad, at + 8, 10).c_str());
    status = -1;
  }
  const uint16_t type = PadU16(pad, at);
  namespace ph = pob_part_head;
  PanelRecord head(ph::kSize, panel);
  head.U8(ph::kKind, 2);
  head.U8(ph::kLength, ph::kSize);
  head.U8(ph::kStatus, (PadU16(pad, at + 28) & 15) | (PadU16(pad, at + 30) & 1) << 4 | partAttributeFlag_ << 5);
  head.U8(ph::kType, type == kPartSingle ? 0 : (type == kPartGroupHead ? 0xC0 : 0x80));
  head.U16(ph::kEntries, partControlCounts.empty() ? 0 : partControlCounts.back());
  head.U16(ph::kLeft, uint16_t(left));
  head.U16(ph::kTop, uint16_t(top));
  head.U16(ph::kRight, uint16_t(right));
  head.U16(ph::kBottom, uint16_t(bottom));
  head.U16(ph::kPlainEntries, lastPlainCount_);
  head.U16(ph::kMembers, PadU16(pad, at + 32));
  if (littleEndian) RepackPartHead(head.bytes());
  plat::Bytes& out = sections[kSecScreenHead];
  uint32_t offset = uint32_t(out.size());
  out.insert(out.end(), head.bytes().begin(), head.bytes().end());
  return offset;
}

int16_t PobConverter::CompileScreenOrPartProgram(uint32_t& codeOffset) {
  uint32_t body = 0, count = 0;
  if (!ReadBlock(cursor, body, count)) {
    ReportDamagedFile();
    return -1;
  }
  plat::Bytes templates;
  if (body != 0) {
    plat::ByteWriter w(plat::Endian::Little);
    w.u16(uint16_t(count));
    templates = w.take();
    templates.insert(templates.end(), pad.begin() + std::ptrdiff_t(cursor + 16),
                     pad.begin() + std::ptrdiff_t(cursor + 16 + body));
  }
  cursor += 16 + body;
  if (!ReadBlock(cursor, body, count)) {
    ReportDamagedFile();
    return -1;
  }
  std::string source;
  if (body > 1) {
    const char* text = reinterpret_cast<const char*>(pad.data() + cursor + 16);
    source.reserve(body + body / 8 + 2);
    for (uint32_t i = 0; i + 1 < body; ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) source += '\r';
      source += text[i];
    }
    source += "\r\n";
  }
  cursor += 16 + body;
  codeOffset = kAbsent;
  int16_t r = compiler.CompileProgram(screenName, partName, std::move(source), std::move(templates),
                                      codeOffset);
  status = std::min(status, r);
  return 0;
}

std::vector<std::string> ScreensExpectedAhead(const BuildSession& session) {
  const AheadPipeline* p = PipelineOf(session);
  return p ? p->Pending() : std::vector<std::string>{};
}

bool WaitConvertedAhead(BuildSession& session, const std::string& name) {
  AheadPipeline* p = PipelineOf(session);
  return p && p->WaitFor(name);
}

int16_t MakeScreenPobWith(BuildSession& session, const char* padPath, ScreenCompiler& compiler) {
  PobConverter converter(session, compiler);
  return converter.MakeScreenPob(padPath);
}

}  // namespace screens

int16_t MakeScreenPob(BuildSession& session, const char* padPath) {
  auto compiler = screens::MakePobScreenCompiler(session);
  return screens::MakeScreenPobWith(session, padPath, *compiler);
}

}  // namespace kiltrum
