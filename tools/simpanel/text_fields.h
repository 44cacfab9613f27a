#pragma once
// Small text helpers shared by the option parser and the USB panel.
#include <string>
#include <vector>

namespace simpanel {

// The pieces of s between the separators (an empty text gives one empty piece).
std::vector<std::string> Split(const std::string& s, char sep);

// A whole decimal number, or with `hex` also "0x" and hexadecimal digits.
bool Number(const std::string& s, long long* out, bool hex = false);

}  // namespace simpanel
