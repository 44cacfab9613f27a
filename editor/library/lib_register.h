#pragma once
// "Library" (template 155): where a part, group of parts or texture is saved in the library:
// class, name, comment, file, texture registration number, icon and area. The dialog only checks
// the entries against the library and the registrations and returns them; its callers save the
// member file and enter the member.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/library/library_lists.h"

struct LibrarySaveRequest;
struct LibrarySaveAnswer;

class CDlgLibRegister : public plat::Dialog {
 public:
  // kind 0 parts, 1 textures, 2 bitmaps, 3 a group of parts; null texts leave the fields empty;
  // area as left, top, right, bottom or null.
  CDlgLibRegister(uint32_t kind, uint32_t classNumber, const char* name, const char* comment, const char* file,
                  int registration, uint32_t icon, const int16_t* area, plat::Window* parent = nullptr);

  // Results after OK.
  uint32_t classNumber;
  std::string name, comment, file;
  int registration = 0;
  uint32_t icon;
  std::array<int16_t, 4> area{};

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void ProposeFile();
  void OnBigIcon();
  void OnSimpleDisplay();
  void OnSelectIcon();

  uint32_t requestedKind_, kind_;
  std::string initName_, initComment_, initFile_;
  int initRegistration_;
  std::array<int, 4> initArea_{};
  bool areaEnabled_ = false;
  bool big_ = false, simple_ = false;
  int baseWidth_ = 0;
  MemberSortFlags sort_;
};

// The save dialog of library-part and library-texture documents: the application sets it as the
// documents' `librarySaveDialog` (GetDocEnvironment().librarySaveDialog = RunLibrarySaveDialog).
// None when cancelled.
std::optional<LibrarySaveAnswer> RunLibrarySaveDialog(const LibrarySaveRequest& request);
