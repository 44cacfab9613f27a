/*
 * Checks the device listing, the COM port settings and the texts for failed opens without needing
 * real serial hardware. The fixture gives each test its own empty folder, in which plain files
 * stand in for /dev, the kernel's tty class and the settings file. Two tests also go through
 * TermiosPort::Open, to see that the failure texts reach its caller. The last one forks a child,
 * because it may have to give up root's rights for good.
 */
#include "platform/serial/serial_devices.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/serial/termios_port.h"

namespace fs = std::filesystem;

namespace {

class SerialDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test and emptied first, so files left by an earlier
    // run cannot change a listing or supply a setting.
    dir = fs::path(QX_TEST_TMP) / ("devices_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Touch(const fs::path& p, const std::string& text = "") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

// A fake /dev: the kinds of serial devices among other devices, in mixed number order.
TEST_F(SerialDevices, ListsTheMachinesSerialDevicesInOrder) {
  fs::path dev = dir / "dev";
  // ttySX and ttyUSB have a known prefix but no number and must be left out. ttyS10 beside ttyS2
  // tells number order from text order, which would put ttyS10 first.
  for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty0", "tty", "ttyprintk",
                           "ttySX", "ttyUSB", "null", "sda"})
    Touch(dev / name);
  fs::create_directories(dev / "serial/by-id");
  // The targets are relative to serial/by-id, two levels below dev. Both adapters are therefore
  // expected twice, by stable name and by ttyUSB number.
  fs::create_symlink("../../ttyUSB1", dev / "serial/by-id/usb-Maker_Adapter_B-if00-port0");
  fs::create_symlink("../../ttyUSB0", dev / "serial/by-id/usb-Maker_Adapter_A-if00-port0");
  fs::create_directories(dev / "ttyS9");  // a folder is no device

  const std::string d = dev.string();
  std::vector<std::string> want = {d + "/serial/by-id/usb-Maker_Adapter_A-if00-port0",
                                   d + "/serial/by-id/usb-Maker_Adapter_B-if00-port0",
                                   d + "/ttyUSB0", d + "/ttyUSB1", d + "/ttyACM0", d + "/ttyS0", d + "/ttyS2",
                                   d + "/ttyS10"};
  EXPECT_EQ(plat::ListSerialDevices(d), want);

  // The kernel's tty class tells which ttyS have a UART behind them.
  fs::path sys = dir / "sys/class/tty";
  // ttyS10 gets no type file and is still expected below: only a reported type 0 removes a device.
  Touch(sys / "ttyS0/type", "4\n");
  Touch(sys / "ttyS2/type", "0\n");
  // Index 6 is ttyS2: two by-id names, two ttyUSB, one ttyACM and ttyS0 come before it.
  want.erase(want.begin() + 6);
  EXPECT_EQ(plat::ListSerialDevices(d, sys.string()), want);

  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(plat::ListSerialDevices((dir / "none").string()).empty());
}

TEST_F(SerialDevices, PortsStandForTheirSetDevice) {
  const std::string ini = (dir / "conf/ferrandy.ini").string();
  // Without a file: COMn is /dev/ttyS<n-1>.
  for (int n = 1; n <= plat::kSerialPortCount; ++n)
    EXPECT_EQ(plat::SerialPortDevice(n, ini), "/dev/ttyS" + std::to_string(n - 1));
  EXPECT_EQ(plat::SerialPortDevice(0, ini), "");

  // The conf folder does not exist yet, so the first store has to create it along with the file.
  ASSERT_TRUE(plat::SetSerialPortDevice(2, "/dev/serial/by-id/usb-Maker_Adapter_A-if00-port0", ini));
  ASSERT_TRUE(plat::SetSerialPortDevice(4, "/dev/ttyACM0", ini));
  // Port 1 was not stored, so it keeps its default although the file now has a [Serial] section.
  EXPECT_EQ(plat::SerialPortDevice(1, ini), "/dev/ttyS0");
  EXPECT_EQ(plat::SerialPortDevice(2, ini), "/dev/serial/by-id/usb-Maker_Adapter_A-if00-port0");
  EXPECT_EQ(plat::SerialPortDevice(4, ini), "/dev/ttyACM0");

  // Other settings in the file stay.
  std::ofstream(ini, std::ios::app) << "[Usb]\nPanelId=1a2b:0c3d\n";
  // COM2 is now replaced while another section follows [Serial]; that section has to survive the
  // rewrite.
  ASSERT_TRUE(plat::SetSerialPortDevice(2, "/dev/ttyUSB3", ini));
  EXPECT_NE(Read(ini).find("PanelId=1a2b:0c3d"), std::string::npos);
  EXPECT_EQ(plat::SerialPortDevice(2, ini), "/dev/ttyUSB3");

  const std::string before = Read(ini);
  struct Bad {
    int port;
    // Ports on both sides of 1-4, an empty and a relative path, and a path whose line break would
    // write a second COM2 line into the file. The file must stay the same byte for byte.
    const char* device;
  } bad[] = {{0, "/dev/ttyS0"}, {5, "/dev/ttyS0"}, {1, ""}, {1, "ttyUSB0"}, {1, "/dev/tty\nCOM2=/x"}};
  for (const Bad& b : bad) EXPECT_FALSE(plat::SetSerialPortDevice(b.port, b.device, ini)) << b.port << " " << b.device;
  EXPECT_EQ(Read(ini), before);
}

