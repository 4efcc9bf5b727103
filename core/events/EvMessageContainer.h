#pragma once
// An event message: a catalogue message id and its typed arguments in placeholder order. Used as an audit
// parameter, as a reason that a platform call fills for its caller, and as arguments for the logger.
//
//   EvMessageContainer message;
//   message.SetMessageID(0x55000003, true);
//   message << policyName << copyName << copyId;
//
// Arguments are copied when appended (texts too). Type tags: int 5, unsigned int 6, long 7, unsigned long 8,
// long long 9, text 11.

#include <cstdint>

#include "core/events/EvMessageEntities.h"
#include "host/log/ArgumentInfo.h"

class EvMessageContainer : public ArgumentInfo {
  public:
    EvMessageContainer();
    EvMessageContainer(const EvMessageContainer& other);
    EvMessageContainer& operator=(const EvMessageContainer& other);
    ~EvMessageContainer();

    // Back to the constructed state: no arguments, id 0, second header value 0, entities 0.
    void Clear();

    std::int32_t GetMessageID() const { return m_messageId; }
    // Sets the id; with clearArguments also empties the argument list. The rest is left as it is.
    void SetMessageID(std::int32_t messageId, bool clearArguments);
    const ArgumentInfo* GetArguments() const { return this; }

    EvMessageContainer& operator<<(int value);
    EvMessageContainer& operator<<(unsigned int value);
    EvMessageContainer& operator<<(long value);
    EvMessageContainer& operator<<(unsigned long value);
    EvMessageContainer& operator<<(long long value);
    EvMessageContainer& operator<<(const char* text);

    std::int32_t GetSecondHeaderValue() const { return m_secondHeaderValue; }
    void SetSecondHeaderValue(std::int32_t value) { m_secondHeaderValue = value; }
    const EvMessageEntities& GetEntities() const { return m_entities; }
    EvMessageEntities& GetEntities() { return m_entities; }

  private:
    EvMessageContainer& append(const void* value, int type);

    std::int32_t m_messageId = 0;
    std::int32_t m_secondHeaderValue = 0;
    EvMessageEntities m_entities;
};
