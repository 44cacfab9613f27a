/*
 * Lays an open project out as seven flat records. BuildMakeStructures goes record by record: it
 * sizes the block from the current row count, allocates it into the set, then lets the matching
 * filler write it. Texts are passed on as pointers, except function names, which are copied into
 * their rows. A failure stops the run at once and leaves the records made so far in the set, whose
 * Free releases them.
 */
#include "editor/projectdata/build_records.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"

namespace {

// Has static storage, so records can point at it for as long as they exist.
const char kEmpty[] = "";

// A few bytes more than the rows need, as every table block gets.
constexpr size_t kSlack = 8;

// Free releases records with std::free, so an allocator passed instead of this one has to hand out
// malloc-compatible memory.
void* DefaultAllocate(size_t bytes) { return std::calloc(1, bytes); }

}  // namespace

bool BuildContext::HasProject() const { return project && project->IsOpen(); }

void MakeStructureSet::Clear() {
  project = nullptr;
  registrations = nullptr;
  texts = nullptr;
  textures = nullptr;
  bitmaps = nullptr;
  functions = nullptr;
  bitmapPad = nullptr;
}

// std::free ignores null, so a partly built set is handled too, and the final Clear leaves a
// second call, such as the destructor's, with nothing to free.
void MakeStructureSet::Free() {
  std::free(project);
  std::free(registrations);
  std::free(texts);
  std::free(textures);
  std::free(bitmaps);
  std::free(functions);
  std::free(bitmapPad);
  Clear();
}

// Zero rows still give a header and the slack, so an empty list gets a real record with count 0.
size_t BuildTextsSize(size_t count) { return sizeof(MKC_STR) + count * sizeof(MKC_STR_ENTRY) + kSlack; }
size_t BuildLibrarySize(size_t count) { return sizeof(MKC_LIB) + count * sizeof(MKC_LIB_ENTRY) + kSlack; }
size_t BuildFunctionsSize(size_t count) { return sizeof(MKC_FNC) + count * sizeof(FNC_ENTRY) + kSlack; }
size_t BuildBitmapPadsSize(size_t count) { return sizeof(MKC_BMPPAD) + count * sizeof(MKC_BMPPAD_ENTRY) + kSlack; }

int FillBuildProject(const BuildContext& ctx, MKC_PROJ99* record) {
  if (!ctx.HasProject()) return 0;
  const Project& p = *ctx.project;
  std::memset(record, 0, sizeof *record);
  MKC_PROJ& h = record->head;
  h.projectName = p.name.c_str();
  h.projectFolder = p.dir.c_str();
  // Without a panel both sizes are 0, and portrait below comes out 0 because 0 < 0 is false.
  int32_t width = ctx.panel ? ctx.panel->width : 0;
  int32_t height = ctx.panel ? ctx.panel->height : 0;
  h.screenWidth = static_cast<int16_t>(width);
  h.screenHeight = static_cast<int16_t>(height);
  h.colorBits = static_cast<uint16_t>(ctx.panelColorBits);
  // 240 by 320 gives 1; 320 by 240 and a square screen give 0.
  h.portrait = h.screenWidth < h.screenHeight ? 1 : 0;
  h.rotationBase = 0;
  h.halftoneColor = static_cast<uint16_t>(p.htColor & 0xFFFF);
  h.compressBitmaps = p.compress != 0 ? 1 : 0;
  h.externalCharFile = p.gFont.c_str();
  h.comment = p.comment.c_str();
  for (int i = 0; i < Project::kOptions; ++i) h.options[i] = p.options[i].c_str();
  h.programFolder = ctx.programFolder ? ctx.programFolder->c_str() : kEmpty;
  h.outputFolder = p.objFolder.c_str();
  h.systemFolder = ctx.systemFolder ? ctx.systemFolder->c_str() : kEmpty;
  MKC_PROJ_EXT& x = record->ext;
  x.workFolder = p.obj3Folder.c_str();
  x.panelModel = static_cast<uint32_t>(ctx.panel ? TextToLong(ctx.panel->code) : 0);
  x.logReset = 0;
  // Only edition number 1 maps to 0; every other number maps to 1.
  x.edition = ctx.editionNumber == 1 ? 0 : 1;
  x.invertMonoBitmaps = 0;
  x.reserved = 0;
  return 1;
}

