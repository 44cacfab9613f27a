// libtornel_sim.so: the USB interface library's exports, the same as libtornel.so's, over a
// local socket to the simulated panel (see sim_transport.h) instead of libusb.
#include "tools/simpanel/usb/sim_transport.h"

#define TORNEL_TRANSPORT simpanel::usb::MakeSocketTransport
#include "usbif/tornel_main.cpp"
