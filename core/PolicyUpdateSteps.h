// Steps of a storage policy update that both update paths (the XML request and the binary policy request)
// take: the error of an update the storage-policy manager refused, the lines of the change alert and the
// names of the time-zone types.
#pragma once

#include <string>

class EvAlertEx;

class EvArchMgrXML;

// Sets the handler's error from the manager's return code of updateArchGroup and its explanation: 2, 4,
// 5 and 228 name the explanation; any other code names the policy (its catalogue text 0x4100000e is
// logged under `tag` first).
void setPolicyUpdateError(EvArchMgrXML& handler, int code, const std::string& explanation,
                          const std::string& policyName, const char* tag);

// Whether another storage policy than `policyId` has the name (in any case), refused as 0x2300021f (the
// name). A lookup that cannot tell counts as none: the manager looks again before it writes.
bool policyNameTaken(const std::string& name, int policyId);
constexpr unsigned long kPolicyNameTaken = 0x2300021f;

// Why a new media password was not saved. Each has its own text; the XML answer's code is 0x23000125 for
// every one of them.
enum class MediaPasswordRefusal {
    kOldIncorrect,
    kNotCompared,
    kNewNotDeciphered,
    kOldNotDeciphered,
    kNewNotEnciphered
};
unsigned long mediaPasswordText(MediaPasswordRefusal refusal);
void setMediaPasswordError(EvArchMgrXML& handler, MediaPasswordRefusal refusal);

// A flag bit of a policy that an update audits when it changes: the parameter when the new word has it
// and when it has not; `inAlert`: the parameter's text is also a line of the alert.
struct AuditedFlag {
    unsigned long long bit;
    int setId;
    int clearedId;
    bool inAlert;
};

// Appends a line to the alert's comment: one change a line.
void appendAlertLine(EvAlertEx& alert, const std::string& text);

// The name of a policy's time-zone type (0, 1, 2); null for any other.
const char* timeZoneTypeName(unsigned long long type);
