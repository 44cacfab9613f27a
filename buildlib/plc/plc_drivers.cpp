#include "buildlib/plc/plc_drivers.h"

// Driver families, one source file each.
#include "buildlib/plc/family_0_12_17.h"
#include "buildlib/plc/family_10_52.h"
#include "buildlib/plc/family_14.h"
#include "buildlib/plc/family_16.h"
#include "buildlib/plc/family_18.h"
#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/family_25_27.h"
#include "buildlib/plc/family_26_32.h"
#include "buildlib/plc/family_2_31.h"
#include "buildlib/plc/family_33_34_42.h"
#include "buildlib/plc/family_36_37_39.h"
#include "buildlib/plc/family_3_11.h"
#include "buildlib/plc/family_38.h"
#include "buildlib/plc/family_40.h"
#include "buildlib/plc/family_49_54.h"
#include "buildlib/plc/family_41.h"
#include "buildlib/plc/family_44_45.h"
#include "buildlib/plc/family_46_47.h"
#include "buildlib/plc/family_53.h"
#include "buildlib/plc/family_56_57.h"
#include "buildlib/plc/family_58.h"
#include "buildlib/plc/family_5_24.h"
#include "buildlib/plc/family_9_15.h"
#include "buildlib/plc/family_1_48.h"
#include "buildlib/plc/family_43.h"
#include "buildlib/plc/family_59.h"
#include "buildlib/plc/family_35.h"
#include "buildlib/plc/family_20_30.h"
#include "buildlib/plc/family_51.h"
#include "buildlib/plc/family_7.h"
#include "buildlib/plc/family_55.h"
#include "buildlib/plc/family_21.h"
#include "buildlib/plc/family_50.h"
#include "buildlib/plc/family_4.h"
#include "buildlib/plc/family_19.h"
#include "buildlib/plc/family_8_13.h"
#include "buildlib/plc/family_6.h"
#include "buildlib/plc/family_60_61.h"

namespace kiltrum {

// Rows of types that share a routine name the routine of the lowest type of the family that
// owns it (3 and 11; the checks of 33/34/42, 5/24/53, 0/25, 1/48, 2/31, 9/29, 12/27, 15/28,
// 20/30, 26/32, 36/37, 44/45).
const PlcDriver kPlcDrivers[62] = {
    /* 0 */ {CreateType0, CheckType0},
    /* 1 */ {CreateType1, CheckType1},
    /* 2 */ {CreateType2, CheckType2},
    /* 3 */ {CreateType3, CheckType3},
    /* 4 */ {CreateType4, CheckType4},
    /* 5 */ {CreateType5, CheckType53},
    /* 6 */ {CreateType6, CheckType6},
    /* 7 */ {CreateType7, CheckType7},
    /* 8 */ {CreateType8, CheckType8},
    /* 9 */ {CreateType9, CheckType9},
    /* 10 */ {CreateType10, CheckType10},
    /* 11 */ {CreateType3, CheckType3},
    /* 12 */ {CreateType12, CheckType12},
    /* 13 */ {CreateType13, CheckType13},
    /* 14 */ {CreateType14, CheckType14},
    /* 15 */ {CreateType15, CheckType15},
    /* 16 */ {CreateType16, CheckType16},
    /* 17 */ {CreateType17, CheckType17},
    /* 18 */ {CreateType18, CheckType18},
    /* 19 */ {CreateType19, CheckType19},
    /* 20 */ {CreateType20, CheckType20},
    /* 21 */ {CreateType21, CheckType21},
    /* 22 */ {CreateType22, CheckType22},
    /* 23 */ {CreateType23, CheckType23},
    /* 24 */ {CreateType24, CheckType53},
    /* 25 */ {CreateType25, CheckType0},
    /* 26 */ {CreateType26, CheckType26},
    /* 27 */ {CreateType27, CheckType12},
    /* 28 */ {CreateType28, CheckType15},
    /* 29 */ {CreateType29, CheckType9},
    /* 30 */ {CreateType30, CheckType20},
    /* 31 */ {CreateType31, CheckType2},
    /* 32 */ {CreateType32, CheckType26},
    /* 33 */ {CreateType33, CheckType33},
    /* 34 */ {CreateType34, CheckType33},
    /* 35 */ {CreateType35, CheckType35},
    /* 36 */ {CreateType36, CheckType36},
    /* 37 */ {CreateType37, CheckType36},
    /* 38 */ {CreateType38, CheckType38},
    /* 39 */ {CreateType39, CheckType39},
    /* 40 */ {CreateType40, CheckType40},
    /* 41 */ {CreateType41, CheckType41},
    /* 42 */ {CreateType42, CheckType33},
    /* 43 */ {CreateType43, CheckType43},
    /* 44 */ {CreateType44, CheckType44},
    /* 45 */ {CreateType45, CheckType44},
    /* 46 */ {CreateType46, CheckType46},
    /* 47 */ {CreateType47, CheckType44},
    /* 48 */ {CreateType48, CheckType1},
    /* 49 */ {CreateType49, CheckType49},
    /* 50 */ {CreateType50, CheckType50},
    /* 51 */ {CreateType51, CheckType51},
    /* 52 */ {CreateType52, CheckType52},
    /* 53 */ {CreateType53, CheckType53},
    /* 54 */ {CreateType54, CheckType54},
    /* 55 */ {CreateType55, CheckType55},
    /* 56 */ {CreateType56, CheckType56},
    /* 57 */ {CreateType57, CheckType57},
    /* 58 */ {CreateType58, CheckType58},
    /* 59 */ {CreateType59, CheckType59},
    /* 60 */ {CreateType60, CheckType60},
    /* 61 */ {CreateType61, CheckType61},
};

}  // namespace kiltrum
