#pragma once

#include <string>

// Wide texts (one wchar_t, 32 bits here, per character) to and from UTF-8, strictly. Characters above
// U+FFFF travel as surrogate pairs inside, and come out as one wide character; a wide text that holds
// a surrogate pair already is taken as that one character.

constexpr int kUnicodeBufferFailed = -11111;
constexpr int kUnicodeConversionFailed = -33333;

// 0, kUnicodeBufferFailed or kUnicodeConversionFailed; on a failure the output is left unchanged.
int unicodeToUtf8(const std::wstring& wide, std::string& utf8);

// Stops at the first NUL of the text. Results as unicodeToUtf8.
int utf8ToUnicode(const std::string& utf8, std::wstring& wide);
