// The loader's pauses over a real terminal device whose other end goes away: each wait ends at
// once with the port reported lost, instead of running out its time first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "loader/com_port.h"
#include "loader/tests/silent_view.h"
#include "platform/serial/line_file.h"
#include "platform/serial/pty_master.h"
#include "platform/serial/termios_port.h"

namespace ferrandy {
namespace {

class QuietView : public SilentView {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

TEST(LostPort, PausesAndWaitsForCtsEndWhenThePortGoesAway) {
  // Far longer than the test may take: a wait that runs out its time is the fault.
  constexpr uint32_t kLongMs = 30000;
  struct Case {
    const char* what;
    bool cts;  // the line the panel holds while the wait runs
    std::function<bool(ComPort&)> wait;
  } cases[] = {
      {"Sleep", true, [](ComPort& c) { return c.Sleep(kLongMs); }},
      {"WaitForCts on, polled", false, [](ComPort& c) { return c.WaitForCts(true, kLongMs, 100); }},
      {"WaitForCts off, without pause", true, [](ComPort& c) { return c.WaitForCts(false, kLongMs, 0); }},
  };
  std::filesystem::create_directories(QX_TEST_TMP);
  const std::string lines = std::string(QX_TEST_TMP) + "/lost-port-lines";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto panel = plat::LineFile::Open(lines, true);
    ASSERT_TRUE(panel);
    panel->Set(plat::Line::Cts, c.cts);
    std::string err;
    auto pty = plat::PtyMaster::Open(&err);
    if (!pty) GTEST_SKIP() << "no pseudo-terminal here: " << err;
    setenv(plat::kLineFileVariable, lines.c_str(), 1);
    QuietView view;
    LoaderSettings settings;
    ComPort com(view, plat::SystemTickClock(), settings);
    ASSERT_EQ(com.OpenComPort([&](int, std::string* e) { return plat::TermiosPort::Open(pty->SlavePath(), e); }), 1);
    unsetenv(plat::kLineFileVariable);

    // The other end closes while the wait runs.
    std::thread unplug([&pty] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      pty.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    const bool ended = c.wait(com);
    const auto took = std::chrono::steady_clock::now() - start;
    unplug.join();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(com.Lost());
    EXPECT_LT(took, std::chrono::milliseconds(kLongMs / 2));
    com.CloseComPort();
  }
}

}  // namespace
}  // namespace ferrandy
