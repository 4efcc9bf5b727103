#pragma once
// The host's event logger: a debug logger that also collects event arguments, formats catalogue messages
// with them and raises events.
//
// Arguments are added with addArgument (the system's operator<< in core/events/EvEventArguments.h) and are
// held little-endian. evPrintf, InfoEvent and MajorEvent each use the arguments added since the previous one
// of them and then drop them, so a handler that formats a message and also raises it adds them twice.
// Events are written to the service log as INFO or MAJOR lines whose tag is the message id in hex.

#include "host/log/ArgumentInfo.h"
#include "host/log/EvDebug.h"

class EvEvent : public EvDebug {
  public:
    EvEvent() = default;

    // A locale id, or a request handle whose top 16 bits are the locale id (see EvLocaleIdOf).
    void setLocaleId(long long handleOrLocale);
    long getLocaleId() const { return m_localeId; }

    // `value` points at the little-endian value (or is the text for tag 11); the value is copied at once.
    int addArgument(const void* value, int type);
    // Appends every argument of a list (host order, as a container holds them), in order.
    void AppendArguments(const ArgumentInfo* args);
    // The arguments collected so far, in host order.
    ArgumentInfo pendingArguments() const { return m_arguments.WithLittleEndianValues(); }

    // The catalogue text of the id in the locale (a locale id or a request handle), filled with the
    // collected arguments, written into the buffer (see EvGetLocText.h); returns the buffer.
    char* evPrintf(unsigned long messageId, char* buffer, int size, long long locale);

    int InfoEvent(unsigned long messageId, long long value = 0, int flags = 0);
    int MajorEvent(unsigned long messageId, long long value = 0, int flags = 0);

  private:
    int raiseEvent(EvLogSeverity severity, unsigned long messageId);

    ArgumentInfo m_arguments;
    long m_localeId = 0;
};
