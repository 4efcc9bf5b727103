#pragma once
// The host's message catalogue lookup.
//
//   char text[1024];
//   EvGetLocText(0x41000008, text, sizeof text, 0, code, errorText.c_str());
//
// writes the text of the message id in the locale, with its placeholders filled from the arguments, into
// the buffer and returns the buffer. Arguments are int, unsigned, long, unsigned long, long long,
// unsigned long long, texts (const char*, null as an empty text) and std::string; they are passed typed, so
// a catalogue text can never read a value that was not given (EvMessageFormat.h). The text is cut to
// size - 1 bytes at a character boundary and always terminated. An id the catalogue lacks renders as its
// hex id followed by the arguments ("0x2300068e [Policy1]"), never as an empty text.
//
// The catalogue file is the one ARCHMGR_CATALOGUE names, else EventMessages.cat beside the platform library
// (where the build puts it), else the installed one (share/archmgr/EventMessages.cat under the install
// prefix, found from the library's own folder), so a moved build or an installed program needs no source
// tree. It is read on first use and again whenever the variable names another file. The locale is a locale id, or a request handle
// whose top 16 bits are the locale id; a missing text in the locale falls back to locale 0.

#include <filesystem>
#include <string>
#include <string_view>

#include "host/log/ArgumentInfo.h"

std::filesystem::path EvCataloguePath();

// The locale id of a locale id or of a request handle; -1 (no locale set) gives 0.
long EvLocaleIdOf(long long handleOrLocale);

char* EvGetLocTextList(unsigned long messageId, char* buffer, int size, long long locale,
                       const ArgumentInfo* args);

// Copies a text into a buffer of `size` bytes, cut at a UTF-8 character boundary and terminated; returns
// the buffer (or an empty text when there is no room at all).
char* EvCopyText(char* buffer, int size, std::string_view text);

inline void EvAddArgument(ArgumentInfo& list, int value) { list.AddArgument(&value, EV_ARG_INT); }
inline void EvAddArgument(ArgumentInfo& list, unsigned int value) { list.AddArgument(&value, EV_ARG_UINT); }
inline void EvAddArgument(ArgumentInfo& list, long value) { list.AddArgument(&value, EV_ARG_LONG); }
inline void EvAddArgument(ArgumentInfo& list, unsigned long value) { list.AddArgument(&value, EV_ARG_ULONG); }
inline void EvAddArgument(ArgumentInfo& list, long long value) { list.AddArgument(&value, EV_ARG_LONGLONG); }
inline void EvAddArgument(ArgumentInfo& list, unsigned long long value) {
    list.AddArgument(&value, EV_ARG_ULONGLONG);
}
inline void EvAddArgument(ArgumentInfo& list, const char* text) { list.AddArgument(text, EV_ARG_STRING); }
inline void EvAddArgument(ArgumentInfo& list, const std::string& text) {
    list.AddArgument(text.c_str(), EV_ARG_STRING);
}
inline void EvAddArgument(ArgumentInfo& list, std::string_view text) {
    EvAddArgument(list, std::string(text));
}

template <typename... Args>
char* EvGetLocText(unsigned long messageId, char* buffer, int size, long long locale, const Args&... args) {
    ArgumentInfo list;
    (EvAddArgument(list, args), ...);
    return EvGetLocTextList(messageId, buffer, size, locale, &list);
}
