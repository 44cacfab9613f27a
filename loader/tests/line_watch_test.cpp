// The control-line watch over a real terminal device: a pseudo-terminal with its line file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "loader/com_port.h"
#include "loader/tests/silent_view.h"
#include "platform/serial/line_file.h"
#include "platform/serial/pty_master.h"
#include "platform/serial/termios_port.h"

namespace ferrandy {
namespace {

// Keeps the check boxes only; written by the watch thread, read by the test.
class CheckView : public SilentView {
 public:
  void SetCheck(int id, bool on) override {
    std::lock_guard<std::mutex> lock(m_);
    checks_[id] = on;
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  bool Check(int id) {
    std::lock_guard<std::mutex> lock(m_);
    // Indexing adds a missing id as false, so even this read changes the map and needs the lock. A
    // box that was never set looks the same as one set to off.
    return checks_[id];
  }

 private:
  std::mutex m_;
  std::map<int, bool> checks_;
};

TEST(LineWatch, MirrorsCtsAndDsrUntilThePortCloses) {
  std::filesystem::create_directories(QX_TEST_TMP);
  const std::string path = std::string(QX_TEST_TMP) + "/watch-lines";
  // The test plays the panel through this file: it sets CTS and DSR and reads back RTS and DTR.
  auto panel = plat::LineFile::Open(path, true);
  ASSERT_TRUE(panel);
  std::string err;
  auto pty = plat::PtyMaster::Open(&err);
  if (!pty) GTEST_SKIP() << "no pseudo-terminal here: " << err;
  // TermiosPort::Open gets only the device path, so the line file's path reaches it through the
  // environment. The variable must be set before the port opens and is removed right after.
  setenv(plat::kLineFileVariable, path.c_str(), 1);

  // Declared before com, so it is destroyed after it and outlives the thread that writes to it.
  CheckView view;
  LoaderSettings settings;
  ComPort com(view, plat::SystemTickClock(), settings);
  ASSERT_EQ(com.OpenComPort([&](int, std::string* e) { return plat::TermiosPort::Open(pty->SlavePath(), e); }), 1);
  unsetenv(plat::kLineFileVariable);
  EXPECT_TRUE(panel->Get(plat::Line::Rts));  // raised while no panel kind is known
  ASSERT_TRUE(com.StartWatchThread());

  auto waitFor = [&](int id, bool on) {
    // Real time passes here, as the watch is a real thread: 500 tries of 10 ms give it about 5
    // seconds.
    for (int i = 0; i < 500; ++i) {
      if (view.Check(id) == on) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  panel->Set(plat::Line::Cts, true);
  EXPECT_TRUE(waitFor(kCtsCheck, true));
  panel->Set(plat::Line::Dsr, true);
  EXPECT_TRUE(waitFor(kDsrCheck, true));
  panel->Set(plat::Line::Cts, false);
  // Waiting for off means something only because the box was seen on before.
  EXPECT_TRUE(waitFor(kCtsCheck, false));

  com.CloseComPort();  // ends the watch thread
  EXPECT_FALSE(com.IsOpen());
  // RTS was up after opening, so closing the port is what lowered it.
  EXPECT_FALSE(panel->Get(plat::Line::Rts));
  EXPECT_FALSE(panel->Get(plat::Line::Dtr));
}

}  // namespace
}  // namespace ferrandy
