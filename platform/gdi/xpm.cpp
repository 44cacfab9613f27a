/*
 * Turns the strings of an XPM picture into a Surface: the header fixes the sizes, the colour lines
 * fill a map from dot characters to colours, and each row is cut into dots looked up there. A
 * string that does not fit ends the reading with nullopt, so a partly filled surface is never
 * returned.
 */
#include "platform/gdi/xpm.h"

#include <cstdio>
#include <map>
#include <string>

namespace plat {

namespace {

std::optional<ColorRef> ParseColor(std::string_view spec, ColorRef transparent) {
  // "<chars> c <colour>": the colour of the "c" (colour display) key.
  size_t key = spec.find(" c ");
  if (key == std::string_view::npos) return std::nullopt;
  std::string_view value = spec.substr(key + 3);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  // Keys after the colour are dropped: "#FF0000 m black" leaves "#FF0000".
  size_t end = value.find(' ');
  if (end != std::string_view::npos) value = value.substr(0, end);
  if (value == "None" || value == "none") return transparent;
  if (value.size() != 7 || value[0] != '#') return std::nullopt;
  unsigned rgb = 0;
  for (char ch : value.substr(1)) {
    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    rgb = rgb * 16 + static_cast<unsigned>(d);
  }
  return Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

std::optional<Surface> ReadXpm(const char* const* lines, size_t count, ColorRef transparent) {
  if (!lines || count == 0 || !lines[0]) return std::nullopt;
  int w = 0, h = 0, colors = 0, cpp = 0;
  if (std::sscanf(lines[0], "%d %d %d %d", &w, &h, &colors, &cpp) != 4) return std::nullopt;
  // These limits keep w * cpp within 8192, so the int offsets into a row cannot overflow.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || colors <= 0 || cpp <= 0 || cpp > 2) return std::nullopt;
  if (count < 1 + static_cast<size_t>(colors) + static_cast<size_t>(h)) return std::nullopt;
  std::map<std::string, ColorRef> table;
  for (int i = 0; i < colors; ++i) {
    std::string_view line = lines[1 + i] ? lines[1 + i] : "";
    if (line.size() < static_cast<size_t>(cpp)) return std::nullopt;
    // The dot's own characters come off first, since they may look like the key: in " c c #FF0000"
    // with two characters a dot, the search would otherwise stop at the dot.
    auto c = ParseColor(line.substr(static_cast<size_t>(cpp)), transparent);
    if (!c) return std::nullopt;
    // A dot defined twice keeps its last colour.
    table[std::string(line.substr(0, static_cast<size_t>(cpp)))] = *c;
  }
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    std::string_view row = lines[1 + colors + y] ? lines[1 + colors + y] : "";
    if (row.size() != static_cast<size_t>(w * cpp)) return std::nullopt;
    for (int x = 0; x < w; ++x) {
      auto it = table.find(std::string(row.substr(static_cast<size_t>(x * cpp), static_cast<size_t>(cpp))));
      if (it == table.end()) return std::nullopt;
      s.Set(x, y, it->second);
    }
  }
  return s;
}

}  // namespace plat
