#pragma once
// The open project: the values of its project file (an INI file "<name>.PRO" in the system
// folder), its folders and the in-memory lists of registrations, texts, library index, functions
// and bitmap pads, each with its own file. A project is open while its name is not empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/projectdata/bitmap_pad_list.h"
#include "editor/projectdata/function_list.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/registration_list.h"
#include "editor/projectdata/text_list.h"

class PanelModelTable;

class Project {
 public:
  static constexpr int kOptions = 10;

  Project() = default;
  virtual ~Project() = default;
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  virtual bool IsGlobalScreen(std::string_view screen) const;
  // The project's property text for the listing: 1, or 0 when an option is not a choice of its
  // category (the lines built so far stay).
  virtual int FormatPropertyList(std::string& out, const PanelModelTable& table) const;
  virtual void GetPanelKey(std::string& section, std::string& key) const { Key(section, key, "Panel"); }
  virtual void GetDirKey(std::string& section, std::string& key) const { Key(section, key, "Dir"); }
  virtual void GetCommentKey(std::string& section, std::string& key) const { Key(section, key, "Comment"); }
  virtual void GetLibraryFileKey(std::string& section, std::string& key) const { Key(section, key, "FilePLB"); }
  virtual void GetFunctionFileKey(std::string& section, std::string& key) const { Key(section, key, "FileFNC"); }
  virtual void GetFontKey(std::string& section, std::string& key) const { Key(section, key, "GFont"); }
  virtual void GetGlobalScreenKey(std::string& section, std::string& key) const { Key(section, key, "FilePAD"); }
  virtual void GetTextFileKey(std::string& section, std::string& key) const { Key(section, key, "FileSTR"); }
  virtual void GetRegistrationFileKey(std::string& section, std::string& key) const { Key(section, key, "FileREG"); }

  // Empties every project-file field and list (the library index only with the flag); the library
  // folder and the OBJ folder paths stay.
  void Clear(bool withLibrary);
  // The panel is set and the library, text and registration file names are valid 8.3 names.
  bool IsValid() const;
  // Reads the project file and then the list files; reports its own failures (E105-E111).
  int Load(std::string_view projectFilePath, bool withLibrary);
  // Writes the project file's keys and every changed list.
  int Save(std::string_view projectFilePath);

  bool IsOpen() const { return !name.empty(); }
  // Sets the folder (with "/" separators) and the OBJ and OBJ3 folders below it. A relative folder
  // lies in the program folder (the folder above the library folder), as it did when the
  // program's own folder was the working folder. The project file keeps the folder as written.
  void SetFolder(std::string_view folder);

  // Paths of the list files.
  std::string RegistrationFilePath() const { return dir + fileReg; }
  std::string TextFilePath() const { return dir + fileStr; }
  std::string LibraryFilePath() const { return libraryFolder + filePlb; }
  std::string StandardFunctionFilePath() const;
  std::string UserFunctionFilePath() const { return libraryFolder + fileFnc; }
  std::string BitmapPadFilePath() const;

  std::string libraryFolder;  // the program's library folder, set by the application
  std::string name;
  std::string comment;        // "Comment"
  std::string panel;          // "Panel": the panel model code
  int32_t htColor = 0;        // "HtColor"
  int32_t compress = 0;       // "Compress"
  int32_t addProj = 0;        // "AddProj": a download also sends the project for upload
  std::string dir;            // "Dir": the project folder, ending with a separator
  std::string filePad;        // "FilePAD": the global screen
  std::string filePlb;        // "FilePLB"
  std::string fileFnc;        // "FileFNC"; may be empty
  std::string fileStr;        // "FileSTR"
  std::string fileReg;        // "FileREG"
  std::string gFont;          // "GFont"
  std::string options[kOptions];  // "Option00" to "Option09" of "Page 2"
  RegistrationList registrations;
  TextList texts;
  LibraryIndex library;
  FunctionList functions;
  BitmapPadList bitmapPads;
  int32_t panelColorBits = 0;
  std::string objFolder;
  std::string obj3Folder;
  std::string listingPath;

 private:
  std::string ResolveFolder(std::string_view folder) const;
  std::string dirStored_;  // "Dir" as the project file holds it, written back while dir is unchanged
  static void Key(std::string& section, std::string& key, const char* name) {
    section = "Page 1";
    key = name;
  }
  // Shows the failed list's report: headline, the path and the reader's detail, explanation.
  static void ReportListFailure(uint32_t headline, const std::string& path, uint32_t explanation);
  // Names the lines of the library file that the code page cannot read (members kept as they are).
  void ReportUndecodedLibraryLines(const std::string& path) const;
};
