#include "buildlib/plc/plc_drivers.h"

// Driver families, one source file each.
#include "buildlib/plc/family_0_12_17.h"
#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/family_25_27.h"
#include "buildlib/plc/family_26_32.h"
#include "buildlib/plc/family_2_31.h"
#include "buildlib/plc/family_36_37_39.h"
#include "buildlib/plc/family_38.h"
#include "buildlib/plc/family_40.h"
#include "buildlib/plc/family_49_54.h"
#include "buildlib/plc/family_44_45.h"
#include "buildlib/plc/family_46_47.h"
#include "buildlib/plc/family_53.h"
#include "buildlib/plc/family_56_57.h"
#include "buildlib/plc/family_58.h"
#include "buildlib/plc/family_60_61.h"

namespace kiltrum {

// Rows of types that share a routine name the routine of the lowest type of the family that
// owns it (3 and 11; the checks of 33/34/42, 5/24/53, 0/25, 1/48, 2/31, 9/29, 12/27, 15/28,
// 20/30, 26/32, 36/37, 44/45).
const PlcDriver kPlcDrivers[62] = {
    /* 0 */ {CreateType0, CheckType0},
    /* 1 */ {nullptr, nullptr},
    /* 2 */ {CreateType2, CheckType2},
    /* 3 */ {nullptr, nullptr},
    /* 4 */ {nullptr, nullptr},
    /* 5 */ {nullptr, nullptr},
    /* 6 */ {nullptr, nullptr},
    /* 7 */ {nullptr, nullptr},
    /* 8 */ {nullptr, nullptr},
    /* 9 */ {nullptr, nullptr},
    /* 10 */ {nullptr, nullptr},
    /* 11 */ {nullptr, nullptr},
    /* 12 */ {CreateType12, CheckType12},
    /* 13 */ {nullptr, nullptr},
    /* 14 */ {nullptr, nullptr},
    /* 15 */ {nullptr, nullptr},
    /* 16 */ {nullptr, nullptr},
    /* 17 */ {CreateType17, CheckType17},
    /* 18 */ {nullptr, nullptr},
    /* 19 */ {nullptr, nullptr},
    /* 20 */ {nullptr, nullptr},
    /* 21 */ {nullptr, nullptr},
    /* 22 */ {CreateType22, CheckType22},
    /* 23 */ {CreateType23, CheckType23},
    /* 24 */ {nullptr, nullptr},
    /* 25 */ {CreateType25, CheckType0},
    /* 26 */ {CreateType26, CheckType26},
    /* 27 */ {CreateType27, CheckType12},
    /* 28 */ {nullptr, nullptr},
    /* 29 */ {nullptr, nullptr},
    /* 30 */ {nullptr, nullptr},
    /* 31 */ {CreateType31, CheckType2},
    /* 32 */ {CreateType32, CheckType26},
    /* 33 */ {nullptr, nullptr},
    /* 34 */ {nullptr, nullptr},
    /* 35 */ {nullptr, nullptr},
    /* 36 */ {CreateType36, CheckType36},
    /* 37 */ {CreateType37, CheckType36},
    /* 38 */ {CreateType38, CheckType38},
    /* 39 */ {CreateType39, CheckType39},
    /* 40 */ {CreateType40, CheckType40},
    /* 41 */ {nullptr, nullptr},
    /* 42 */ {nullptr, nullptr},
    /* 43 */ {nullptr, nullptr},
    /* 44 */ {CreateType44, CheckType44},
    /* 45 */ {CreateType45, CheckType44},
    /* 46 */ {CreateType46, CheckType46},
    /* 47 */ {CreateType47, CheckType44},
    /* 48 */ {nullptr, nullptr},
    /* 49 */ {CreateType49, CheckType49},
    /* 50 */ {nullptr, nullptr},
    /* 51 */ {nullptr, nullptr},
    /* 52 */ {nullptr, nullptr},
    /* 53 */ {CreateType53, CheckType53},
    /* 54 */ {CreateType54, CheckType54},
    /* 55 */ {nullptr, nullptr},
    /* 56 */ {CreateType56, CheckType56},
    /* 57 */ {CreateType57, CheckType57},
    /* 58 */ {CreateType58, CheckType58},
    /* 59 */ {nullptr, nullptr},
    /* 60 */ {CreateType60, CheckType60},
    /* 61 */ {CreateType61, CheckType61},
};

}  // namespace kiltrum
