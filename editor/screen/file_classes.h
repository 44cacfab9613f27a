#pragma once
// The binary and text file classes of the screen documents. They live with the common routines,
// which read and write through them as well.
#include "editor/common/file_classes.h"
