#pragma once
// Why the system refuses to read a file or a folder, in the system's own words, for the reports
// that name it.
#include <string>
#include <string_view>

namespace plat {

// The system's reason why an existing file cannot be opened for reading, or an existing folder
// cannot be listed (also when a folder on the way cannot be searched); empty when it can be read
// and when nothing is there.
std::string ReadRefusal(std::string_view path);

}  // namespace plat
