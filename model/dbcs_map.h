#pragma once
// Mapping of double-byte texts between the panel's code layout (the two-byte layout of
// Shift_JIS) and the double-byte code page of a Korean or Chinese system. The build library, the restore
// library and the editor use it; it has no state.
#include <cstddef>
#include <cstdint>

enum class DbcsLanguage { None, Korean, SimplifiedChinese, TraditionalChinese };

// The converter a Windows-style language identifier selects: primary language 0x12 Korean;
// 0x04 with sublanguage 2 Simplified, sublanguage 1 Traditional Chinese; anything else none.
DbcsLanguage DbcsLanguageFromLangId(uint16_t langId);
// The language identifier that the configured code page stands for: 949 Korean 0x0412,
// 936 Simplified Chinese 0x0804, 950 Traditional Chinese 0x0404, 932 Japanese 0x0411,
// anything else English 0x0409.
uint16_t SystemDefaultLangId();
DbcsLanguage SystemDbcsLanguage();

// The six code converters; codes are 16-bit, first byte high.
uint16_t PanelToKorean(uint16_t code);
uint16_t PanelToSimplifiedChinese(uint16_t code);
uint16_t PanelToTraditionalChinese(uint16_t code);
uint16_t KoreanToPanel(uint16_t code);
uint16_t SimplifiedChineseToPanel(uint16_t code);
uint16_t TraditionalChineseToPanel(uint16_t code);

// Maps the first length bytes in place from the panel layout to the local code page: a byte
// above 0x80 starts a pair. A lead byte in the last place has no trail byte inside the text and
// is left as it is; nothing behind length is read or written.
void MapPanelToLocal(DbcsLanguage language, char* text, size_t length);
// Maps the first length bytes in place from the local code page (its own lead-byte test) to the
// panel layout, with the same rule for a lead byte in the last place.
void MapLocalToPanel(DbcsLanguage language, char* text, size_t length);

// The editor's entry: panel layout to the system's code page, by the system language.
void MapDoubleByteText(char* text, size_t length);

