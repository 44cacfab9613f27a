#pragma once
// The kinds of document an editing window shows, and the predicates the commands test them by.
#include <cstdint>

enum DocumentKind : uint32_t {
  kDocScreen = 1,
  kDocLibraryPart = 2,
  kDocLibraryTexture = 3,
  kDocProgram = 4,
};

inline bool IsProgramDocKind(uint16_t k) { return k == kDocProgram; }
inline bool IsLibraryDocKind(uint16_t k) { return k == kDocLibraryPart || k == kDocLibraryTexture; }
inline bool IsGraphicDocKind(uint16_t k) { return k >= kDocScreen && k <= kDocLibraryTexture; }
inline bool IsLibraryPartDocKind(uint16_t k) { return k == kDocLibraryPart; }
inline bool IsScreenDocKind(uint16_t k) { return k == kDocScreen; }
inline bool IsProgramOwnerDocKind(uint16_t k) { return k == kDocScreen || k == kDocLibraryPart; }
inline bool IsOperationParamDocKind(uint16_t k) { return k == kDocScreen || k == kDocLibraryPart; }
