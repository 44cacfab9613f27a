// The device-free parts of the libusb transport: the result mapping that decides the reasons of
// the overlapped transfers, and the choice of the pipes from a configuration built here.
#include "usbif/libusb_parts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace tornel {
namespace {

constexpr uint8_t kBulk = LIBUSB_TRANSFER_TYPE_BULK;
constexpr uint8_t kInterrupt = LIBUSB_TRANSFER_TYPE_INTERRUPT;

libusb_endpoint_descriptor Ep(uint8_t address, uint8_t attributes) {
  libusb_endpoint_descriptor e{};
  e.bEndpointAddress = address;
  e.bmAttributes = attributes;
  return e;
}

// A configuration of interfaces, each a list of settings, each a list of endpoints.
class Config {
 public:
  explicit Config(std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> interfaces)
      : endpoints_(std::move(interfaces)) {
    for (auto& settings : endpoints_) {
      settings_.emplace_back();
      for (auto& eps : settings) {
        libusb_interface_descriptor d{};
        d.bInterfaceNumber = static_cast<uint8_t>(settings_.size() + 1);  // numbered from 2
        d.bNumEndpoints = static_cast<uint8_t>(eps.size());
        d.endpoint = eps.data();
        settings_.back().push_back(d);
      }
    }
    for (auto& s : settings_) {
      libusb_interface i{};
      i.altsetting = s.data();
      i.num_altsetting = static_cast<int>(s.size());
      interfaces_.push_back(i);
    }
    config_.bNumInterfaces = static_cast<uint8_t>(interfaces_.size());
    config_.interface = interfaces_.data();
  }
  // The descriptors point into the vectors: a copy would point into the original.
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  const libusb_config_descriptor& get() const { return config_; }

 private:
  std::vector<std::vector<std::vector<libusb_endpoint_descriptor>>> endpoints_;
  std::vector<std::vector<libusb_interface_descriptor>> settings_;
  std::vector<libusb_interface> interfaces_;
  libusb_config_descriptor config_{};
};

TEST(LibusbParts, PipesAreTheFirstBulkPairOfAnInterface) {
  struct Case {
    const char* name;
    Config config;
    bool found;
    Pipes pipes;
  } cases[] = {
      {"an interrupt endpoint is no pipe; the first of two bulk IN is taken",
       Config({{{Ep(0x81, kInterrupt), Ep(0x01, kBulk)}},
               {{Ep(0x02, kBulk), Ep(0x83, kBulk), Ep(0x84, kBulk), Ep(0x05, kBulk)}}}),
       true, {3, 0x83, 0x02}},
      {"the first interface with both wins", Config({{{Ep(0x81, kBulk), Ep(0x01, kBulk)}},
                                                     {{Ep(0x82, kBulk), Ep(0x02, kBulk)}}}),
       true, {2, 0x81, 0x01}},
      {"only a bulk IN", Config({{{Ep(0x81, kBulk), Ep(0x82, kBulk)}}}), false, {}},
      {"an interface without settings", Config({{}, {{Ep(0x81, kBulk), Ep(0x01, kBulk)}}}),
       true, {3, 0x81, 0x01}},
      // Only the first setting of an interface counts: the transport claims it as it is.
      {"pipes only in a second setting", Config({{{Ep(0x81, kBulk)}, {Ep(0x81, kBulk), Ep(0x01, kBulk)}}}),
       false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pipes p;
    ASSERT_EQ(FindPipes(c.config.get(), p), c.found);
    if (!c.found) continue;
    EXPECT_EQ(p.interface, c.pipes.interface);
    EXPECT_EQ(p.in, c.pipes.in);
    EXPECT_EQ(p.out, c.pipes.out);
  }
}

TEST(LibusbParts, ResultsBecomeErrnoValues) {
  // A cancelled transfer must end as ECANCELED: the overlapped read reports it as a completion
  // error, the reason its callers look for.
  const std::pair<libusb_transfer_status, int> statuses[] = {
      {LIBUSB_TRANSFER_COMPLETED, 0},         {LIBUSB_TRANSFER_CANCELLED, ECANCELED},
      {LIBUSB_TRANSFER_TIMED_OUT, ETIMEDOUT}, {LIBUSB_TRANSFER_STALL, EPIPE},
      {LIBUSB_TRANSFER_NO_DEVICE, ENODEV},    {LIBUSB_TRANSFER_OVERFLOW, EOVERFLOW},
      {LIBUSB_TRANSFER_ERROR, EIO},
  };
  for (auto [status, e] : statuses) EXPECT_EQ(ErrnoOfStatus(status), e) << status;

  const std::pair<int, int> calls[] = {
      {LIBUSB_SUCCESS, 0},           {LIBUSB_ERROR_TIMEOUT, ETIMEDOUT},
      {LIBUSB_ERROR_PIPE, EPIPE},    {LIBUSB_ERROR_NO_DEVICE, ENODEV},
      {LIBUSB_ERROR_BUSY, EBUSY},    {LIBUSB_ERROR_ACCESS, EACCES},
      {LIBUSB_ERROR_NOT_FOUND, ENOENT}, {LIBUSB_ERROR_OTHER, EIO},
  };
  for (auto [rc, e] : calls) EXPECT_EQ(ErrnoOf(rc), e) << rc;
}

}  // namespace
}  // namespace tornel
