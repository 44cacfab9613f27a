#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/res/cursors.h"
#include "editor/res/res_tables.h"

namespace qxres {

extern const char kDialogScript[];

const plat::ResourceSet& EditorResources() {
  static const plat::ResourceSet set = plat::ParseResources(kDialogScript);
  return set;
}

namespace {

// The blocks of the script, each read only when it is first asked for: the editor's start needs
// its menu, accelerators, tool bars and dialog bar, not the hundreds of dialogs behind them, and a
// scan for the blocks' first lines costs a fraction of reading every line into tokens.
class BlockIndex {
 public:
  enum Kind { kDialog, kMenu, kAccelerators, kToolBar, kKinds };

  BlockIndex() {
    const std::string_view script(kDialogScript);
    size_t at = 0, start = 0, commandsStart = 0;
    int depth = 0;  // inside a block: 1, and one more in each of a menu's popups
    Kind kind = kDialog;
    uint32_t id = 0;
    while (at < script.size()) {
      size_t eol = script.find('\n', at);
      if (eol == std::string_view::npos) eol = script.size();
      const std::string_view word = FirstWord(script.substr(at, eol - at));
      if (depth == 0) {
        static constexpr std::string_view kHeads[kKinds] = {"dialog", "menu", "accelerators", "toolbar"};
        for (int k = 0; k < kKinds; ++k) {
          if (word != kHeads[k]) continue;
          kind = static_cast<Kind>(k);
          const size_t after = static_cast<size_t>(word.data() - script.data()) + word.size();
          id = Id(script.substr(after, eol - after));
          start = at;
          depth = 1;
        }
        if (word == "commands") {  // its names go with every block that cites commands
          commandsStart = at;
          start = std::string_view::npos;
          depth = 1;
        }
      } else if (word == "popup") {
        ++depth;
      } else if (word == "end" && --depth == 0) {
        if (start != std::string_view::npos) {
          blocks_[kind].emplace(id, script.substr(start, eol - start));  // the first of an id holds
        } else {
          commands_.append(script.substr(commandsStart, eol + 1 - commandsStart));
        }
      }
      at = eol + 1;
    }
  }

  // The block of the kind and id read on its own; nullptr when the script has none.
  const plat::ResourceSet* Read(Kind kind, uint32_t id) {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = read_[kind].find(id);
    if (found != read_[kind].end()) return &found->second;
    auto block = blocks_[kind].find(id);
    if (block == blocks_[kind].end()) return nullptr;
    // Menus, keys and tool bars cite their commands by the names of the commands blocks; a menu
    // shows the keys of the accelerators of its id.
    std::string text = kind == kDialog ? std::string() : commands_;
    if (auto keys = blocks_[kAccelerators].find(id); kind == kMenu && keys != blocks_[kAccelerators].end()) {
      text.append(keys->second).append("\n");
    }
    text.append(block->second);
    return &read_[kind].emplace(id, plat::ParseResources(text)).first->second;
  }

 private:
  static std::string_view FirstWord(std::string_view line) {
    size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    size_t e = b;
    while (e < line.size() && std::isalpha(static_cast<unsigned char>(line[e]))) ++e;
    return line.substr(b, e - b);
  }
  // The number that follows a block's first word (decimal or 0x hexadecimal); 0 when none.
  static uint32_t Id(std::string_view rest) {
    const std::string text(rest);
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
  }

  std::map<uint32_t, std::string_view> blocks_[kKinds];
  std::string commands_;  // the script's commands blocks
  std::map<uint32_t, plat::ResourceSet> read_[kKinds];
  std::mutex mutex_;
};

BlockIndex& Blocks() {
  static BlockIndex index;
  return index;
}

}  // namespace

const plat::DialogTemplate& Dialog(uint32_t id) {
  const plat::ResourceSet* set = Blocks().Read(BlockIndex::kDialog, id);
  if (!set || !set->dialogs.count(id)) throw std::logic_error("no dialog template " + std::to_string(id));
  return set->dialogs.at(id);
}

const plat::MenuTemplate& Menu(uint32_t id) {
  const plat::ResourceSet* set = Blocks().Read(BlockIndex::kMenu, id);
  if (!set || !set->menus.count(id)) throw std::logic_error("no menu " + std::to_string(id));
  return set->menus.at(id);
}

const plat::AcceleratorTable* Accelerators(uint32_t id) {
  const plat::ResourceSet* set = Blocks().Read(BlockIndex::kAccelerators, id);
  auto it = set ? set->accelerators.find(id) : std::map<uint32_t, plat::AcceleratorTable>::const_iterator{};
  return set && it != set->accelerators.end() ? &it->second : nullptr;
}

const plat::ToolBarTemplate* ToolBar(uint32_t id) {
  const plat::ResourceSet* set = Blocks().Read(BlockIndex::kToolBar, id);
  auto it = set ? set->toolBars.find(id) : std::map<uint32_t, plat::ToolBarTemplate>::const_iterator{};
  return set && it != set->toolBars.end() ? &it->second : nullptr;
}

}  // namespace qxres
