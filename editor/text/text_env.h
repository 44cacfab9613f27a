#pragma once
// What the function and program editors need from the application: the open project and the
// records that hand it to the build library, the list-dialog settings, the panel generation, the
// main frame's position pane and the grammar check entry of the build library. The application
// fills it once at start (and again when a project opens); tests fill it with their own values.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "buildlib/kiltrum.h"
#include "editor/app/list_view_state.h"
#include "platform/gdi/gdi_types.h"

class Project;
struct BuildContext;

// Formats of the main frame's position pane.
enum class PositionFormat { Operating = 1, LineColumn = 3 };

using ParseFunctionCall = int (*)(const char* errorPath, FNC_ENTRY* function, MKC_PROJ* project, MKC_REG* registrations,
                                  MKC_STR* texts, MKC_FNC* functions, MKC_LIB* textures, MKC_LIB* bitmaps);

struct TextEnvironment {
  Project* project = nullptr;
  const BuildContext* build = nullptr;
  // The application setting "BriefList": list dialogs open in small-icon style when not 0.
  int* briefList = nullptr;
  // The application's list states; the application keeps them until a project is opened.
  std::map<uint32_t, ListViewState>* listViewStates = nullptr;
  // The application setting "ChildEdit": program-text windows show their tool bar when not 0.
  int* childEdit = nullptr;
  // The project's panel is of the first generation (model codes 200-399).
  std::function<bool()> isPanelCode200to399;
  // The main frame's position pane: text in a format, and emptying it.
  std::function<void(PositionFormat format, int line, int column)> setPositionText;
  std::function<void()> clearPositionText;
  // The program editors' font and tab width in twips, from the application's settings.
  std::function<plat::Font()> systemFont;
  std::function<int()> tabWidth;
  // The grammar check of the build library; tests put a fake in its place.
  ParseFunctionCall parseFunction = ParseFunction;
};

// The environment of this process.
TextEnvironment& GetTextEnvironment();

// The project's build log, "COMPILE.ERR" in its output folder; empty without a project.
std::string CompileLogPath();
