#pragma once
// The template pane: the values of one group of eight template pairs of a table (the names are
// shown, never changed). The pane writes its values into the table when its window is destroyed;
// Enter and Esc close nothing.
#include <array>
#include <string>

#include "model/template_table.h"
#include "platform/ui/window.h"

class CParamTemplate : public plat::Dialog {
 public:
  // first: the index of the group's first pair (a multiple of 8).
  CParamTemplate(TemplateTable* table, int first, plat::Window* parent);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnDestroy() override;

  const std::string& name(int row) const { return names_[size_t(row)]; }
  const std::string& value(int row) const { return values_[size_t(row)]; }

 private:
  std::array<std::string, 8> names_;
  std::array<std::string, 8> values_;
  TemplateTable* table_;
  int first_;
};
