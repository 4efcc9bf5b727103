/*
 * Changes the precedence of a storage policy's copies in one transaction, together with an audit
 * record. applyCopyPrecedence reads the policy and its copies, builds a comment of the requested
 * precedences and stops early when none differs; only then does it test the update right, reject a
 * pair naming a copy outside the policy, write every pair and commit along with the audit. Each
 * failure returns a PrecedenceResult with its outcome, code and localized text, and
 * PrecedencePairs caps how many pairs a caller can collect.
 */
#include "operations/CopyPrecedence.h"

#include <list>

#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "core/support/VuZezAudit.h"
#include "db/DBtable.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityNew.h"
#include "managers/ArchiveManagerKH.h"

namespace operations {

namespace {

constexpr const char* kTag = "applyCopyPrecedence";
// The right tested on the policy before any precedence is written.
constexpr int kUpdateRight = 226;
constexpr long long kNotSet = 0x230000c8;
constexpr int kPrecedenceChanged = 0x54000012;  // audit operation

// Fills the localized text for id with the arguments into a 1024-byte buffer and returns it as a
// string.
template <class... Args>
std::string text(unsigned long id, long long locale, const Args&... args) {
    char buffer[1024] = "";
    EvGetLocText(id, buffer, sizeof buffer, locale, args...);
    return buffer;
}

// Takes result by value, so a policy name already set is kept while the comment is cleared.
PrecedenceResult failed(PrecedenceResult result, PrecedenceOutcome outcome, long long code, std::string why) {
    result.outcome = outcome;
    result.errorCode = code;
    result.errorText = std::move(why);
    result.comment.clear();
    return result;
}

}  // namespace

// Refuses the pair once kMaxPairs are held, leaving the list unchanged.
bool PrecedencePairs::add(unsigned long long copyId, unsigned long long precedence) {
    if (m_pairs.size() >= kMaxPairs) return false;
    m_pairs.push_back({copyId, precedence});
    return true;
}

PrecedenceResult applyCopyPrecedence(unsigned long long userId, long long localeId, long long policyId,
                                     const std::vector<PrecedencePair>& pairs) {
    EvEvent log;
    PrecedenceResult result;
    ArchiveManagerKH manager(nullptr);
    ArchGroup_t policy;
    std::list<ArchGroupCopy_t> copies;
    if (const int rc =
            manager.getArchGroupAndCopyInfo(static_cast<int>(policyId), 0, policy, copies, nullptr)) {
        log.Error(kTag, "amkh->getArchGroupAndCopy failed with error [%d].", rc);
        char why[1024] = "";
        manager.getEventText(rc, why, sizeof why, static_cast<int>(localeId));
        // The policy has not been read, so the result carries no name.
        return failed(result, PrecedenceOutcome::kNotRead, rc, why);
    }
    result.policyName = policy.name;

    bool changed = false;
    // Only the first pair whose copy is not in the policy is kept, for the error text.
    const PrecedencePair* foreign = nullptr;
    result.comment = "Copy Precedence for Storage Policy modified:\n";
    for (const PrecedencePair& pair : pairs) {
        const ArchGroupCopy_t* match = nullptr;
        for (const ArchGroupCopy_t& copy : copies)
            if (static_cast<unsigned long long>(copy.id) == pair.copyId) {
                match = &copy;
                break;
            }
        if (!match) {
            if (!foreign) foreign = &pair;
            continue;
        }
        // A pair counts as a change only when its precedence differs from the copy's stored copy
        // field; for example, copy 5 holding 2 and asked for 2 adds a comment line but leaves
        // changed false.
        changed |= pair.precedence != static_cast<unsigned long long>(match->copy);
        char line[1200];
        std::snprintf(line, sizeof line, "    %llu  Copy [%s]\n", pair.precedence, match->name);
        result.comment += line;
    }
    // An unchanged request succeeds with an empty comment and no right check, foreign-copy check
    // or write; a request whose pairs all name foreign copies also ends here.
    if (!changed) {
        result.comment.clear();
        log.Debug(kTag, "Copy Precedence for Storage Policy [%s] unchanged.", policy.name);
        return result;
    }

    EvSecurityNew security(nullptr, static_cast<int>(localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, kUpdateRight, static_cast<unsigned int>(userId),
                                          TwEntities::kStoragePolicyEntity, policyId);
    if (!allowed) {
        const std::string why = security.getUTF8ErrorMessage();
        log.Error(kTag, "%s", why.c_str());
        return failed(result, PrecedenceOutcome::kRefused, 0x230006ed, why);
    }
    // A pair may only move a copy of the policy the right was tested on.
    if (foreign) {
        log.Error(kTag, "Copy [%llu] is not a copy of storage policy [%s].", foreign->copyId, policy.name);
        return failed(result, PrecedenceOutcome::kForeignCopy, kNotSet,
                      text(kNotSet, localeId, static_cast<unsigned long>(foreign->copyId)));
    }

    // All writes share this transaction, so a pair that fails undoes the earlier ones.
    DBtran tran;
    if (const int rc = tran.startTran()) {
        const std::string why = tran.getErrorStr(rc);
        log.Error(kTag, "DBTran::startTran() failed error [%d/%s].", rc, why.c_str());
        return failed(result, PrecedenceOutcome::kNoTransaction, 0x230000b7,
                      text(0x230000b7, localeId, rc, why));
    }
    // Every pair is written, including those whose precedence is unchanged.
    for (const PrecedencePair& pair : pairs) {
        SetPrecedenceArgs_t args;
        args.archGroupId = static_cast<unsigned long long>(policyId);
        args.copyId = pair.copyId;
        args.precedence = pair.precedence;
        args.transaction = &tran;
        SetPrecedenceRet_t ret;
        if (manager.setPrecedence(&args, &ret) != 0) {
            log.Error(kTag, "Set precedence failed");
            tran.rollbackTran();
            log.Error(kTag, "has rolled back transaction due to errors.");
            return failed(result, PrecedenceOutcome::kNotApplied, kNotSet,
                          text(kNotSet, localeId, static_cast<unsigned long>(pair.copyId)));
        }
    }
    // The change and its record commit together.
    char name[1024] = "";
    // The audit names the policy by the name read here.
    EvExternal(0).getArchiveGroupName(static_cast<int>(policyId), name, nullptr, nullptr);
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, static_cast<int>(policyId));
    audit.setGUIAuditOperation(kPrecedenceChanged, static_cast<std::int32_t>(userId));
    addAuditParam(audit, message, 0x5500001a, static_cast<const char*>(name));
    // A failed audit skips the commit through short-circuiting, and either failure rolls back.
    if (audit.guiAudit(0) != 0 || tran.commitTran() != 0) {
        log.Error(kTag, "The change of the copy precedence of storage policy [%s] could not be recorded.",
                  policy.name);
        tran.rollbackTran();
        return failed(result, PrecedenceOutcome::kNotApplied, 0x50000012, text(0x50000012, localeId));
    }
    // The comment built above stays in the result for the caller.
    result.outcome = PrecedenceOutcome::kApplied;
    return result;
}

}  // namespace operations
