#pragma once
// The texts that the earlier-generation restore and its dialogs both show (ids of the restore's
// string table).
#include <cstdint>

namespace earlier_msg {

inline constexpr uint32_t kSystemFileInvalid = 47001;
inline constexpr uint32_t kRestorationFailed = 47002;
inline constexpr uint32_t kErrorDetailsHead = 47003;
inline constexpr uint32_t kErrorDetailsFoot = 47004;
inline constexpr uint32_t kLibraryUpdatingFailed = 47007;
inline constexpr uint32_t kFinished = 47008;
inline constexpr uint32_t kFinishedRunBitmapPad = 47009;
inline constexpr uint32_t kReadingLibraryFailed = 47011;

}  // namespace earlier_msg
