// The copies that depend on a library or a storage pool, with their policy, storage pool, type,
// deduplication mark and retention including the extended rules, limited to the policies the user may see.
// A copy whose extended rules cannot be read fails the list rather than being listed without them.
#include <cstdint>
#include <list>
#include <string>

#include "Db/Proc/ArchGetDependentCopyListByEntity.h"
#include "core/EvArchMgr.h"
#include "core/support/TwEntityType.h"
#include "host/security/EvSecurityNew.h"
#include "managers/AMAgingRuleExtended.h"
#include "messages/VUZez/GetDependentCopyListReq.h"
#include "messages/VUZez/GetDependentCopyListResp.h"
#include "queries/ListQueryFrame.h"

namespace {

// Tag under which the frame and the error logs of this query report.
const char* const kTag = "EvArchMgr::onMsgGetDependentCopyList";
// Entity type codes compared with the request's entityType; the library code is also the default
// sent to the procedure.
constexpr int kLibraryEntity = 9;
constexpr int kStoragePoolEntity = 160;
constexpr int kSeePolicy = 0;
// Only this bit of the row's dedupeFlags decides storeEnabled; the other bits are ignored.
constexpr int kDedupeEnabled = 0x40000;

}  // namespace

// Reads the copy's extended aging rule under its own transaction and copies at most three stored
// rules, in list order, into extendedRule1 to extendedRule3. A copy without a rule leaves all
// three untouched and still succeeds. Any other lookup code is logged and returns false. Fewer
// than three stored rules leave the remaining fields as the caller built them.
bool EvArchMgr::getExtendedRetentionForCopy(App::RetentionRules& rules, int copyId) {
    DBtran tran(false);
    AMAgingRuleExtended extended(static_cast<unsigned long long>(copyId), &tran);
    const int rc = extended.lookupAgingRule();
    // A missing rule is not an error: the copy is listed with its basic retention only.
    if (rc == AM_RULE_NOT_FOUND) return true;
    if (rc != AM_RULE_OK) {
        EvEvent log;
        log.Error("EvArchMgr::getExtendedRetentionForCopy",
                  "Lookup aging rule Extended failed for COpyID[%d]", copyId);
        return false;
    }
    std::list<EXTENDED_Rule_t> stored;
    extended.getRules(stored);
    xj::Object<App::ExtendedRetentionRule>* const fields[] = {&rules.extendedRule1, &rules.extendedRule2,
                                                              &rules.extendedRule3};
    std::size_t index = 0;
    for (const EXTENDED_Rule_t& rule : stored) {
        // Only three slots exist, so a fourth or later stored rule is dropped.
        if (index == 3) break;
        App::ExtendedRetentionRule& field = fields[index++]->edit();
        // The state follows the rule code: rule 0 gives state 0, any other code gives 1, while
        // ruleValue keeps the raw code.
        field.state.set(rule.getRule() != 0 ? 1 : 0);
        field.ruleValue.set(static_cast<std::uint32_t>(rule.getRule()));
        field.retentionDays.set(static_cast<long long>(rule.getDays()));
        field.graceDays.set(static_cast<long long>(rule.getGraceDays()));
        field.everyXHours.set(static_cast<long long>(rule.getEveryXHours()));
        std::string name;
        AMAgingRuleExtended::getRuleNameForGUI(rule.getRule(), name);
        field.ruleName.set(name);
    }
    return true;
}

