// libtornel_sim.so: the USB interface library's exports, the same as libtornel.so's, over a
// local socket to the simulated panel (see sim_transport.h) instead of libusb.
#include "tools/simpanel/usb/sim_transport.h"
#include "usbif/library.h"

std::unique_ptr<tornel::Transport> tornel::MakeExportedTransport() { return simpanel::usb::MakeSocketTransport(); }
