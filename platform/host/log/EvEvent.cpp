/*
 * Adds events to EvDebug. Arguments are stored little-endian and turned back to host order when a
 * message is formatted. Each evPrintf clears them, and raiseEvent calls evPrintf for both
 * InfoEvent and MajorEvent.
 */
#include "host/log/EvEvent.h"

#include <cstdio>

#include "host/log/EvGetLocText.h"

void EvEvent::setLocaleId(long long handleOrLocale) { m_localeId = EvLocaleIdOf(handleOrLocale); }

int EvEvent::addArgument(const void* value, int type) { return m_arguments.AddArgument(value, type); }

void EvEvent::AppendArguments(const ArgumentInfo* args) {
    // The same self-inverse conversion turns the host-order list into the stored form.
    if (args != nullptr) m_arguments.Append(args->WithLittleEndianValues());
}

char* EvEvent::evPrintf(unsigned long messageId, char* buffer, int size, long long locale) {
    const ArgumentInfo args = pendingArguments();
    m_arguments.Clear();
    return EvGetLocTextList(messageId, buffer, size, locale, &args);
}

int EvEvent::raiseEvent(EvLogSeverity severity, unsigned long messageId) {
    char text[1024];
    evPrintf(messageId, text, sizeof text, m_localeId);
    char tag[24];
    // The tag is the id in hex, such as "0x41000008"; 24 bytes hold even a 16-digit id.
    std::snprintf(tag, sizeof tag, "0x%08lx", messageId);
    writeText(severity, 0, messageId, tag, text);
    return 0;
}

int EvEvent::InfoEvent(unsigned long messageId, long long, int) {
    return raiseEvent(EvLogSeverity::InfoEvent, messageId);
}

int EvEvent::MajorEvent(unsigned long messageId, long long, int) {
    return raiseEvent(EvLogSeverity::MajorEvent, messageId);
}
