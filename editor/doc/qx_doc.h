#pragma once
// The documents of the editing windows: the common base, and the screen document that holds one
// screen, one library part or one library texture with its undo and redo stacks. Loading, saving
// (with the checks and questions of each kind and the compile of a saved screen), the editing
// operations on the three element tables, the clipboard and undo live here; views and windows
// change a document only through these operations.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "buildlib/kiltrum.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/undo_entry.h"
#include "model/data_file.h"

class Project;
struct UndoArea;
struct UndoKindRow;
class LibraryIndex;
struct BuildContext;
namespace plat {
class Window;
}

class CQxDoc;

class CBaseDoc {
 public:
  virtual ~CBaseDoc() = default;
  virtual int OnNewDocument() { return 1; }

  uint32_t loaded = 0;
  uint32_t kind = 0;
  std::string name;
  CQxDoc* owner = nullptr;
};

// What the "Save screen" dialog answers.
struct ScreenSaveAnswer {
  std::string path;     // the file to write
  std::string name;     // the screen name
  std::string comment;
  int registration = 0;  // 0: not registered by the dialog
};
struct ScreenSaveRequest {
  std::string projectFolder, memberName, comment;
  int registration = 0;
};

// What the library registration dialog answers.
struct LibrarySaveAnswer {
  std::string path, name, comment, text;
  uint32_t classNumber = 0;
  uint16_t icon = 0;
  Rect16 area;
  int registration = 0;
};
struct LibrarySaveRequest {
  bool textureMode = false;
  std::string memberName, comment, text;
  uint32_t classNumber = 0;
  uint16_t icon = 0;
  Rect16 area;
  int registration = 0;
};

// What the application gives its documents: the open project, the library, the settings the
// saves follow, the dialogs they open and the build library entry that compiles a saved screen.
struct DocEnvironment {
  Project* project = nullptr;
  LibraryIndex* library = nullptr;
  std::string libraryFolder;        // member files are named relative to it
  const BuildContext* build = nullptr;
  bool compile = true;              // the "Compile" setting
  int editionNumber = 1;
  uint32_t clipboardFormat = 0;     // 0: the editor's clipboard format is not registered
  std::function<std::optional<ScreenSaveAnswer>(const ScreenSaveRequest&)> saveScreenDialog;
  std::function<std::optional<LibrarySaveAnswer>(const LibrarySaveRequest&)> librarySaveDialog;
  std::function<void()> refreshReference;  // the main frame's reference bar
  // The "Operation parameter" dialog over the document's template table; true when it ends with OK.
  std::function<bool(CQxDoc&)> operationParamDialog;
  const struct DrawingDefaults* drawingDefaults = nullptr;  // the application's current defaults
  int (*makeScreen)(const char*, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*) = MakePadtoPob99;
  // ---- Program editors ----
  // Opens a program-text window titled as given over the document's program and links the two
  // (the window, nullptr when it could not be made); brings an open one (the program text's
  // editor pointer) to the top.
  std::function<void*(CQxDoc& doc, const std::string& title)> openProgramWindow;
  std::function<void(void* editor)> activateProgramWindow;
};

// The application's environment; tests and the application set it.
DocEnvironment& GetDocEnvironment();

// The registered clipboard format's name: "QxDraw%04xClipFormat" with the data format number.
std::string ClipboardFormatName();
// Registers the format with the current back end's clipboard; the id, 0 on failure.
uint32_t RegisterClipboardFormat();

// Whether an editing operation's area holds anything (an operation that changed nothing gives an
// empty one).
inline bool HasArea(const Rect16& r) { return r.tl.x <= r.br.x && r.tl.y <= r.br.y; }

class CQxDoc : public CBaseDoc {
 public:
  CQxDoc();
  ~CQxDoc() override;

  // ---- Load and save ----
  int ReadDocumentFile(const std::string& path, Point16 origin = {});
  int SaveDocument();
  int SaveScreen();
  int SaveLibraryPart();
  int SaveLibraryTexture();
  // Kind 2: the memory image of the document (header, drawings, the controls inside the area,
  // templates, program) relative to the origin; clears modified.
  int WriteToMemory(plat::Bytes& out, const Rect16& area, Point16 origin);
  // Kind 2: fills the document from a memory image; clears modified.
  int ReadFromMemory(std::span<const uint8_t> image, Point16 origin = {});
  // Part editor: writes the edited part back into the owner screen (one undo entry there).
  int SavePartEditing();
  // Screen: fills a new part editor document with the part at index and links the two. The
  // caller has made the editor's window; on 0 it destroys it.
  int OpenPartEditor(int index, CQxDoc& editor);
  // The window title: "Screen MAIN" (long form) or "MAIN" (short form); a new screen not yet
  // saved under a name is "Screen" and its number ("Screen2") in both forms.
  void GetTitleText(std::string& out, bool shortForm) const;
  bool IsAnyEditorOpen() const;
  // Kinds 1 and 2: syncs the template table with the program; when the program names templates
  // the table lacked, runs the operation-parameter dialog and gives 1.
  int UpdateTemplateTable();
  // Kinds 1 and 2: the operation-parameter dialog; OK marks the document modified.
  int OnEditOperationParams();
  // Kinds 1 and 2: opens the program editor, or shows W000 and brings the open one forward.
  int OnEditProgram();
  // The program window's title: the member name (a part's contents: the owner's name, a dot and
  // the part name), a blank and the word "Program".
  std::string ProgramWindowTitle() const;
  bool RemeasureBitmap(ElementSlot& slot);
  bool RemeasureSlider(ElementSlot& slot);
  bool RemeasureBitmaps();
  bool RemeasureSliders();

