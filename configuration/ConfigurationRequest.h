// What the configuration requests of the policy session (the storage policy request and the copy request)
// share: the request's frame object, the way an operation ends, the answer to an operation this server
// does not carry out, and the state of the storage policy request that its operations work on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "configuration/ConfigurationRecords.h"
#include "core/EvArchMgrXML.h"

class EvArchMgr;
class MessageInfo;

namespace configrequest {

// How an operation of a configuration request ends.
enum class StepEnd {
    kContinue,            // done or nothing to do: the walk goes on
    kStop,                // its own error reply is sent: the request ends with false at once
    kRollBackAndContinue  // the reply text is set: the frame rolls back and the walk goes on
};

// The status reply of a request: `status` with `text`, on the envelope's socket.
void reply(MessageInfo* info, int status, const std::string& text);

// Whether the envelope's console session is open; a closed one is logged (0x41000004) under `tag`, and
// the request is not answered.
bool consoleSessionOpen(MessageInfo* info, const char* tag);

// What every configuration request holds: the envelope, its handle and locale, the records read so far
// and the frame object, an EvArchMgrXML without a transaction of the host holding the requesting user,
// the logger, the alert (4001, condition 7, the user), the name lookups, the audit record and the
// request's one transaction.
struct RequestBase {
    RequestBase(EvArchMgr& mgr, MessageInfo* info);

    EvArchMgr& mgr;
    MessageInfo* info;
    long long handle;
    long long locale;
    EvArchMgrXML frame;
    configrecords::RecordValues records;
    std::uint32_t operation = 0;
};

// A plain-text password that is wiped when it is replaced or goes.
class SecretText {
  public:
    SecretText() = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { wipe(); }
    void take(std::string& plain);  // takes the text over and wipes the caller's copy
    const std::string& get() const { return m_text; }
    bool empty() const { return m_text.empty(); }

  private:
    void wipe();
    std::string m_text;
};

// One subclient item (record 9661) of a storage policy request.
struct SubclientItem {
    std::uint32_t subclientId = 0;
    bool log = false;  // the item names the subclient's log data
};

// The state of one storage policy request (routing value 8011), as its operations read it.
struct PolicyRequest : RequestBase {
    using RequestBase::RequestBase;

    // The policy record (4020): maximum streams, the policy id and its name.
    std::uint32_t maxStreams() const { return records.u32(4020, 0); }
    std::uint32_t policyId() const { return records.u32(4020, 8); }
    std::string policyName() const { return records.text(4020, 12); }
    std::uint32_t domainId() const { return records.u32(4106); }
    std::uint32_t targetPolicyId() const { return records.u32(4112); }

    // Media passwords (7143 new, 7144 old), deciphered as they are read; a record that could not be
    // deciphered is remembered, never taken as an empty password.
    bool newPasswordGiven = false, oldPasswordGiven = false;
    bool newPasswordUnreadable = false, oldPasswordUnreadable = false;
    std::string newStoredPassword;
    SecretText plainNewPassword, plainOldPassword;
    // The time-zone standard name of record 9421.
    std::string timeZoneName;
    std::vector<SubclientItem> items;

    bool status = true;                 // false once an operation left an error for the end of the walk
    std::string replyText;              // that error
    std::vector<std::string> warnings;  // texts of a success with a warning, replied with status 7
};

// The operations of the storage policy request.
StepEnd updatePolicySettings(PolicyRequest& request);
StepEnd reassociateSubclients(PolicyRequest& request);
StepEnd clonePolicy(PolicyRequest& request);

// A refused request: logs the reason, replies status 0 with it (after rolling back what the request's
// transaction holds), then sends the alert with condition 12 and catalogue text 0x41000018.
void refusePolicyRequest(PolicyRequest& request, long long policyId, const std::string& policyName,
                         const std::string& reason);

// A failed step of an operation that replies at once: logs `text` under `tag`, rolls back what the
// request's transaction holds, replies status 0 with it and ends with Stop.
StepEnd stopWith(PolicyRequest& request, const char* tag, const std::string& text);
// A failed step whose reply waits for the end of the walk.
StepEnd rollBackWith(PolicyRequest& request, const std::string& text);

}  // namespace configrequest