// One settings file whether the loader is installed or run from the build tree (as here).
TEST_F(SerialDevices, TheLoadersSettingsAreInTheProgramsOwnFolder) {
  const char* old = getenv("XDG_CONFIG_HOME");
  // Copied because the setenv below may invalidate the pointer from getenv. The pointer itself
  // still tells an unset variable from an empty one when restoring.
  std::string keep = old ? old : "";
  setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
  EXPECT_EQ(plat::SerialSettingsFile(), (dir / "cfg/qx/ferrandy.ini").string());
  if (old)
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SerialDevices, OpenFailuresNameTheDeviceAndTheRemedy) {
  std::string denied = plat::SerialOpenFailureText("/dev/ttyUSB0", EACCES);
  EXPECT_NE(denied.find("/dev/ttyUSB0"), std::string::npos) << denied;
  EXPECT_NE(denied.find("may not open"), std::string::npos) << denied;
  EXPECT_NE(denied.find("\"dialout\""), std::string::npos) << denied;
  EXPECT_NE(denied.find("log in again"), std::string::npos) << denied;

  std::string missing = plat::SerialOpenFailureText("/dev/ttyUSB7", ENOENT);
  EXPECT_NE(missing.find("/dev/ttyUSB7 does not exist"), std::string::npos) << missing;
  // Joining a group does not help with a device that is not there, so the text must not suggest
  // it.
  EXPECT_EQ(missing.find("dialout"), std::string::npos);

  // Through the real open.
  std::string error;
  EXPECT_FALSE(plat::TermiosPort::Open((dir / "ttyUSB9").string(), &error));
  EXPECT_NE(error.find((dir / "ttyUSB9").string() + " does not exist"), std::string::npos) << error;
}

// A user without the right to the device: root may open every file, so as root (CI) the open runs
// in a child process that has become the user nobody first.
TEST_F(SerialDevices, DeniedOpenSaysHowToGetAccess) {
  fs::path locked = dir / "ttyLocked";
  Touch(locked);
  // Mode 0 denies even the file's owner, so an ordinary user needs no change of identity.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    std::string error;
    const uid_t nobody = 65534;
    // Groups go first and the user id last: once the process is no longer root it may not change
    // its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                           setresuid(nobody, nobody, nobody) != 0)) {
      // Problems in the child travel through the same pipe as the expected text, so the parent's
      // failed checks print them.
      error = "could not become the user nobody: " + std::string(strerror(errno));
    } else if (plat::TermiosPort::Open(locked.string(), &error)) {
      error = "the open succeeded";
    }
    ssize_t ignored = write(out[1], error.data(), error.size());
    (void)ignored;
    // Leaves without running the test framework's exit handlers, which belong to the parent.
    _exit(0);
  }
  // While the parent held its own write end, the read loop below would never see the end of the
  // pipe.
  close(out[1]);
  std::string error;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) error.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  // Reaped only after the pipe is read to its end, so the child cannot be stuck writing while the
  // parent waits.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(error.find("may not open"), std::string::npos) << error;
  EXPECT_NE(error.find("log in again"), std::string::npos) << error;
}

}  // namespace
