// The per-screen driver of the first-generation path (PAD to PAC to PO3) with its rebuild rules,
// and the walk through the PAC: screen head, screen drawings, parts and their heads.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/pac_writer.h"
#include "buildlib/screens/panel_record.h"
#include "buildlib/screens/pob_converter.h"
#include "buildlib/screens/po3_converter.h"
#include "buildlib/screens/screen_names.h"
#include "buildlib/screens/screen_stamps.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"

namespace kiltrum {

namespace screens {

namespace {

// Offset of the drawing block's u32 length, right behind the sixteen palette words that start at
// 90.
constexpr size_t kPacDrawingLength = 122;
constexpr size_t kPartEntrySize = 32;

// The keys of the records of a screen's two converted files.
std::string PacKey(const std::string& screen) { return screen + ".PAC"; }
std::string Po3Key(const std::string& screen) { return screen + ".PO3"; }

// The build's own files and logs are no inputs of a converted screen. The global screen's
// subroutine file is written afresh whenever the global screen is converted; whether a change in
// it makes the other screens' files stale is the up-to-date test's own rule (the global change
// flag). The global screen's own file counts it among what it was made from, so that the global
// screen is converted again when the file is gone or not the one it wrote.
constexpr int16_t kNotInputs[] = {kKindPac, kKindPo3, kKindGlobalSubroutines, kKindCompileErr, kKindDeviceErr};
constexpr int16_t kNotInputsOfGlobal[] = {kKindPac, kKindPo3, kKindCompileErr, kKindDeviceErr};

}  // namespace

// One state for the whole process, created at first use. Each converter holds a reference to it,
// so a change flag raised while the global screen is compiled is seen by the converters of later
// screens.
Gen1LibraryState& LibraryState() {
  static Gen1LibraryState state;
  return state;
}

Po3Converter::Po3Converter(BuildSession& s, Po3Compiler& c)
    : session(s), compiler(c), library(LibraryState()) {
  vertical = s.project && s.project->portrait != 0;
  // The finder reads partDeviceList when it is called, so it answers for the part being compiled
  // at that moment. It captures this converter, so the compiler must not call it once the
  // converter is gone.
  compiler.SetControlDeviceFinder(
      [this](const std::string& control) { return FindControlDevice(partDeviceList, control); });
}

// Empties what one conversion gathers. status and errorPartsFlag are not touched: MakeScreenPo3
// and MakePo3 reset those.
void Po3Converter::ClearState() {
  partCount = removableCount = controlEntryCount = switchGroupCount = 0;
  tallies = {};
  memoryCounters = {};
  memoryTail = {};
  for (plat::Bytes* b : {&nameRefs, &bitmapRefs, &nameList, &figures, &switchGroups,
                         &operationCode, &screenHead, &partDeviceList})
    b->clear();
  nameRefCount = bitmapRefCount = 0;
  // Zero is a valid offset, so "nothing there" needs its own value.
  screenCodeOffset = screenFigureOffset = kPo3Absent;
  hasPartList = false;
  partOffsets.clear();
  partEntries.clear();
  controlOffsets.clear();
  partControlCounts.clear();
  codeReferences.clear();
  screenParts.clear();
  sharedCallParts = 0;
}

// Runs both stages for one screen: PAD to PAC when the PAC is out of date, then PAC to PO3.
// Returns -1 on failure, 1 when the stages succeeded but left status at 1, else 0. Errors reach
// the result in two ways, as a return code or through status, and both are checked at the end.
int16_t Po3Converter::MakeScreenPo3(const char* padPath) {
  status = 0;
  pacRebuilt = false;
  // A null path gives an empty name instead of a crash.
  screenName = UpperName(std::string(plat::TitleOf(padPath ? padPath : "")));
  const char* global = session.registrations ? session.registrations->names[0] : nullptr;
  globalScreen = global && plat::EqualsNoCase(screenName, global);
  session.screenName = screenName;
  session.isGlobalScreen = globalScreen;
  // Only the global screen restarts the compile log, and only while logReset is 0; other screens
  // add to what is there.
  if (session.modelExtension && session.modelExtension->logReset == 0 && globalScreen)
    session.RestartCompileLog();
  partName.clear();

  int16_t result = 0;
  const char* project = session.project ? session.project->projectName : "";
  // The global screen has to carry the project's name, compared without regard to case; otherwise
  // neither stage runs.
  if (globalScreen && !plat::EqualsNoCase(screenName, project ? project : "")) {
    Log("Change global screen name to [%s].(EL101)\n", project ? project : "");
    result = -1;
  } else {
    // The global screen follows the rules of every other screen: its PAC is made again only when
    // its screen file or a file it was made from changed.
    bool rebuild = true;
    // Zero means the file is there. Without a PAC, rebuild keeps its initial true.
    if (AccessKindFile(session, kKindPac, screenName.c_str()) == 0) {
      auto padTime = GetKindFileTime(session, kKindPad, screenName.c_str());
      auto pacTime = GetKindFileTime(session, kKindPac, screenName.c_str());
      // Without its screen file an existing PAC is converted as it stands.
      rebuild = padTime && pacTime && *padTime >= *pacTime;
      // Whole seconds miss a screen saved within the second its PAC was written, or put back to
      // an older time: the PAC is kept only while it and the files it was made from are still
      // the ones its record names.
      if (padTime && !rebuild) rebuild = !CurrentScreenStamp(session, PacKey(screenName));
    }
    if (rebuild) {
      // The old PAC and its record go before the new one is made, so a failed first stage cannot
      // leave a stale PAC that looks current.
      DeleteKindFile(session, kKindPac, screenName.c_str());
      ForgetScreenStamp(session, PacKey(screenName));
      PacWriter writer(session);
      writer.screenName = screenName;
      writer.status = status;
      // Has to exist before the writer runs, so that the files it reads are noted for the stamp.
      NotedFiles noted(session);
      result = writer.MakePadToPac();
      const auto named = noted.Take();
      status = writer.status;
      // Tells CheckPo3UpToDate to discard the old PO3 without comparing times, which may be equal
      // within one second.
      pacRebuilt = result == 0;
      // A PAC made with a nonzero status gets no stamp, and its old one was dropped above.
      if (pacRebuilt && status == 0)
        RecordScreenStamp(session, screenName, PacKey(screenName), kKindPac, named, kNotInputs);
      // A first stage that ended in errors (a texture that is missing or damaged) has left no
      // PAC; the screen fails with those messages and the PO3 of an earlier build stays.
      if (result == 0 && status == -1) result = -1;
    }
    if (result == 0) result = MakePo3();
  }
  // Runs on failure too, and before the names are cleared.
  session.FlushErrorLog(0);
  screenName.clear();
  partName.clear();
  session.screenName.clear();
  if (result < 0 || status < 0) return -1;
  return status == 1 ? 1 : 0;
}

// Folds both error paths into one result: a conversion that returned normally but left a negative
// status still counts as failed.
int16_t Po3Converter::MakePo3() {
  errorPartsFlag = 0;
  partName.clear();
  int16_t r = MakePacToPo3();
  return r < 0 || status < 0 ? -1 : 0;
}

// Returns 0 to keep the PO3, 1 to convert and -1 when it cannot go on. The cheap tests on
// presence, time and stamp come first; the file is read only when they pass. An existing PO3 found
// stale is deleted before 1 is returned.
int16_t Po3Converter::CheckPo3UpToDate() {
  const char* name = screenName.c_str();
  if (AccessKindFile(session, kKindPac, name) != 0) {
    if (globalScreen)
      Log("Please save Screen[%s.PAD] again.(EL005)\n", name);
    else
      Log("Screen[%s] does not exist.(EL006)\n", name);
    // The screen's own file, when that is what is missing (else an earlier message said why).
    LogKindFileWhy(session, kKindPad, name);
    return -1;
  }
  if (AccessKindFile(session, kKindPo3, name) != 0) return 1;
  if (pacRebuilt) {
    DeleteKindFile(session, kKindPo3, name);
    return 1;
  }
  auto pacTime = GetKindFileTime(session, kKindPac, name);
  auto po3Time = GetKindFileTime(session, kKindPo3, name);
  // Equal times pass here, because a PAC and its PO3 can be written within the same second; the
  // stamp decides then.
  if (!pacTime || !po3Time || *pacTime > *po3Time || !CurrentScreenStamp(session, Po3Key(screenName))) {
    DeleteKindFile(session, kKindPo3, name);
    ForgetScreenStamp(session, Po3Key(screenName));
    return 1;
  }
  auto file = ReadKindFile(session, kKindPo3, name);
  if (!file) return -1;
  // A file shorter than its header is treated as stale and converted again, not reported as an
  // error.
  bool keep = file->size() >= kPo3HeaderSize;
  if (keep) {
    plat::ByteReader r(*file, plat::Endian::Little);
    auto h = DecodePo3Header(r);
    keep = h.ok();
    if (keep) {
      const MKC_PROJ* p = session.project;
      // Bits 4 to 7 of the model word do not matter: 0x1230 and 0x1240 both mask to 0x1200 and
      // match.
      keep = (h->screenModel & 0xFF0F) == (session.GetScreenModelWord() & 0xFF0F);
      // Options 0, 1, 2 and 4 must match in full and option 6 in its first character; a change in
      // 3, 5 or 7 does not make the PO3 stale.
      for (int i : {0, 1, 2, 4}) keep = keep && h->options[size_t(i)] == OptionCode(p, i);
      keep = keep && h->options[6].substr(0, 1) == OptionCode(p, 6).substr(0, 1);
      keep = keep && (h->flags & 0xF008) == (kPo3FlagBase | kPo3FlagCurrent);
      // When the global screen's compilation raised the change flag, screens whose header marks
      // shared calls must be compiled again; the others may stay.
      keep = keep && (library.globalChangeFlag == 0 || (h->flags & kPo3FlagSharedCalls) == 0);
    }
  }
  if (keep) return 0;
  DeleteKindFile(session, kKindPo3, name);
  return 1;
}

// The order is fixed: the walk through the PAC fills the counts, flags and buffers, the compiler's
// End supplies the last two memory words, and only then can the header be written. The stamp is
// recorded last, once the PO3 has been written.
int16_t Po3Converter::MakePacToPo3() {
  int16_t check = CheckPo3UpToDate();
  // A global screen kept from an earlier build still numbers the devices of the screens after it.
  if (check == 0 && globalScreen) compiler.GlobalScreenKept();
  // Both "up to date" and "failed" end here with their own code; only 1 goes on.
  if (check <= 0) return check;
  ClearState();
  // Every file the conversion reads is noted, its status taken before it is read.
  NotedFiles noted(session);
  const char* name = screenName.c_str();
  // Deleting the PAC too forces the next build to start again from the screen file, because a
  // missing PAC is rebuilt.
  auto dropBoth = [&]() {
    DeleteKindFile(session, kKindPac, name);
    DeleteKindFile(session, kKindPo3, name);
  };
  if (compiler.Setup(screenName, globalScreen) < 0) {
    dropBoth();
    return -1;
  }
  memoryCounters = {};
  if (ConvertPacContents() != 0) {
    dropBoth();
    compiler.FreeLists();
    return -1;
  }
  // Must come before the image is put together, since it fills the two words written behind the
  // memory counters.
  if (compiler.End(memoryTail[0], memoryTail[1]) < 0) {
    dropBoth();
    return -1;
  }
  Po3Header h;
  // sharedCallParts and errorPartsFlag are known only after all parts were walked.
  h.flags = uint16_t(kPo3FlagBase | kPo3FlagCurrent | (sharedCallParts ? kPo3FlagSharedCalls : 0) |
                     (errorPartsFlag ? kPo3FlagErrorParts : 0));
  h.parts = partCount;
  h.removableParts = removableCount;
  h.controlEntries = controlEntryCount;
  h.switchGroups = switchGroupCount;
  h.tallies = tallies;
  for (int i = 0; i < 8; ++i) {
    std::string o = OptionCode(session.project, i);
    h.options[size_t(i)] = o;
  }
  h.screenModel = session.GetScreenModelWord();
  plat::ByteWriter w(plat::Endian::Little);
  EncodePo3Header(w, h);
  // The counters and the tail follow the header directly, ahead of the sections.
  for (uint32_t v : memoryCounters) w.u32(v);
  for (uint32_t v : memoryTail) w.u32(v);
  plat::Bytes image = w.take();
  sharedCallParts = 0;
  int16_t rc = AssemblePo3Sections(image);
  // Errors that only lowered status also prevent the write, and the branch below then removes both
  // files.
  if (rc == 0 && status >= 0 && !WriteKindFile(session, kKindPo3, name, image, 1)) rc = -1;
  const auto named = noted.Take();
  if (rc < 0 || status < 0) {
    dropBoth();
  } else {
    if (globalScreen)
      RecordScreenStamp(session, screenName, Po3Key(screenName), kKindPo3, named, kNotInputsOfGlobal);
    else
      RecordScreenStamp(session, screenName, Po3Key(screenName), kKindPo3, named, kNotInputs);
  }
  return rc;
}

// Loads the PAC, builds the screen head, then converts the drawings and the parts. The head comes
// first because it sets partCount, which the part walk loops over, and because the search for the
// error part edits the finished head.
int16_t Po3Converter::ConvertPacContents() {
  auto file = ReadKindFile(session, kKindPac, screenName.c_str());
  if (!file) {
    Log("Cannot open Screen[%s].(EL007)\n", screenName.c_str());
    return -1;
  }
  pac = std::move(*file);
  // The fixed head, the drawing block and the part-entry block must lie inside the file.
  bool ok = pac.size() >= kPacDrawingLength + 6;
  size_t l1 = ok ? InU32(pac, kPacDrawingLength) : 0;
  ok = ok && l1 >= 2 && l1 <= pac.size() - kPacDrawingLength - 4 - 6;
  // Behind the drawing block lie six bytes, the last two being the part count, then the entries. A
  // block of 2 bytes puts the count at 132 and the entries at 134.
  const size_t entriesAt = kPacDrawingLength + 4 + l1 + 6;
  ok = ok && size_t(InU16(pac, entriesAt - 2)) * kPartEntrySize <= pac.size() - entriesAt;
  if (!ok) {
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    // Swapping with a temporary gives the memory back, which clear() need not do.
    plat::Bytes().swap(pac);
    return -1;
  }
  BuildScreenHeadPac();
  // Past the u32 length, so that ConvertFigureListPac finds the count at cursor and the length
  // four bytes before it.
  cursor = kPacDrawingLength + 4;
  int16_t rc = ConvertScreenDrawingsPac();
  // Set from the block length and not from where the list ended, so spare bytes behind the last
  // figure do no harm.
  cursor = entriesAt;
  if (rc == 0) rc = ConvertPartsPac();
  plat::Bytes().swap(pac);
  return rc;
}

// Fills the fixed part of the screen head; WritePartHeadPac later appends one head per part. The
// global screen's form holds project settings and the library file's time, that of other screens
// the palette.
void Po3Converter::BuildScreenHeadPac() {
  const size_t l1 = InU32(pac, kPacDrawingLength);
  partCount = InU16(pac, kPacDrawingLength + 4 + l1 + 4);
  namespace sh = po3_screen_head;
  PanelRecord head(globalScreen ? sh::kGlobalSize : sh::kSize, plat::Endian::Big);
  head.U8(sh::kKind, 3);
  head.U8(sh::kLength, uint32_t(head.size()));
  head.U16(sh::kPartCount, partCount);
  if (globalScreen) {
    head.U8(sh::kHalftone, session.project ? session.project->halftoneColor & 0xFF : 0);
    head.U8(sh::kFlags, vertical ? 0x02 : 0);
    // Index 0 is a real part, so 0xFFFF stands for none.
    head.U16(sh::kErrorPart, 0xFFFF);
    // Six digits and the closing null that strftime needs. The zeros remain when the library file
    // has no time; 09:05:30 local time gives "090530".
    char digits[7] = "000000";
    if (auto t = GetKindFileTime(session, kKindLibraryFile)) {
      std::time_t tt = std::time_t(*t);
      std::tm tm{};
      if (localtime_r(&tt, &tm)) std::strftime(digits, sizeof digits, "%H%M%S", &tm);
    }
    for (size_t k = 0; k < 6; ++k) head.U8(sh::kLibraryTime + k, uint8_t(digits[k]));
  } else {
    for (size_t k = 0; k < 16; ++k) {
      // The lowest four bits move to the top and the next eight drop down: 0x0ABC becomes 0x0CAB.
      // Bits 12 to 15 are lost.
      const uint16_t w = InU16(pac, 90 + 2 * k);
      head.U16(sh::kPalette + 2 * k, uint16_t((w & 0xF) << 8 | ((w >> 4) & 0xFF)));
    }
  }
  screenHead = head.bytes();
}

int16_t Po3Converter::ConvertScreenDrawingsPac() {
  // Drawings of the screen turn about the screen's height; ConvertPartPac sets the part's own
  // height for its figures.
  rotationBase = (session.project ? session.project->screenHeight : 0) - 1;
  // Taken before the conversion, so it is the start of the screen's list in the shared buffer.
  const uint32_t at = uint32_t(figures.size());
  int16_t r = ConvertFigureListPac(0);
  if (r < 0) {
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    return -1;
  }
  screenFigureOffset = r == 2 ? kPo3Absent : at;
  // The global screen may not have drawings. The function still returns 0, so the walk goes on to
  // the parts and the failure is left to status.
  if (globalScreen && r != 2) {
    Log("Please save Screen[%s.PAD] again.(EL004)\n", screenName.c_str());
    FailStatus();
  }
  return 0;
}

// Needs the global screen's head, already built, since it patches that in place. The first part
// with the name wins, in any case of letters, and its index is stored; with no match the head
// stays as built.
void Po3Converter::FindErrorDisplayPart(size_t entries, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    if (plat::EqualsNoCase(InText(pac, entries + kPartEntrySize * i + 12, 10), "ERRPTS")) {
      errorPartsFlag = 1;
      // Adding 1 keeps what the byte already holds: 2 becomes 3.
      screenHead[17] = uint8_t(screenHead[17] + 1);
      plat::StoreU16(screenHead.data() + 18, i, plat::Endian::Big);
      return;
    }
  }
}

// Compiles the program text at cursor, a u16 length and the characters, and leaves cursor behind
// it. templateAt is the offset of the template table's count, or 0 for an empty table; the callers
// have already checked that the table fits.
int16_t Po3Converter::CompileScreenOrPartProgramPac(size_t templateAt, uint32_t& codeOffset) {
  Po3Program p;
  p.screen = screenName;
  p.part = partName;
  if (templateAt != 0) {
    // The length sits in the four bytes before the count and covers the count too, so the copy
    // starts with it.
    const size_t length = InU32(pac, templateAt - 4);
    p.templates.assign(pac.begin() + long(templateAt), pac.begin() + long(templateAt + length));
  }
  const uint16_t n = InU16(pac, cursor);
  if (cursor + 2 + n > pac.size()) {
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    FailStatus();
    codeOffset = kPo3Absent;
    return -1;
  }
  p.program.assign(reinterpret_cast<const char*>(pac.data() + cursor + 2), n);
  cursor += 2 + n;
  int16_t r = compiler.CompileProgram(p, codeOffset);
  // status only moves downward here: a failure replaces a 0 or 1, but a milder one does not hide a
  // worse one.
  if (r < 0 && r < status) status = r;
  // The compiler reports back through the program's flags. Bit 0 of the global screen sets the
  // process-wide change flag, which stays set; bit 1 of another screen's program is counted and
  // ends up as a header flag.
  if (globalScreen)
    library.globalChangeFlag |= p.flags & 1;
  else if (p.flags & 2)
    ++sharedCallParts;
  return r;
}

// Looks for the part's record by its four key bytes, so records need not be in entry order. A
// record is the key, a u32 length and the body. On success cursor is at the body and recordEnd
// behind it; on failure neither is changed.
int16_t Po3Converter::FindPartData(size_t sectionStart, size_t entry, size_t& recordEnd) {
  size_t at = sectionStart;
  for (uint16_t i = 0; i < partCount; ++i) {
    if (at + 8 > pac.size()) return -1;
    const size_t length = InU32(pac, at + 4);
    // Written as a subtraction so that a huge length cannot overflow; the check above guarantees
    // that eight bytes are there.
    if (length > pac.size() - at - 8) return -1;
    if (std::memcmp(pac.data() + at, pac.data() + entry + 22, 4) == 0) {
      cursor = at + 8;
      recordEnd = at + 8 + length;
      return 1;
    }
    at += 8 + length;
  }
  return -1;
}

// Expects cursor on the first part entry. Behind the entries come the screen's template table, its
// program, two bytes that are skipped, and the part records. The parts are converted in entry
// order, which fixes the order of names, offsets and heads.
int16_t Po3Converter::ConvertPartsPac() {
  const size_t entries = cursor;
  hasPartList = partCount != 0;
  cursor += kPartEntrySize * partCount;
  if (globalScreen) FindErrorDisplayPart(entries, partCount);
  auto block = [&](size_t& countAt) {
    // A u32 length and the body behind it; countAt 0 when the table is empty.
    if (cursor + 6 > pac.size() || InU32(pac, cursor) > pac.size() - cursor - 4) return false;
    // Zero can mean "empty" because a real table lies behind the screen's fixed head.
    countAt = InU16(pac, cursor + 4) != 0 ? cursor + 4 : 0;
    cursor += 4 + InU32(pac, cursor);
    return true;
  };
  size_t templates = 0;
  if (!block(templates)) {
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    return -1;
  }
  // The return code is not used: a failed program has lowered status, and the parts are still
  // converted so that their messages appear too.
  CompileScreenOrPartProgramPac(templates, screenCodeOffset);
  cursor += 2;
  const size_t section = cursor;
  for (uint16_t i = 0; i < partCount; ++i) {
    const size_t entry = entries + kPartEntrySize * i;
    if (pac[entry + 27] == 1) ++removableCount;
    partName = UpperName(InText(pac, entry + 12, 10));
    size_t at = nameList.size();
    // Names are fixed ten-byte fields filled up with zeros: a name of four letters leaves six zero
    // bytes.
    nameList.resize(at + 10, 0);
    std::copy(partName.begin(), partName.end(), nameList.begin() + long(at));
    size_t recordEnd = 0;
    if (FindPartData(section, entry, recordEnd) < 0) {
      Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
      return -1;
    }
    partDataStart = cursor;
    if (ConvertPartPac(entries, i, recordEnd) != 0) return -1;
    // ConvertPartPac has just added this part's entry, hence the minus one. At 20 bytes an entry
    // the first part gets 0 and the third 40.
    partOffsets.push_back(uint32_t(20 * (partEntries.size() - 1)));
  }
  partName.clear();
  nameList.insert(nameList.end(), 12, 0xFF);
  return 0;
}

// Goes through one part's record: system header, seven bytes of size and origin, the blocks for
// drawings, controls and templates, then the program. After each block cursor is set to its
// computed end, so a converter that stops early cannot throw off the next block. The part's head
// is written last because it needs the entry counts of the controls.
int16_t Po3Converter::ConvertPartPac(size_t entries, uint16_t index, size_t recordEnd) {
  const size_t entry = entries + kPartEntrySize * index;
  const uint16_t kind = InU16(pac, entry);
  auto damaged = [&]() {
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    return int16_t(-1);
  };
  if (cursor + kSystemHeaderSize + 7 + 4 + 2 > recordEnd) return damaged();
  cursor += kSystemHeaderSize;
  partWidth = InU16(pac, cursor);
  partHeight = InU16(pac, cursor + 2);
  originX = pac[cursor + 5];
  originY = pac[cursor + 6];
  cursor += 7;
  // Each block of the part: its u32 length must keep it inside the part's record.
  auto blockEnd = [&](size_t at) -> size_t {
    // A real end is at least at + 4, which leaves 0 free to mean damaged. The first test makes
    // sure that the length and the count behind it can be read and that the subtraction does not
    // wrap.
    if (at + 6 > recordEnd || InU32(pac, at) > recordEnd - at - 4) return 0;
    return at + 4 + InU32(pac, at);
  };
  PartEntry pe;
  ScreenPart sp;
  sp.name = partName;
  size_t end = blockEnd(cursor);
  if (end == 0) return damaged();
  cursor += 4;
  rotationBase = partHeight - 1;
  const uint32_t figuresAt = uint32_t(figures.size());
  // A part of kind 256 has its drawings skipped by mode 2, which returns 2 and so yields
  // kPo3Absent.
  int16_t r = ConvertFigureListPac(kind == 256 ? 2 : 0);
  if (r < 0) return damaged();
  pe.figures = r == 2 ? kPo3Absent : figuresAt;
  cursor = end;
  end = blockEnd(cursor);
  if (end == 0) return damaged();
  cursor += 4;
  const size_t namesBefore = nameList.size();
  const uint32_t groupsAt = uint32_t(switchGroups.size());
  int16_t entriesOfPart = ConvertPartControlsPac(pe.controls);
  if (entriesOfPart < 0) return -1;
  // Reads the control names back from what was just appended to nameList: two bytes, then ten-byte
  // names. With namesBefore 30 the names start at 32, 42 and so on.
  for (size_t k = namesBefore + 2; k + 10 <= nameList.size(); k += 10)
    sp.controls.push_back(InText(nameList, k, 10));
  cursor = end;
  end = blockEnd(cursor);
  if (end == 0) return damaged();
  const size_t templates = InU16(pac, cursor + 4) != 0 ? cursor + 4 : 0;
  cursor = end;
  // Has to run before partDeviceList is cleared, as the compiler's finder looks up this part's
  // controls in it.
  CompileScreenOrPartProgramPac(templates, pe.code);
  partDeviceList.clear();
  pe.switchGroups = entriesOfPart > 0 ? groupsAt : kPo3Absent;
  // Back to the screen's height: the part's area in WritePartHeadPac is in screen coordinates.
  rotationBase = (session.project ? session.project->screenHeight : 0) - 1;
  // Taken before the head is appended, so that it marks where this part's head begins.
  pe.head = HeadLength();
  WritePartHeadPac(entries, index, uint16_t(entriesOfPart), lastPlainCount);
  // One element per part goes into both lists, so the same index names the same part in each.
  partEntries.push_back(pe);
  screenParts.push_back(std::move(sp));
  return 0;
}

// Appends one part's head to screenHead. rotationBase must be that of the screen when this is
// called. A part with kind 1 leads a group and gets the larger head with a member count.
void Po3Converter::WritePartHeadPac(size_t entries, uint16_t index, uint16_t controlEntries,
                                    uint16_t plain) {
  const size_t entry = entries + kPartEntrySize * index;
  const uint16_t kind = InU16(pac, entry);
  const uint16_t group = InU16(pac, entry + 2);
  const uint8_t e26 = pac[entry + 26], e27 = pac[entry + 27], e28 = pac[entry + 28];
  const bool groupHead = kind == 1;
  namespace ph = po3_part_head;
  PanelRecord h(groupHead ? ph::kGroupHeadSize : ph::kSize, plat::Endian::Big);
  h.U8(ph::kKind, 2);
  h.U8(ph::kLength, uint32_t(h.size()));
  // Two ways of packing the status. Kind 256 with e26 of 2 and e27 of 1 gives 0x10, with e26 of 1
  // it gives 0x31. For the other kinds e28 of 1, e27 of 0 and e26 of 1 give 0x21.
  if (kind == 256)
    h.U8(ph::kStatus, e26 == 2 ? uint32_t(e27 << 4) : uint32_t(((e27 | 2) << 4) | (e26 & 1)));
  else
    h.U8(ph::kStatus, uint32_t(((e28 << 1 | e27) << 4) | e26));
  // The bits combine: a group's leading part with a nonzero group number gets 0xC0.
  h.U8(ph::kGroup, (group != 0 ? 0x80 : 0) | (groupHead ? 0x40 : 0) | (kind == 256 ? 0x20 : 0));
  h.U16(ph::kEntries, kind == 256 && e26 == 2 ? 0 : controlEntries);
  int32_t left = int16_t(InU16(pac, entry + 4)), top = int16_t(InU16(pac, entry + 6));
  int32_t right = int16_t(InU16(pac, entry + 8)), bottom = int16_t(InU16(pac, entry + 10));
  int32_t screenW = session.project ? session.project->screenWidth : 0;
  int32_t screenH = session.project ? session.project->screenHeight : 0;
  if (vertical) {
    // All four edges are saved first, as each new value needs an old one. With rotationBase 239,
    // (10, 20, 50, 100) becomes (139, 10, 219, 50).
    const int32_t l0 = left, t0 = top, r0 = right, b0 = bottom;
    left = rotationBase - b0;
    top = l0;
    right = rotationBase - t0;
    bottom = r0;
    // The limits turn along with the area, so the test below compares like with like.
    std::swap(screenW, screenH);
  }
  // Touching the right or bottom limit is allowed, and kind 256 is exempt. A part outside is
  // logged and marked in status, but its head is still written and the walk goes on.
  if (kind != 256 && (left < 0 || top < 0 || right > screenW || bottom > screenH)) {
    Log("Screen[%s].Parts[%s] : parts area go beyond screen.(EL000)\n", screenName.c_str(),
        partName.c_str());
    FailStatus();
  }
  h.U16(ph::kLeft, uint16_t(left));
  h.U16(ph::kTop, uint16_t(top));
  h.U16(ph::kRight, uint16_t(right));
  h.U16(ph::kBottom, uint16_t(bottom));
  h.U16(ph::kPlainEntries, plain);
  if (groupHead) {
    uint16_t members = 0;
    // Only parts behind this one are counted, so the leading part is not its own member: followed
    // by two parts of its group it stores 2.
    for (uint16_t k = uint16_t(index + 1); k < partCount; ++k)
      if (InU16(pac, entries + kPartEntrySize * k + 2) == group) ++members;
    h.U16(ph::kMembers, members);
  }
  screenHead.insert(screenHead.end(), h.bytes().begin(), h.bytes().end());
}

}  // namespace screens

// Each call makes a fresh compiler and converter, so between screens only the session and the
// library state persist. The compiler is declared first and so destroyed last, as the converter
// holds a reference to it.
int16_t MakeScreenPo3(BuildSession& session, const char* padPath) {
  auto compiler = screens::MakePo3Compiler(session);
  screens::Po3Converter converter(session, *compiler);
  return converter.MakeScreenPo3(padPath);
}

}  // namespace kiltrum
