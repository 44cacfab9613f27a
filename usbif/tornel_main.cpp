// The C exports of libtornel.so.
#include "usbif/tornel.h"
