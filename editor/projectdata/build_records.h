#pragma once
// The records that hand an open project to the build library, filled from the project, its
// current panel and the application's folders. Every string pointer points into those objects
// (no copies), so a record set is valid only while the project stays unchanged.
#include <cstddef>
#include <string>

#include "buildlib/kiltrum.h"

class Project;
struct PanelModel;

// What the application supplies besides the project.
struct BuildContext {
  const Project* project = nullptr;
  const PanelModel* panel = nullptr;  // the current panel; none gives an empty panel
  int32_t panelColorBits = 0;         // the current panel's colour bits
  const std::string* programFolder = nullptr;
  const std::string* systemFolder = nullptr;
  int editionNumber = 1;

  bool HasProject() const;
};

// The seven record pointers of one build, allocated and filled by BuildMakeStructures, owned by
// the holder afterwards.
struct MakeStructureSet {
  MKC_PROJ99* project = nullptr;
  MKC_REG* registrations = nullptr;
  MKC_STR* texts = nullptr;
  MKC_LIB* textures = nullptr;
  MKC_LIB* bitmaps = nullptr;
  MKC_FNC* functions = nullptr;
  MKC_BMPPAD* bitmapPad = nullptr;

  MakeStructureSet() = default;
  ~MakeStructureSet() { Free(); }
  MakeStructureSet(const MakeStructureSet&) = delete;
  MakeStructureSet& operator=(const MakeStructureSet&) = delete;

  // Sets the seven pointers to none (without freeing).
  void Clear();
  // Frees every record that is not none, slots 0 to 6 in order, and sets the pointers to none.
  void Free();
};

// Each filler writes the record from the open project: 1, or 0 at once (writing nothing) without
// a project.
int FillBuildProject(const BuildContext& ctx, MKC_PROJ99* record);
int FillBuildRegistrations(const BuildContext& ctx, MKC_REG* record);
int FillBuildTexts(const BuildContext& ctx, MKC_STR* record);
int FillBuildTextureLibrary(const BuildContext& ctx, MKC_LIB* record);
int FillBuildBitmapLibrary(const BuildContext& ctx, MKC_LIB* record);
int FillBuildFunctions(const BuildContext& ctx, MKC_FNC* record);
int FillBuildBitmapPads(const BuildContext& ctx, MKC_BMPPAD* record);

// Byte sizes of the table records for a count of rows.
size_t BuildTextsSize(size_t count);
size_t BuildLibrarySize(size_t count);
size_t BuildFunctionsSize(size_t count);
size_t BuildBitmapPadsSize(size_t count);

// Allocates zero-filled memory for one record; the default is calloc. Tests pass their own to
// make an allocation fail.
using BuildRecordAllocator = void* (*)(size_t bytes);

// Allocates and fills the seven records into the set, in slot order, each pointer stored right
// after its allocation: 1, or 0 without a project, after the out-of-memory report for a failed
// allocation, or when a filler fails. Records allocated so far stay in the set for its owner to
// free.
int BuildMakeStructures(const BuildContext& ctx, MakeStructureSet& set, BuildRecordAllocator alloc = nullptr);
