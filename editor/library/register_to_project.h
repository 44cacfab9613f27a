#pragma once
// "Register to project" (template 156): the project's registration numbers of screens, texts and
// textures in three lists, one row per number. A name typed into a row, a row cleared or rows
// filled from the choosers go into the project's registration list at once.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/library/library_lists.h"
#include "editor/res/control_ids.h"

class CDlgRegisterToProject : public plat::Dialog {
 public:
  explicit CDlgRegisterToProject(plat::Window* parent = nullptr);

  static constexpr plat::CtrlId kLists[3] = {ctl::RegisterToProject::ScreenList, ctl::RegisterToProject::TextList,
                                            ctl::RegisterToProject::TextureList};
  // Rows of list k (1023, the text limit, 1024).
  int RowLimit(int k) const;
  int registeredCount(int k) const { return counts_[static_cast<size_t>(k)]; }
  // The check of a name before it is registered in kind k: false when refused (after its message).
  bool CheckRegistration(const std::string& name, int k);

  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  void SetRow(int k, int row, const std::string& name);
  void OnEndEdit(int k);
  void OnDelete(int k);
  void OnReference(int k);
  void OnColumn(int k);
  void UpdateButtons(int k);
  bool IsGlobal(const std::string& name);

  std::array<int, 3> counts_{};
  std::array<std::array<uint32_t, 2>, 3> order_{};
  std::vector<MemberRowRecord> records_;
};