int FillBuildRegistrations(const BuildContext& ctx, MKC_REG* record) {
  if (!ctx.HasProject()) return 0;
  const Project& p = *ctx.project;
  // Cleared first, so no slot is left with what the block held before.
  for (auto& slot : record->names) slot = kEmpty;
  record->names[0] = p.filePad.c_str();
  // The slots: the global screen, the screens, the textures (from slot 1025), the texts after them.
  constexpr int kTextureBase = kMaxScreenNumber + 1, kTextBase = kTextureBase + kMaxTextureNumber + 1;
  // Numbers run from 1, so n is the offset within its block, and slots kTextureBase and kTextBase
  // themselves stay kEmpty.
  for (int n = 1; n <= kMaxScreenNumber; ++n) record->names[n] = p.registrations.GetNameAt(n, kRegistrationScreen);
  for (int n = 1; n <= kMaxTextureNumber; ++n)
    record->names[kTextureBase + n] = p.registrations.GetNameAt(n, kRegistrationTexture);
  for (int n = 1; n <= kMaxTextNumber; ++n)
    record->names[kTextBase + n] = p.registrations.GetNameAt(n, kRegistrationText);
  return 1;
}

int FillBuildTexts(const BuildContext& ctx, MKC_STR* record) {
  if (!ctx.HasProject()) return 0;
  const TextList& texts = ctx.project->texts;
  record->changeTime = static_cast<int32_t>(texts.GetChangeTime());
  record->count = static_cast<uint16_t>(texts.GetCount());
  for (int i = 0; i < texts.GetCount(); ++i) {
    record->entries[i].name = texts.GetNameAt(i);
    record->entries[i].text = texts.GetTextAt(i);
  }
  return 1;
}

namespace {
// Reads the library's member cache, whose rows already are name and text pointers. The library
// rebuilds that cache after member changes, which leaves a record filled earlier stale.
int FillLibrary(const BuildContext& ctx, MKC_LIB* record, int kind) {
  if (!ctx.HasProject()) return 0;
  const auto& cache = ctx.project->library.GetMemberCache(kind);
  record->count = static_cast<uint16_t>(cache.size());
  for (size_t i = 0; i < cache.size(); ++i) {
    record->entries[i].name = cache[i].name;
    record->entries[i].file = cache[i].text;
  }
  return 1;
}
}  // namespace

int FillBuildTextureLibrary(const BuildContext& ctx, MKC_LIB* record) { return FillLibrary(ctx, record, kLibraryTextures); }
int FillBuildBitmapLibrary(const BuildContext& ctx, MKC_LIB* record) { return FillLibrary(ctx, record, kLibraryBitmaps); }