  // Whether the document allows the command (cmd::<Name>) now, as its row in command_rows.cpp
  // says; false for a command without a row.
  bool IsCommandEnabled(uint32_t command) const;

  // ---- Selection queries (excludeEdited leaves out parts open in an editor) ----
  int CountSelectedDrawings() const;
  int CountSelectedControls() const;
  int CountSelectedParts(bool excludeEdited = false) const;
  int CountSelected(bool excludeEdited = false) const;
  bool HasSelectedDrawing() const;
  bool HasSelectedControl() const;
  bool HasSelectedPart(bool excludeEdited = false) const;
  bool HasSelection(bool excludeEdited = false) const;
  bool HasSelectedEditedPart() const;
  bool HasSelectedGroupPart() const;
  bool HasSelectedTexture() const;
  bool HasSelectedPointEditable() const;
  bool HasSelectedAlignedItem() const;
  bool GetSelectedIndexes(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p,
                          bool excludeEdited = false) const;
  bool GetSelectedPartIndexesByGroup(std::vector<uint16_t>& out, bool excludeEdited = false) const;
  bool ListSelectedControlNames(std::string& out) const;

  // ---- Bounds and hit tests ----
  bool GetSelectionBounds(Rect16& out) const;
  bool GetContentBounds(Rect16& out) const;
  bool GetGroupBounds(Rect16& out, uint16_t group) const;
  bool FindPartAt(int& index, Point16 p) const;
  bool FindControlAt(int& index, Point16 p) const;
  bool FindDrawingAt(int& index, Point16 p) const;
  // Among selected elements, from the highest index down: a handle within 2 dots on both axes
  // (hit = the mark's kind), else a part's name label (2), else the body (1).
  bool FindPartHandleAt(int& index, int& hit, int& handle, Point16 p, bool excludeEdited = false) const;
  bool FindControlHandleAt(int& index, int& hit, int& handle, Point16 p) const;
  bool FindDrawingHandleAt(int& index, int& hit, int& handle, Point16 p) const;
  // The characteristic point nearest to p among those inside box (ties: the later one); its
  // squared distance, -1 when none.
  int FindNearestPoint(Point16& out, Point16 p, const Rect16& box) const;

  // ---- Rule checks ----
  bool FindOverlappingFixedParts(int& i, int& j) const;
  bool FindOverlappingSwitches(int& i, int& j) const;
  // Names the first two switches that overlap in a warning; true when there were such.
  bool WarnOverlappingSwitches() const;
  bool AreSwitchesOnGrid(int pitch) const;
  bool IsGroupSelectionWhole() const;
  bool AreGroupsInsideHeads() const;
  bool HasFixedPart() const;

  // ---- Changes ----
  int MoveSelected(Point16 offset);
  int DuplicateSelected(Point16 offset);
  int RemoveSelected();
  bool BringToFront(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p);
  bool SendToBack(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p);
  bool SortPartsFixedFirst(std::vector<uint16_t>& perm);
  bool SortDrawings(std::vector<uint16_t>& perm, std::vector<uint16_t> keys);
  bool SortControls(std::vector<uint16_t>& perm, std::vector<uint16_t> keys);
  bool SortParts(std::vector<uint16_t>& perm, std::vector<uint16_t> keys);
  int GroupSelectedParts(uint16_t group);
  int UngroupParts(uint16_t group);
  int SetGroupStatus(uint16_t group, uint16_t status);
  int FindGroupPart(uint16_t group) const;
  bool GetGroupIndexes(std::vector<uint16_t>& out, uint16_t group) const;
  int CountGroupMembers(uint16_t group) const;
  void RecountGroups();
  void RenumberGroups();
  int ResizeSelected(const Rect16& oldBox, const Rect16& newBox, uint16_t hit, int pitch);
  int RotateSelectedDrawings(Point16 centre, int turns);
  int MirrorSelectedDrawings(int16_t axis, int direction);
  bool MakePartsRemovable();
  // Whether a part's drawings (kElementDrawing) or controls (kElementControl) stand out of the
  // part's box.
  bool HasPartWithContentOutside(uint16_t kind) const;
  // Maps every colour index of the document's elements to a colour depth.
  void ConvertColorDepth(int depthCode);
  // Stores the depth code in every part's embedded header.
  void SetPartsColorDepth(uint16_t depthCode);

