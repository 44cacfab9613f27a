#pragma once
// The restore of a backup made with the earlier product generation (a ".CFG" system file): the
// restore library converts it step by step, asking about existing files and the next disk, and a
// first-generation project is made for a panel of the same size and colours. The "Restore
// project" dialog runs it inside its OK command and shows what it reports in its message area.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/ui/window.h"
#include "restore/draxel.h"

class LibraryIndex;
class PanelModelTable;
class ProjectServices;
struct PanelModel;

// ---- The earlier system file's header ----------------------------------------------------------

// The first 206 bytes of an earlier system file (".CFG"), little-endian, with texts in fixed
// fields (cut at their first NUL, never read past their field).
struct SystemFileHeader {
  static constexpr size_t kSize = 206;
  static constexpr int kOptions = 8;

  std::string signature;  // "YRASYSF"
  std::string folder;     // the earlier project's folder
  uint16_t config = 0;    // bits 0-3 colour kind, 4-7 display kind, 8-11 resolution, 12-15 direction
  int16_t htColor = 0;
  int16_t compress = 0;
  std::string extChars;   // external character file without extension; empty for none
  std::string comment;
  std::array<std::string, kOptions> options;  // connection option codes; empty for not set

  uint32_t colorKind() const { return config & 0xFu; }
  uint32_t displayKind() const { return (config >> 4) & 0xFu; }
  uint32_t resolution() const { return (config >> 8) & 0xFu; }
  uint32_t direction() const { return (config >> 12) & 0xFu; }
  // "YRASYSF" without regard to case.
  bool SignatureValid() const;
  // Colour kind, display kind and resolution at most 2, direction at most 1.
  bool FieldsValid() const;
};

// nullopt for fewer than 206 bytes.
std::optional<SystemFileHeader> DecodeSystemFileHeader(std::span<const uint8_t> bytes);
// 206 bytes; the bytes the editor does not read are zero.
plat::Bytes EncodeSystemFileHeader(const SystemFileHeader& h);

// ---- One run of the restore library ------------------------------------------------------------

// Holds the restore record of one run, the header it was made from, and every text and member
// table the record points into; these must stay alive and unchanged from Fill to the run's end.
class RestoreEnv {
 public:
  RestoreEnv();
  ~RestoreEnv();
  RestoreEnv(const RestoreEnv&) = delete;
  RestoreEnv& operator=(const RestoreEnv&) = delete;

  // Reads and checks the header of a system file: false (silently, beyond the file class's own
  // reports) for a file that cannot be read, is too short, carries another signature or has a
  // field out of range.
  bool LoadSystemFile(const std::string& path);
  // The backup's screen by the last header; an out value whose field is out of range is left.
  void GetScreenSize(uint32_t& width, uint32_t& height, uint32_t& colorBits) const;
  // The panel the backup is converted for; placement 0 top, 1 centre, 2 bottom.
  void SetTargetScreen(uint32_t width, uint32_t height, uint32_t colorBits, uint32_t placement);
  // The record's texture and bitmap member tables from the index.
  bool CopyLibraryMembers(LibraryIndex& index);
  // Stores the names, copies the members and writes every input field of the record.
  bool Fill(const std::string& projectName, const std::string& projectFolder, const std::string& globalScreenName,
            const std::string& systemFolder, const std::string& textureFolder, const std::string& bitmapFolder,
            LibraryIndex* index, const std::string& libraryFileName);

  OVR_ENV* record() const { return record_.get(); }
  // The raw header bytes (the comment is mapped in place when the project is built) and their
  // decoded fields.
  std::array<uint8_t, SystemFileHeader::kSize>& headerBytes() { return headerBytes_; }
  const SystemFileHeader& header() const { return header_; }

  uint32_t colorKind = 0, displayKind = 0, resolution = 0, direction = 0;
  LibraryIndex* library = nullptr;  // not owned
  std::string systemFilePath;
  uint32_t headerLoaded = 0;
  uint32_t targetSet = 0;
  std::string sourceFolder;    // with its trailing separator
  std::string systemFileName;  // name and extension
  uint32_t targetWidth = 0, targetHeight = 0, targetColorBits = 0, placement = 0;
  std::string projectName, projectFolder, globalScreenName;
  std::string systemFolder, textureFolder, bitmapFolder;
  std::string libraryFileName;

 private:
  std::unique_ptr<OVR_ENV> record_;
  std::array<uint8_t, SystemFileHeader::kSize> headerBytes_{};
  SystemFileHeader header_;
  std::vector<OVR_MEMBER> textureMembers_, bitmapMembers_;
  std::vector<std::string> textureFiles_, bitmapFiles_;  // the paths the tables point to
};

