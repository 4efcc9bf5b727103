/*
 * Implements the event message container: a message id, a second header value, four entity values,
 * and the typed argument list inherited from ArgumentInfo. Copy construction goes through
 * assignment, which clears and then copies each part. Each streaming operator appends with a fixed
 * type tag chosen by its C++ type.
 */
#include "core/events/EvMessageContainer.h"

EvMessageContainer::EvMessageContainer() { Clear(); }

// The base starts default-constructed; the assignment then fills every part.
EvMessageContainer::EvMessageContainer(const EvMessageContainer& other) : ArgumentInfo() { *this = other; }

EvMessageContainer& EvMessageContainer::operator=(const EvMessageContainer& other) {
    // Clearing first would empty the source of a self-assignment.
    if (this == &other) return *this;
    Clear();
    m_messageId = other.m_messageId;
    m_secondHeaderValue = other.m_secondHeaderValue;
    ArgumentInfo::operator=(other);
    m_entities = other.m_entities;
    return *this;
}

EvMessageContainer::~EvMessageContainer() = default;

void EvMessageContainer::Clear() {
    ArgumentInfo::Clear();
    m_messageId = 0;
    m_secondHeaderValue = 0;
    m_entities.Clear();
}

void EvMessageContainer::SetMessageID(std::int32_t messageId, bool clearArguments) {
    m_messageId = messageId;
    // Without clearArguments, the old arguments stay, and new ones are appended after them.
    if (clearArguments) ArgumentInfo::Clear();
}

EvMessageContainer& EvMessageContainer::append(const void* value, int type) {
    // The address of a by-value parameter lives only for the call; this relies on AddArgument
    // copying the value.
    AddArgument(value, type);
    return *this;
}

EvMessageContainer& EvMessageContainer::operator<<(int value) { return append(&value, EV_ARG_INT); }
EvMessageContainer& EvMessageContainer::operator<<(unsigned int value) { return append(&value, EV_ARG_UINT); }
EvMessageContainer& EvMessageContainer::operator<<(long value) { return append(&value, EV_ARG_LONG); }
// The tag here is EV_ARG_ULONG, whereas streaming an unsigned long straight into EvEvent uses the
// 64-bit tag.
EvMessageContainer& EvMessageContainer::operator<<(unsigned long value) {
    return append(&value, EV_ARG_ULONG);
}
EvMessageContainer& EvMessageContainer::operator<<(long long value) {
    return append(&value, EV_ARG_LONGLONG);
}
EvMessageContainer& EvMessageContainer::operator<<(const char* text) { return append(text, EV_ARG_STRING); }
