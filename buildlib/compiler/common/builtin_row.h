#pragma once
// One row of a built-in function or command table: the instruction word, the result type, the
// accepted types of each argument and how the call is compiled. The tables are plain data so that
// both output families can hold theirs in the same shape.
#include <cstdint>
#include <span>

namespace kiltrum::compiler {

// Accepted-type sets of one argument.
enum ArgSet : uint8_t {
  kArgInt = 1,
  kArgReal = 2,
  kArgString = 4,
  kArgId = 8,
  kArgNum = kArgInt | kArgReal,
  kArgVar = 0x80,  // must be a variable or an array element, passed by address
};

enum class Handling : uint8_t {
  Generic,
  ByType,        // generic check, then a word chosen by the type of one argument
  Abs,           // by type; an integer result is converted to real
  Str,           // pushes 1 (real argument) or 0 first
  Val,           // pushes 1 first
  Val2,          // pushes 0 first
  InputList,     // INPUT: variables, pushed last to first, then the count
  FileInputList, // FINPUT, LINPUT: file number, then a variable list
  PrintList,     // PRINT: values with type tags, last to first, then the count
  FilePrintList, // FPRINT, FWRITE
  Mcpy,
  BRead,
  BWrite,
  Copy,          // needs connection option 1
  OpenCom,
  OpenParallel,
  LocalCheck,
  AddCyc,
  AddCyc2,
  AddCycId,
  MidString,     // MID$: by type, and the string-replacing assignment form
};

struct BuiltinRow {
  const char* name;
  uint16_t word;          // group * 256 + operation; 0 when only the handler compiles
  uint8_t result;         // 0 integer, 1 real, 2 string, 3 id, 4 none
  uint8_t argCount;
  uint8_t args[12];
  Handling handling = Handling::Generic;
  int8_t deviceAccess = -1;  // 1 reads PLC device arguments, 0 writes them, -1 refuses them
  uint8_t byArg = 0;         // 1-based argument whose type chooses the word
  uint16_t wordInt = 0, wordReal = 0, wordString = 0, wordId = 0;
};

// The first row whose name equals name without regard to case, or null.
const BuiltinRow* FindBuiltin(std::span<const BuiltinRow> table, const char* name);

}  // namespace kiltrum::compiler
