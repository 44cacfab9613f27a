#pragma once
// The kinds of document an editing window shows, and the predicates the commands test them by.
#include <cstdint>

enum DocumentKind : uint32_t {
  kDocScreen = 1,
  kDocLibraryPart = 2,
  kDocLibraryTexture = 3,
  kDocProgram = 4,
};

inline bool IsProgramDocKind(uint16_t k) { return k == 4; }
inline bool IsLibraryDocKind(uint16_t k) { return k == 2 || k == 3; }
inline bool IsGraphicDocKind(uint16_t k) { return k >= 1 && k <= 3; }
inline bool IsLibraryPartDocKind(uint16_t k) { return k == 2; }
inline bool IsScreenDocKind(uint16_t k) { return k == 1; }
inline bool IsProgramOwnerDocKind(uint16_t k) { return k == 1 || k == 2; }
inline bool IsOperationParamDocKind(uint16_t k) { return k == 1 || k == 2; }
