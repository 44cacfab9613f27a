// The rows of the commands a document greys: each command once, and each one a menu or tool bar
// of the editor gives, or one the window's code sends (a row left behind by a removed command
// shows here).
#include "editor/doc/command_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/res/command_ids.h"
#include "editor/res/res_tables.h"

namespace {

TEST(CommandRows, EachRowIsACommandTheMenusOrBarsGiveOnce) {
  // The window closes itself by these, as its document's kind says.
  std::set<uint32_t> given = {cmd::CloseScreen, cmd::ClosePartContents, cmd::CloseLibraryWindow};
  std::function<void(const plat::MenuItem&)> walk = [&](const plat::MenuItem& item) {
    if (item.id) given.insert(item.id);
    for (const plat::MenuItem& sub : item.items) walk(sub);
  };
  const plat::ResourceSet& res = qxres::EditorResources();
  for (const auto& [id, menu] : res.menus)
    for (const plat::MenuItem& item : menu.items) walk(item);
  for (const auto& [id, bar] : res.toolBars)
    for (const plat::ToolButtonTemplate& b : bar.buttons)
      if (!b.separator()) given.insert(b.command);
  std::set<uint32_t> seen;
  for (const CommandRow& row : CommandRows()) {
    const auto name = res.commands.find(row.command);
    ASSERT_NE(name, res.commands.end()) << row.command;
    EXPECT_TRUE(seen.insert(row.command).second) << name->second << " has two rows";
    EXPECT_TRUE(given.count(row.command)) << name->second << " is in no menu or tool bar";
    EXPECT_EQ(FindCommandRow(row.command), &row) << name->second;
    EXPECT_NE(row.enabled, nullptr) << name->second;
  }
}

}  // namespace