// ---- The project made from a finished run -------------------------------------------------------

// Registers the run's new textures and bitmaps in the environment's library index and writes the
// new project's definition file; reloads the open project when it has the project's name (app may
// be nullptr: then there is no open project). False with the string id of the reason. The caller
// saves the index.
bool BuildRestoredProject(uint32_t& messageId, RestoreEnv& env, const std::string& panelCode,
                          ProjectServices* app = nullptr);
// Gives every 16-colour bitmap of the bitmap pad file the first 16 colours of its screen.
bool ApplyBitmapPadPalettes(const std::string& projectFolder, const std::string& libraryPath,
                            const std::string& bitmapPadPath);
bool ApplyScreenPaletteToBitmap(const std::string& bitmapPath, const std::string& screenPath);
// Writes the first 16 entries (0x00BBGGRR) into a 4-bit bitmap's colour table.
bool WriteBitmapPalette16(const std::string& bitmapPath, const uint32_t* palette);
// Lets the user tie each bitmap of the run to a screen, saves the bitmap pad file and applies
// the screens' palettes: false only when the library could not be read.
bool RunBitmapPadAssignment(ProjectServices& app, const OVR_ENV& record, const std::string& projectFolder,
                            const std::string& bitmapPadPath, const std::string& libraryPath);

// The first model of codes 200-399 with the backup's colour bits and screen and, below 4 colour
// bits, the display kind "EL" (1 bit), "LCD" (2 bits) or "???"; -1 when none.
int FindEarlierPanel(const PanelModelTable& table, uint32_t width, uint32_t height, uint32_t colorBits);
// The library's texture and bitmap folders for a panel's colour bits.
std::string TextureFolderFor(const std::string& programFolder, uint32_t colorBits);
std::string BitmapFolderFor(const std::string& programFolder, uint32_t colorBits);

// The overwrite question of a run: 1 overwrite, 3 overwrite all, 4 keep, 2 stop.
using OverwriteQuestion = std::function<int(const std::string& question)>;
// The restore library's step for an answer; -1 to stop.
int OverwriteAnswerStep(int answer);
// The restore record's message text, bounded by its field.
std::string RecordMessage(const OVR_ENV& rec);
// Runs the restore from a step, putting every overwrite question to ask, until it ends or wants
// the next medium: OVR_RESULT_DONE, OVR_RESULT_NEXT_DISK, OVR_RESULT_ERROR, or kRestoreStopped
// when the user stopped at a question.
inline constexpr int kRestoreStopped = -1;
int RunRestoreSteps(OVR_ENV& rec, int step, const OverwriteQuestion& ask);

// ---- The "Restore project" dialog's earlier-product restore -------------------------------------

struct EarlierRestoreContext {
  std::string systemFile;     // the ".CFG" file
  std::string projectFolder;  // the folder to restore into, with a trailing separator
  plat::Window* parent = nullptr;
  // The application: panel table, folders, open project. Needed by the restore.
  ProjectServices* services = nullptr;
  // The open project's library index when the open project uses the library file of that name
  // (compared without regard to case), else nullptr: the restore then loads its own index from
  // the library folder and saves it there at the end. Without it the restore asks services.
  std::function<LibraryIndex*(const std::string& libraryFileName)> openProjectIndex;
  // Appends a text to the dialog's message area, selected (an error or the final line) or not.
  std::function<void(const std::string& text, bool selected)> append;
  // The overwrite question; without it the "Message" dialog asks.
  OverwriteQuestion askOverwrite;

  // Filled by the restore for the "Bitmap pad" button.
  bool restored = false;
  std::shared_ptr<RestoreEnv> env;
  std::string libraryPath;
  std::string earlierProjectName;
};

struct EarlierRestoreOutcome {
  bool restored = false;       // the project was made and the index saved
  bool finished = false;       // the dialog shows "Exit" on its Cancel button
  bool showBitmapPad = false;  // the dialog shows its "Bitmap pad" button
};

// The whole restore of one ".CFG" backup; every failure is reported through append.
EarlierRestoreOutcome RestoreEarlierBackup(EarlierRestoreContext& context);
// The "Bitmap pad" button after a restore whose bitmaps need screens.
void RunRestoredBitmapPad(EarlierRestoreContext& context);
// The folder proposed for a ".CFG" backup: the folder its header names, or nullopt when the
// header is not valid (the proposal is then left alone). The caller falls back to the default
// folder when the named folder does not exist.
std::optional<std::string> EarlierBackupFolder(const std::string& systemFile);
