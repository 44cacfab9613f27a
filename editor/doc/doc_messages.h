#pragma once
// String-table ids of the messages the documents show.
#include <cstdint>

enum : uint32_t {
  kDocE000 = 16386,
  kDocE008 = 16394,
  kDocE008Explanation = 16940,
  kDocE206 = 16518,
  kDocE207 = 16519,
  kDocE207Explanation = 16914,
  kDocE208 = 16520,
  kDocE208Explanation = 16915,
  kDocE209 = 16521,
  kDocE209Explanation = 16916,
  kDocE210 = 16522,
  kDocE210Explanation = 16917,
  kDocE211 = 16523,
  kDocE211Explanation = 16918,
  kDocE212 = 16524,
  kDocE212Explanation = 16919,
  kDocE213 = 16525,
  kDocE213Explanation = 16920,
  kDocE214 = 16526,  // "E214: Creating or editing failed."
  kDocE214Explanation = 16921,
  kDocE240 = 16552,
  kDocE243 = 16555,
  kDocE243Explanation = 16961,
  kDocE244 = 16556,
  kDocE244Explanation = 16962,
  kDocW004 = 16709,
  kDocW004Explanation = 16939,
  kDocW007 = 16712,
  kDocW007Explanation = 16956,
  kDocW019 = 16724,
  kDocW019Explanation = 16981,
  kDocAskDrawingOutside = 20067,  // "A part of drawing is outside.\that ...\nContinue ?"
};
