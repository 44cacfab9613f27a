#pragma once
// The desktop's request that the program end (SIGTERM, as a session manager sends when the user
// logs out), handed to the main loop: the signal handler only notes it, and a timer of the main
// loop passes it on, so the program answers it with its windows and files as on any other event.
// This header includes no toolkit header.
#include <functional>

namespace plat {

// `handle` runs on the user-interface thread within a quarter of a second of the signal, with
// whether a modal dialog or box is open then; while it returns false it runs again at the next
// look. Replaces an earlier watch; an empty function stops watching and gives the signal its
// default action back.
void WatchEndOfSession(std::function<bool(bool modalOpen)> handle);

}  // namespace plat