  // ---- Editing operations ----
  // Each operation is one change with its one undo entry, made as a commit: it copies what it is
  // about to change, changes the document, pushes the entry and gives the area to redraw (an
  // empty area when nothing changed). An entry that cannot be made or pushed empties the history
  // with E210 and the change stays. The caller marks the document modified and redraws.
  struct TableCounts {
    int drawings = 0, controls = 0, parts = 0;
  };
  TableCounts Counts() const;
  // The selection moved by offset; the old and new bounds.
  Rect16 MoveSelection(Point16 offset);
  // The selection resized from box to newBox by the handle hit; both boxes.
  Rect16 ResizeSelection(const Rect16& box, const Rect16& newBox, uint16_t hit, int pitch);
  // One point of a drawing or control moved; the old and new bounds of the element.
  Rect16 MoveDrawingPointBy(int index, int point, Point16 offset);
  Rect16 MoveControlPointBy(int index, int point, Point16 offset);
  // The selected drawings turned about centre by quarter turns (1 to 3), or mirrored about the
  // vertical (direction 1) or horizontal (0) line through axis; the old and new bounds of the
  // selection.
  Rect16 RotateSelection(Point16 centre, int turns);
  Rect16 MirrorSelection(int16_t axis, int direction);
  // The selection (parts open in an editor excepted) deleted; its bounds.
  Rect16 RemoveSelection();
  // The selection brought to the front or sent to the back (E214 when a table cannot be put in
  // order); the bounds of the selection.
  Rect16 ReorderSelection(bool front);
  // A new drawing, control or part appended; its index (a part's after the parts are re-sorted
  // fixed first), -1 when the table is full.
  int AddDrawing(RecordView rec);
  int AddControl(RecordView rec);
  int AddPart(RecordView rec);
  // The drawings of a scale or polygon appended, one entry for all; false (E214, the history
  // emptied) when not all of them fitted or the caller could not make them all (complete false).
  bool AddScaleDrawings(const std::vector<RecordBytes>& drawings, bool complete = true);
  // Elements that add appends (it gets the counts from before and may show the new elements;
  // false: it stopped part-way, the history is emptied), then, for the kinds that place parts,
  // the parts re-sorted fixed first; one entry of the kind. The bounds of the selection after.
  Rect16 AddElements(UndoKind kind, const std::function<bool(const TableCounts& before)>& add);
  // The selection copied by offset (the copies appended); showCopies runs once the copies are at
  // the ends of their tables, before the parts are re-sorted.
  Rect16 DuplicateSelection(Point16 offset, const std::function<void(const TableCounts& before)>& showCopies);
  // A drawing's attributes, a control's properties: its record replaced; the old and new bounds.
  Rect16 ChangeDrawing(int index, RecordView rec);
  Rect16 ChangeControl(int index, RecordView rec);
  // A part's properties: its record replaced (a group head's status going to every part of its
  // group), then the parts re-sorted fixed first; the part's index after the sort in shown; the
  // part's (a head's: its group's) old and new box.
  Rect16 ChangePart(int index, RecordView rec, int& shown);
  // The selected parts made the members of a new group under the head record, the head and the
  // members put behind every other part; the head's index before the sort, -1 with the document
  // unchanged when the head could not be appended.
  int GroupSelection(RecordView head, uint16_t group, uint16_t status);
  // The selected groups released: every selected member becomes a single part behind the
  // others; a selected head's whole group is released when releaseHead agrees.
  void ReleaseSelectedGroups(const std::function<bool(const PartSlot& head)>& releaseHead);
  // The drawing at index replaced by the drawings append adds (it gives their indexes).
  void ExpandDrawing(int index, const std::function<std::vector<uint16_t>()>& append);
  // The part's background texture name cleared and the drawings append adds in its place.
  void ExpandBackground(const std::function<std::vector<uint16_t>()>& append);
  // Takes the last operation back at once, leaving no step for redo: for a change that breaks a
  // rule. Works also when its entry could not be pushed. 1, or 0 when nothing can be taken back.
  int TakeBackLastChange();

  // ---- Copies for undo ----
  bool CopyDrawingAt(ElementCopy& out, int index) const;
  bool CopyControlAt(ElementCopy& out, int index) const;
  bool CopyPartAt(PartCopy& out, int index) const;
  bool CopySelected(UndoPayload& copies, bool excludeEdited = false) const;

