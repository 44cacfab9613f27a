// The C exports of libquelvo.so.
#include "panellink/quelvo.h"
