#pragma once
// The four small dialogs of library maintenance: the icon and name of a class (changed or new),
// the confirmation of a class's deletion, a member's new name, and the name of a member to find.
// Each only checks its input and returns it.
#include <cstdint>
#include <memory>
#include <string>

#include "editor/common/dialogs/tip_controls.h"
#include "platform/ui/window.h"

// "New icon and comment" (287): mode 0 changes a class, 1 creates one.
class CDlgIconComment : public plat::Dialog {
 public:
  CDlgIconComment(uint32_t mode, uint32_t icon, const char* comment, plat::Window* parent = nullptr);
  std::string comment;
  uint32_t chosenIcon;

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  uint32_t mode_, initialIcon_;
  bool big_ = false;
};

// "Delete class" (288): OK means delete.
class CDlgDeleteClass : public plat::Dialog {
 public:
  CDlgDeleteClass(uint32_t icon, const char* name, bool hasMembers, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  uint32_t icon_;
  std::string name_;
  bool hasMembers_, big_ = false;
};

// "Rename" (289): a member's new name, unique in its kind.
class CDlgRename : public plat::Dialog {
 public:
  CDlgRename(uint32_t kind, const char* name, plat::Window* parent = nullptr);
  std::string newName;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  uint32_t kind_;
  std::string oldName_;
};

// "Find member" (292): the name of an existing member, typed or entered with the on-screen keyboard.
class CDlgFindMember : public plat::Dialog {
 public:
  CDlgFindMember(uint32_t kind, plat::Window* parent = nullptr);
  std::string name;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSet();
  uint32_t kind_;
  CTipButton set_;
};
