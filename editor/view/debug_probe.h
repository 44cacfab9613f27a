#pragma once
// The view's hidden diagnostic probe: typing the letters of a key sequence in any screen view
// runs its action. WOLFRIM shows what the view holds (element counts, snap, edit state, latches,
// switch grid and the overlapping controls); KRONYL does nothing.
#include <cstddef>
#include <string>
#include <string_view>

class CQxView;

// A key sequence matched against key-down codes; one match position for every view.
class HiddenKeyMatcher {
 public:
  explicit constexpr HiddenKeyMatcher(std::string_view sequence) : sequence_(sequence) {}
  // A key equal to the next character advances; any other key starts over (and does not begin a
  // new match). True when the key completed the sequence.
  bool Feed(int virtualKey);

 private:
  std::string_view sequence_;
  size_t position_ = 0;
};

// Feeds a key-down of a view to both sequences and runs their actions.
void MatchHiddenKeys(CQxView& view, int virtualKey);

// The probe's text for the view and its document.
std::string BuildDebugProbeText(const CQxView& view);
