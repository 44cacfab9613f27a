#pragma once
// "Add library" (template 285): an existing file becomes a new part, texture or bitmap member.
// The user picks the source file, the class, the member name and whether the file is copied
// into the library folder; the dialog checks the entries and returns them.
#include <cstdint>
#include <string>

#include "editor/library/library_lists.h"

class CDlgAddLibrary : public plat::Dialog {
 public:
  // kind 0 parts, 1 textures, 2 bitmaps.
  CDlgAddLibrary(uint32_t kind, uint32_t classNumber, const char* name, const char* file,
                 plat::Window* parent = nullptr);

  uint32_t classNumber;
  std::string name, file, source;
  bool copy = true;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void OnSourceChanged();
  void OnCopyClicked();
  void OnSelect();

  uint32_t kind_;
  std::string initName_, initFile_;
  bool big_ = false, simple_ = false;
  int baseWidth_ = 0;
  MemberSortFlags sort_;
};

// The command behind the dialog: adds the chosen file as a member (copying it first when asked).
// 1 when a member was added or changed.
int AddLibraryMember(uint32_t kind, plat::Window* parent = nullptr);
