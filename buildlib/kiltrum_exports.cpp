// The C exports of libkiltrum.so: thin shims over the build session.
#include "buildlib/kiltrum.h"

extern "C" const char* KiltrumVersion(void) { return "kiltrum 0.1"; }
