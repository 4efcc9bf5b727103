// The precedence request of the policy session (routing value 8042): the policy, its domain and the pairs
// of {copy, new precedence}; each trigger record hands the pairs read since the one before to the worker
// the XML request shares. Errors are replied with a status, a pair naming a copy of another policy with an
// error item that carries the XML request's refusal code; a change sends the alert listing the new order.
#include <cstdint>
#include <cstdio>
#include <string>

#include "configuration/ConfigurationRecords.h"
#include "configuration/ConfigurationRequest.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/support/ChangeAlert.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvDebug.h"
#include "host/security/EvBrowserSession.h"
#include "host/services/MessageNames.h"
#include "operations/CopyPrecedence.h"

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopyPrecedence";
constexpr std::uint32_t kPolicyRecord = 2231;
constexpr std::uint32_t kDomainRecord = 4106;
constexpr std::uint32_t kRoutingRecord = 8010;
constexpr std::uint32_t kPairRecord = 8031;
constexpr std::uint32_t kTriggerRecord = 2052;

constexpr const char* kTooManyPairs =
    "The request holds more than 257 copy precedence pairs before one change: the pairs from the 258th on "
    "were not applied.";
constexpr int kReplyId = 1024;

// A pair that a trigger hands over with a copy of another policy than the one named at that trigger: the
// copy and that policy, with the reason. Read before any pair is applied, so that the refusal, as the XML
// request's, leaves everything as it was. Pairs past the list's bound are never applied, nor looked at.
bool pairNamesForeignCopy(MessageInfo* info, long long& copyId, long long& policyId, std::string& reason) {
    std::uint32_t policy = 0;
    operations::PrecedencePairs pending;
    bool found = false, bounded = false;
    configrecords::walkRecords(info, [&](std::uint32_t id, const std::string& value) {
        if (found || bounded) return;
        if (id == kPolicyRecord) policy = configrecords::RecordValues::u32Of(value, 0);
        if (id == kPairRecord)
            bounded = !pending.add(configrecords::RecordValues::u32Of(value, 0),
                                   configrecords::RecordValues::u32Of(value, 4));
        if (id != kTriggerRecord) return;
        for (const operations::PrecedencePair& pair : pending.items()) {
            if (pair.copyId == 0 || policy == 0 ||
                !requestframe::copyOfAnotherPolicy(static_cast<long long>(pair.copyId), policy, reason))
                continue;
            copyId = static_cast<long long>(pair.copyId);
            policyId = policy;
            found = true;
            return;
        }
        pending.clear();
    });
    return found;
}

}  // namespace

bool EvArchMgr::setArchiveGroupCopyPrecedence(void* /*session*/, MessageInfo* info) {
    return guardedEntry(kTag, false, [&] {
        if (!info) return false;
        EvDebug log;
        if (!EvBrowserSession().isBrowserSessionValid(info->browserSessionId)) {
            log.Error(kTag, "Browser session id [%u] has been closed.",
                      static_cast<unsigned>(info->browserSessionId));
            return false;
        }
        const long long locale = static_cast<long long>(
            EvReturnData::returnLocaleId(static_cast<long long>(info->requestHandle())));
        const unsigned long long userId = info->userId;
        EvAlertEx alert;
        startChangeAlert(alert, static_cast<std::int64_t>(userId));
        // The rights are tested on the policy named: a copy of another must not ride on them.
        long long foreignCopy = 0, namedPolicy = 0;
        std::string reason;
        if (pairNamesForeignCopy(info, foreignCopy, namedPolicy, reason)) {
            log.Error(kTag, "%s", reason.c_str());
            begin(kReplyId, static_cast<long long>(info->requestHandle()), &info->socket, true);
            addError(static_cast<unsigned long>(requestframe::kPermissionDenied), reason.c_str());
            end(0);
            if (requestframe::sendForeignCopyAlert(alert, namedPolicy, foreignCopy, reason) != 0)
                log.Error(kTag, "The refusal alert could not be sent.");
            return false;
        }

        configrecords::RecordValues records;
        operations::PrecedencePairs pairs;
        bool status = true;
        std::string pendingError;
        bool ended = false;
        bool endResult = false;
        // A failure that ends the request: replied at once, nothing after it is read.
        const auto endWith = [&](const std::string& text) {
            configrequest::reply(info, 0, text);
            ended = true;
            endResult = false;
        };

        configrecords::walkRecords(info, [&](std::uint32_t id, const std::string& value) {
            if (ended) return;
            switch (id) {
                case kPolicyRecord:
                    records.keep(id, value);
                    // The alert names the policy as it is stored, not as the record names it.
                    alert.setStorPolicyId(
                        records.u32(id),
                        requestframe::storedPolicyName(records.u32(id), records.text(id, 4)).c_str());
                    return;
                case kDomainRecord:
                    records.keep(id, value);
                    alert.setZoneraId(records.u32(id), nullptr);
                    return;
                case kRoutingRecord:
                    return;
                case kPairRecord:
                    if (!pairs.add(configrecords::RecordValues::u32Of(value, 0),
                                   configrecords::RecordValues::u32Of(value, 4))) {
                        log.Error(kTag, "%s", kTooManyPairs);
                        endWith(kTooManyPairs);
                    }
                    return;
                case kTriggerRecord:
                    break;
                default:
                    log.Error(kTag, "Has received an unprocessed element type [%d-%s]", static_cast<int>(id),
                              getMessageName(id).c_str());
                    return;
            }

            // A trigger applies the pairs that came since the one before, and only those.
            const operations::PrecedenceResult result =
                operations::applyCopyPrecedence(userId, locale, records.u32(kPolicyRecord), pairs.items());
            pairs.clear();
            switch (result.outcome) {
                case operations::PrecedenceOutcome::kUnchanged:
                    return;
                case operations::PrecedenceOutcome::kApplied:
                    alert.getMsgString() += result.comment;
                    return;
                case operations::PrecedenceOutcome::kRefused: {
                    char comment[1200] = "";
                    std::snprintf(comment, sizeof comment,
                                  "Copy Precedence update for Storage Policy [%s] denied.\n\n%s\n",
                                  result.policyName.c_str(), result.errorText.c_str());
                    endWith(result.errorText);
                    if (sendRefusalAlert(alert, comment) != 0)
                        log.Error(kTag, "The refusal alert could not be sent.");
                    return;
                }
                case operations::PrecedenceOutcome::kNotRead:
                case operations::PrecedenceOutcome::kNoTransaction:
                    endWith(result.errorText);
                    return;
                case operations::PrecedenceOutcome::kForeignCopy:
                case operations::PrecedenceOutcome::kNotApplied:
                    // Replied when the whole message is read; what earlier triggers committed stays.
                    status = false;
                    pendingError = result.errorText;
                    alert.getMsgString().clear();
                    return;
            }
        });
        if (ended) return endResult;
        if (!status) {
            configrequest::reply(info, 0, pendingError);
            return false;
        }
        if (sendChangeAlert(alert) != 0) log.Error(kTag, "The alert of the change could not be sent.");
        return true;
    });
}
