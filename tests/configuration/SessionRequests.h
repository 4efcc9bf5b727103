// Requests of the console's policy session on the policy world: envelopes built from record lists, their
// replies read back as "status N: text", and the records that are awkward to write by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../policies/PolicyWorld.h"
#include "host/envelope/MessageInfo.h"

class SessionTest : public PolicyWorldTest {
  public:
    // An envelope of `user` (its open console session) holding the records of the list.
    static std::unique_ptr<MessageInfo> request(uint32_t user, const std::string& recordList);
    // The status replies sent on the envelope, in order: "status N: text".
    static std::vector<std::string> replies(const MessageInfo& info);
    // Switches the media-agent rule on, and gives the guest the right to manage both media agents.
    static void mediaAgentRuleOn();

  protected:
    SessionTest();
};

// The bytes as the hex form of a record-list value.
std::string hexOf(const std::vector<unsigned char>& bytes);
// Record-list lines of the records whose values are laid out in fields.
std::string policyRecord(uint32_t maxStreams, uint32_t policyId, const std::string& name);
std::string copyRecord(uint32_t copyId, uint32_t policyId, const std::string& name);
std::string itemRecord(uint32_t subclientId, bool log);
// The records a copy request needs before its trigger: copy 1 of policy 2, drive pool, spare group.
std::string copyRecords(uint32_t operation);