int FillBuildFunctions(const BuildContext& ctx, MKC_FNC* record) {
  if (!ctx.HasProject()) return 0;
  const FunctionList& list = ctx.project->functions;
  record->standardTime = static_cast<uint32_t>(list.GetStandardTime());
  record->userTime = static_cast<uint32_t>(list.GetChangeTime());
  record->count = static_cast<uint16_t>(list.GetCount());
  std::vector<std::string> f;
  for (int i = 0; i < list.GetCount(); ++i) {
    FNC_ENTRY& e = record->entries[i];
    // Zeroing first ends the name with a zero byte, since strncpy below writes at most one byte
    // less than the field, and leaves missing numbers and argument types at 0.
    std::memset(&e, 0, sizeof e);
    e.origin = list.GetFlagAt(i);
    // The header "Add, 1, 0, 2, 0, 3" splits into six fields: name Add, kind 1, return type 0, two
    // arguments, and their types 0 and 3 from f[4] and f[5].
    int n = SplitFields(f, list.GetHeaderAt(i), 32);
    if (n > 0) {
      std::strncpy(e.name, f[0].c_str(), sizeof e.name - 1);
      e.kind = static_cast<uint16_t>(n > 1 ? TextToLong(f[1]) : 0);
      e.returnType = static_cast<uint16_t>(n > 2 ? TextToLong(f[2]) : 0);
      int32_t count = n > 3 ? TextToLong(f[3]) : 0;
      // The row has room for 20 argument types; a larger count in a damaged header is cut to it.
      if (count < 0) count = 0;
      if (count > 20) count = 20;
      e.argumentCount = static_cast<uint16_t>(count);
      // Stops at the fields present as well: a count of 3 with two types given leaves the third
      // type at 0.
      for (int a = 0; a < count && 4 + a < n; ++a) e.argumentTypes[a] = static_cast<uint16_t>(TextToLong(f[static_cast<size_t>(4 + a)]));
    }
    e.body = list.GetBodyAt(i);
  }
  return 1;
}

int FillBuildBitmapPads(const BuildContext& ctx, MKC_BMPPAD* record) {
  if (!ctx.HasProject()) return 0;
  const BitmapPadList& pads = ctx.project->bitmapPads;
  record->count = static_cast<uint16_t>(pads.GetCount());
  for (int i = 0; i < pads.GetCount(); ++i) {
    record->entries[i].bitmap = pads.GetBitmapAt(i);
    record->entries[i].screen = pads.GetScreenAt(i);
  }
  return 1;
}

// Expects an empty set, because each allocation overwrites its slot without freeing what was
// there.
int BuildMakeStructures(const BuildContext& ctx, MakeStructureSet& set, BuildRecordAllocator alloc) {
  if (!ctx.HasProject()) return 0;
  if (!alloc) alloc = DefaultAllocate;
  const Project& p = *ctx.project;
  // Allocates one record into its slot, reporting a failure.
  auto make = [&](auto*& slot, size_t bytes) {
    using T = std::remove_reference_t<decltype(*slot)>;
    slot = static_cast<T*>(alloc(bytes));
    if (!slot) ShowOutOfMemory();
    return slot != nullptr;
  };
  // The order around || matters: a filler runs only once its record exists, as it writes through
  // the pointer unchecked.
  if (!make(set.project, sizeof(MKC_PROJ99)) || !FillBuildProject(ctx, set.project)) return 0;
  if (!make(set.registrations, sizeof(MKC_REG)) || !FillBuildRegistrations(ctx, set.registrations)) return 0;
  // The size and the filler's loop use the same count, so the list may not change between the two
  // calls.
  if (!make(set.texts, BuildTextsSize(static_cast<size_t>(p.texts.GetCount()))) || !FillBuildTexts(ctx, set.texts))
    return 0;
  if (!make(set.textures, BuildLibrarySize(p.library.GetMemberCache(kLibraryTextures).size())) ||
      !FillBuildTextureLibrary(ctx, set.textures))
    return 0;
  if (!make(set.bitmaps, BuildLibrarySize(p.library.GetMemberCache(kLibraryBitmaps).size())) ||
      !FillBuildBitmapLibrary(ctx, set.bitmaps))
    return 0;
  if (!make(set.functions, BuildFunctionsSize(static_cast<size_t>(p.functions.GetCount()))) ||
      !FillBuildFunctions(ctx, set.functions))
    return 0;
  if (!make(set.bitmapPad, BuildBitmapPadsSize(static_cast<size_t>(p.bitmapPads.GetCount()))) ||
      !FillBuildBitmapPads(ctx, set.bitmapPad))
    return 0;
  return 1;
}
