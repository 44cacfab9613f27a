// libtornel.so: the exports of exports_main.cpp over libusb-1.0.
#include "usbif/library.h"

std::unique_ptr<tornel::Transport> tornel::MakeExportedTransport() { return MakeLibusbTransport(); }