// Parses the request, picks the entity to query, then walks the procedure's rows, keeping only
// copies whose storage policy the user may see. A failed rights check or a failed extended-rule
// read answers at once with the error. Once the rows end normally, the outcome is set to 1.
bool EvArchMgr::onMsgGetDependentCopyList(MessageInfo* info, std::string& xml) {
    queries::ListQueryFrame frame(info, kTag);
    VUZez::GetDependentCopyListResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    VUZez::GetDependentCopyListReq request;
    const char* const kSerializer = "VUZez::onMsgGetDependentCopyList";
    // On a parse failure the frame has filled error, so the reply carries only that error.
    if (!frame.read(xml, request, error, "VUZez::GetDependentCopyListReq"))
        return frame.answer(response, error, xml, kSerializer);

    const TwEntities::GenericEntity& entity = request.entity.get();
    // Any entity type other than 160 or 9 falls through to the library type with id 0.
    int entityId = 0, entityType = kLibraryEntity;
    // Example: entityType 160 with storagePoolId 42 sends (42, 160) to the procedure; entityType 9
    // with libraryId 7 sends (7, 9).
    if (entity.entityType.get() == kStoragePoolEntity) {
        entityId = static_cast<int>(entity.storagePoolId.get());
        entityType = kStoragePoolEntity;
    } else if (entity.entityType.get() == kLibraryEntity) {
        entityId = static_cast<int>(entity.libraryId.get());
    }

    ArchGetDependentCopyListByEntity copies(nullptr);
    copies.setValues(entityId, entityType);
    EvSecurityNew security(nullptr, 0);
    int rc;
    // getNextRow gives 0 for each row; any other code ends the loop and is checked after it.
    while ((rc = getNextRow(&copies, nullptr, -1, 0)) == 0) {
        const ArchGetDependentCopyListByEntity_t& row = *copies.getDataPtr();
        bool visible = false;
        // A failed rights read ends the whole reply with an error rather than skipping that copy.
        if (security.hasPermissionForUserOnEntity(visible, kSeePolicy,
                                                  static_cast<unsigned int>(info->userId),
                                                  TwEntities::kStoragePolicyEntity, row.spId) != 0) {
            frame.log().Error(kTag, "Unable to read the rights of user [%u] on storage policy [%d].",
                              static_cast<unsigned int>(info->userId), row.spId);
            frame.fail(error, frame.text(0x4100005b));
            return frame.answer(response, error, xml, kSerializer);
        }
        // Copies of policies the user may not see are dropped without any error.
        if (!visible) continue;
        App::StoragePolicyCopyInfo copy;
        // A new rules object for each row, so extended rules of an earlier copy never carry over
        // to a copy that has none.
        App::RetentionRules rules;
        // Read before any field is filled, so a failing copy adds nothing to the response.
        if (!getExtendedRetentionForCopy(rules, row.copyId)) {
            frame.fail(error, frame.text(0x4100005b));
            return frame.answer(response, error, xml, kSerializer);
        }
        TwEntities::StoragePoolEntity& pool = copy.storagePool.edit();
        pool.storagePolicyId.set(row.storagePoolId);
        pool.storagePoolName.set(row.storagePoolName);
        copy.copyType.set(row.copyType);
        TwEntities::StoragePolicyCopyEntity& reference = copy.copy.edit();
        reference.copyId.set(row.copyId);
        reference.copyName.set(row.copyName);
        reference.storagePolicyId.set(row.spId);
        reference.storagePolicyName.set(row.spName);
        copy.dedupeFlags.edit().storeEnabled.set((row.dedupeFlags & kDedupeEnabled) != 0 ? 1 : 0);
        // Basic retention goes onto the same object the extended lookup filled, so the copy
        // carries both.
        rules.retentionDays.set(row.retentionDays);
        rules.retentionCycles.set(row.retentionCycles);
        copy.retentionRules.edit() = rules;
        response.copies.add() = copy;
    }
    // 100 marks the end of the rows; any other code is logged with the entity and turns the reply
    // into a failure.
    if (rc == 100) {
        error.outcome.set(1);
    } else {
        frame.log().Error(kTag,
                          "Error [%d] return from ArchGetDependentCopyListByEntity procedure for Id [%d] and "
                          "EntityType [%d].",
                          rc, entityId, entityType);
        frame.fail(error, frame.text(0x4100005b));
    }
    return frame.answer(response, error, xml, kSerializer);
}