  // ---- Clipboard ----
  int CopyToClipboard(plat::Window* window, int pitch);
  int PasteFromClipboard(plat::Window* window, int16_t x, int16_t y);
  // The paste itself, from the bytes of a clipboard image.
  int PasteImage(std::span<const uint8_t> image, int16_t x, int16_t y);

  // ---- Undo and redo ----
  int RecordUndo(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2 = nullptr, PayloadPtr&& p3 = nullptr);
  int PushUndoEntry(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2 = nullptr, PayloadPtr&& p3 = nullptr);
  bool IsUndoEmpty() const { return undo.Empty(); }
  bool IsRedoEmpty() const { return redo.Empty(); }
  void ClearUndo(bool show);
  void ClearRedo(bool show);
  bool CanUndo() const;
  int Undo();
  int Redo();
  // Takes a change back from the payloads of its undo entry without either stack: for a change
  // whose entry could not be recorded (the payloads stay with the caller) and that breaks a rule
  // afterwards. 1, or 0 when a step fails.
  int TakeBack(uint32_t kind, const PayloadPtr& p1, const PayloadPtr& p2 = nullptr, const PayloadPtr& p3 = nullptr);
  // Whether the top entry's step changes the whole screen (a part's background expanded), so that
  // the view repaints all of it rather than the entry's areas.
  bool UndoRedrawsWholeScreen() const;
  bool RedoRedrawsWholeScreen() const;
  bool GetUndoAreaBefore(Rect16& out) const;
  bool GetUndoAreaAfter(Rect16& out) const;
  bool GetRedoAreaBefore(Rect16& out) const;
  bool GetRedoAreaAfter(Rect16& out) const;
  bool GetPayloadBounds(Rect16& out, const UndoPayload& copies) const;

  // The screen area of the view (screens) or the editing area (library parts and textures).
  Rect16 EditingArea() const;

  uint32_t modified = 0;
  std::string memberName;
  std::string partName;
  // A new screen's number, shown in its title until it is saved under a name (0: none).
  int untitledNumber = 0;
  ScreenData content;
  std::string backgroundTexture;
  uint16_t backgroundColor = 0;
  Rect16 area{{0, 0}, {-1, -1}};  // the library editing area; empty: the header's size
  UndoStack undo;
  UndoStack redo;

 private:
  bool BoundsOfLists(Rect16& out, const UndoPayload& list, const UndoPayload* order, Point16 move) const;
  bool AreaOf(Rect16& out, const UndoEntry& e, const UndoArea& area) const;
  // The area that one side of the row of the stack's top entry names.
  bool AreaOfTop(Rect16& out, const UndoStack& stack, UndoArea UndoKindRow::*side) const;
  bool CopiesAt(UndoPayload& out, const UndoPayload& list, const UndoPayload* order) const;
  bool PartOpenAt(int index) const;
  int Apply(UndoEntry& e, bool redoSide);
  bool BuildInverse(const UndoEntry& e, bool forRedo, UndoEntry& out) const;
  int Push(UndoStack& stack, bool redoSide, uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2, PayloadPtr&& p3);
  int StepHistory(UndoStack& from, UndoStack& to, bool undoing, uint32_t warning, uint32_t explanation);
  // The last step of every editing operation: pushes its entry (emptying the redo stack) and
  // keeps a copy of it for TakeBackLastChange.
  int Commit(uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2 = nullptr, PayloadPtr&& p3 = nullptr);
  // The last step of an operation whose entry may be lost: with kept, Commit; otherwise its
  // payloads are dropped and the history is emptied with E210 (CommitLost). 1 when pushed.
  int CommitIf(bool kept, uint32_t kind, PayloadPtr&& p1, PayloadPtr&& p2 = nullptr, PayloadPtr&& p3 = nullptr);
  // An operation whose entry cannot be made: the history is emptied with E210.
  void CommitLost();
  // The selected drawings copied, turned by turn, the copies pushed.
  Rect16 TurnSelectedDrawings(const std::function<void()>& turn);
  UndoEntry lastChange_;         // a copy of the last operation's entry (kind 0: none)
  bool lastChangePushed_ = false;  // whether that entry is on the undo stack
};

// Writes a document's file (through a temporary file and a rename); 1 or 0.
int WriteDocumentFile(CQxDoc& doc, const std::string& path, const Rect16& area, Point16 origin, bool globalScreen);

// Checks an entry's payload tags for the undo or the redo stack.
bool CheckPayloadTags(uint32_t kind, const UndoPayload* p1, const UndoPayload* p2, const UndoPayload* p3,
                      bool redoSide);
