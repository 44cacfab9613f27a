#pragma once
// The list dialogs behind the function editor's OPEN and SAVE buttons: "Open function" picks one
// of the project's script functions; "Save function" shows the same list, checks the grammar of
// the function being saved with the build library and decides whether the editor may store it.
// Neither changes the function list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/projectdata/function_list.h"
#include "platform/ui/window.h"

// One listed function, the data of its row.
struct FunctionRow {
  uint32_t index = 0;
  std::string firstLine;  // the body up to its first carriage return
  uint16_t flag = 0;      // 0 standard, 1 user
  std::string declaration;
};

// Fills a list view with every function of the list ("Function", "Type", "Comment"), sorted by
// the first column; the row records go to rows and stay there while the rows are shown.
void FillFunctionList(plat::Control& list, const FunctionList& functions,
                      std::vector<std::unique_ptr<FunctionRow>>& rows);
// Sorts the rows by column (0 first line, 1 flag, 2 declaration line; texts without regard to
// case), order 1 ascending and 0 descending.
void SortFunctionList(plat::Control& list, int column, int order);

class CFunctionListDialog : public plat::Dialog {
 public:
  CFunctionListDialog(uint32_t templateId, plat::Window* parent);
  int simpleDisplay = 0;

  bool OnInitDialog() override;
  void OnDestroy() override;

 protected:
  void OnHeaderClick();
  void ApplySimpleDisplay();
  std::vector<std::unique_ptr<FunctionRow>> rows_;
  int sortOrders_[3] = {0, 1, 1};
  int sortColumn_ = 0;
};

// "Open function" (248): after IDOK, chosenIndex is the function's index (-1 for a row without
// a record).
class CDlgOpenFunction : public CFunctionListDialog {
 public:
  explicit CDlgOpenFunction(plat::Window* parent = nullptr);
  int chosenIndex = -1;

  bool OnInitDialog() override;
  void OnOK() override;
};

// "Save function" (249): checks the body with the build library. IDOK: store the function with
// the (new) declaration line; IDCANCEL: store nothing.
class CDlgSaveFunction : public CFunctionListDialog {
 public:
  CDlgSaveFunction(std::string body, std::string declaration, plat::Window* parent = nullptr);
  const std::string& declaration() const { return declaration_; }

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::string body_;
  std::string declaration_;
};
