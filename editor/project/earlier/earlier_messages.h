#pragma once

#include "editor/res/message_ids.h"
// The texts that the earlier-generation restore and its dialogs both show (ids of the restore's
// string table).
#include <cstdint>

namespace earlier_msg {

inline constexpr uint32_t kSystemFileInvalid = msg::SystemFileInvalid;
inline constexpr uint32_t kRestorationFailed = msg::ErrorRestorationFailed;
inline constexpr uint32_t kErrorDetailsHead = msg::ErrorDetails;
inline constexpr uint32_t kErrorDetailsFoot = msg::Heading;
inline constexpr uint32_t kLibraryUpdatingFailed = msg::ErrorLibraryUpdatingFailed2;
inline constexpr uint32_t kFinished = msg::RestorationNormallyFinished;
inline constexpr uint32_t kFinishedRunBitmapPad = msg::RestorationNormallyFinished2;
inline constexpr uint32_t kReadingLibraryFailed = msg::ErrorReadingLibraryFileFailed;

}  // namespace earlier_msg
