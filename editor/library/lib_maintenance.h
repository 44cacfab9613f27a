#pragma once
// "Library maintenance" (template 286): edits the library in place. Class operations (icon and
// name, new sub class, delete with members and their files), member operations (find, rename,
// delete) and moving members to another class by dragging them from the member list onto a class
// of the tree. Every change goes into the library index at once.
#include <cstdint>

#include "editor/library/library_lists.h"

// The tree's part of dragging: a drag runs from the member list's begin-drag until the left
// button is released over the tree.
class CDragTreeCtrl {
 public:
  void Attach(plat::Window& wnd, plat::CtrlId id) {
    wnd_ = &wnd;
    id_ = id;
  }
  // Begins a drag unless one runs: takes the focus and the mouse; false when one runs already.
  bool StartDrag();
  bool dragging() const { return dragging_ != 0; }
  // The mouse while dragging (client points of the tree); the item dropped on, 0 for none.
  void OnMouseMove(plat::Point p);
  plat::TreeItem OnLeftUp(plat::Point p);

  int dropCursor = 22;  // the application's drop cursor

 private:
  plat::Window* wnd_ = nullptr;
  plat::CtrlId id_ = 0;
  uint32_t dragging_ = 0;
};

class CDlgLibMaintenance : public plat::Dialog {
 public:
  CDlgLibMaintenance(uint32_t kind, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  void OnDestroy() override;

  // The private message of the dialog: 1 asks to begin a drag, 2 reports a drop on the item.
  void OnDragMessage(uint32_t wParam, plat::TreeItem item);

 private:
  // The selected class and its record; shows E013 and gives 0 when any is missing.
  uint32_t CheckedSelectedClass();
  void UpdateButtons();
  void OnChangeClass();
  void OnNewSubClass();
  void OnDeleteClass();
  void OnFindMember();
  void OnRename();
  void OnDeleteMembers();
  void OnDrop(plat::TreeItem item);
  void StoreBigIconSetting();

  uint32_t requestedKind_, kind_;
  bool big_ = false, simple_ = false;
  int baseWidth_ = 0;
  MemberSortFlags sort_;
  CDragTreeCtrl tree_;
};
