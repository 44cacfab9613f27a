// The C exports of libdraxel.so.
#include "restore/draxel.h"
