#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "core/EvArchMgr.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMDBbase.h"
#include "queries/FallenBehind.h"
#include "queries/PolicyItems.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;

constexpr const char* kTag = "EvArchMgr::onMsgGetArchiveGroups";
constexpr const char* kListFailed = "Unable to retrieve archive list";
constexpr int kPolicyEntity = 17;

// The snapshot-to-tape (0x1) and deferred-catalog (0x2) marks of a policy: 0 with the flags, else the
// code of the lookup that failed.
int snapshotFlags(AMMaterializeSnapshotProp& materialize, AMDeferredCatalogProp& deferred, int policyId,
                  int& flags) {
    flags = 0;
    if (int rc = materialize.lookupProp(policyId)) return rc;
    if (materialize.getStatus() == 0) {
        ArchMaterializeSnapshotProp_t row;
        if (int rc = materialize.getProp(row)) return rc;
        if (row.enabled == 1) flags |= 0x1;
    }
    if (int rc = deferred.lookupProp(policyId)) return rc;
    if (deferred.getStatus() == 0) {
        ArchDeferredCatalogProp_t row;
        if (int rc = deferred.getProp(row)) return rc;
        if (row.enabled == 1) flags |= 0x2;
    }
    return 0;
}

// 1 when the copy the entry names uses a global deduplication policy or a global aux-copy policy; the
// copy's flags come with the list.
int deduplicationMark(const ArchGroupListEl_t& e) {
    if (!e.copyFound) {
        EvDebug().Error(kTag, "Failed to fetch copy details for copyid[%lld]", e.copyId);
        return 0;
    }
    return (e.copyDedupeFlags & 0x8000000) || (e.copyExtendedFlags & 0x2002) ? 1 : 0;
}

}  // namespace

int EvArchMgr::onMsgGetArchiveGroups(MessageInfo* info) {
    const long long handle = static_cast<long long>(info->requestHandle());
    const unsigned int userId = info->userId;
    const unsigned int scope = info->field32(8);
    const unsigned int selector = info->field32(16);
    const unsigned int subSelector = info->field32(20);

    if (!QueryVisibility(*info).sessionIsOpen(kTag)) return 0;
    begin(1013, handle, &info->socket, true);
    if (selector == 0) GetSummaryPage(info, 1013, 0);

    EvVisibilityCheck visibility(handle);
    ArchiveManagerKH manager;
    GetAgroupListByZoneraArgsKH_t args;
    GetAgroupListByZoneraRetKH_t list;
    const bool onlyTheUsers = selector == 0 && visibility.isHideEnabled(static_cast<int>(userId));
    // The list and its thousands of lookups read one snapshot under one lock. The rights questions of
    // the filtered lists run in transactions of their own, which end it.
    archdb::ReadTransaction snapshot;
    // The reply is sized once, after its first policy, for as many as there are (a user is shown no
    // more): a list of tens of thousands is not grown and copied time after time.
    ArchGroup policies(nullptr);
    int countCode = 0;
    const long long policyCount = policies.getRowsInTable(&countCode, false);
    std::optional<queryreply::ListSizer> sizer;
    // The settings that head the list, before its first policy.
    bool headerSent = false;
    auto addListHeader = [&] {
        addInt(*this, 9482, showHiddenArchiveGroups() ? 0 : 1);
        addInt(*this, 15305, selectiveCopyModifyPeriod() ? 1 : 0);
        addInt(*this, 9596, getMaxSubStoresToConfigure());
        headerSent = true;
        sizer.emplace(*this, static_cast<size_t>(std::max(policyCount, 0LL)));
    };
    const std::set<long long> fallenBehind = fallenBehindPolicies(kTag);
    EvSecurityNew security(nullptr, static_cast<int>(EvReturnData::returnLocaleId(handle)));
    AMMaterializeSnapshotProp materialize(nullptr);
    AMDeferredCatalogProp deferred(nullptr);
    // Every policy's snapshot settings in one read each; should that fail, each policy's are looked up
    // on their own, and a failure there ends the list as it always did.
    materialize.readAllProps();
    deferred.readAllProps();
    // Each policy is answered as the manager reads it: the list is never held whole.
    args.onPolicy = [&](const ArchGroupListEl_t& e) {
        if (!headerSent) addListHeader();
        // A policy of id 0 is not one the console can name.
        if (e.archGroupId == 0) return true;
        unsigned long long visible = 0;
        if (selector != 0) {
            if (selector == 2 && subSelector == 6 && e.drivePoolType == 3) return true;
            if (selector == 2 && subSelector == 15) {
                bool allowed = false;
                security.hasPermissionForUserOnEntity(allowed, 4, userId, kPolicyEntity, e.archGroupId);
                if (!allowed)
                    security.hasPermissionForUserOnEntity(allowed, 18, userId, kPolicyEntity, e.archGroupId);
                if (!allowed) return true;
                visible = 1;
            } else {
                unsigned long long a = 0, b = 0, bits = 0;
                if (visibility.canUserSeeNonBnyNode(userId, a, b, scope, 2231,
                                                    static_cast<unsigned long long>(e.archGroupId)) != 1)
                    return true;
                visibility.GetCapabilityBitsToLook(selector, subSelector, a, b, bits);
                if (bits == 0) return true;
                visible = bits & 0xffffffffull;
            }
        }
        addIdText(*this, 2231, e.archGroupId, e.name);
        queryreply::addIntIn8(*this, 2290, e.drivePoolType);
        if (selector != 0)
            queryreply::FixedRecord(8).put64(0, static_cast<long long>(visible)).addTo(*this, 2422);
        addInt(*this, 2232, e.value2232);
        addInt(*this, 2233, e.value2233);
        addIdText(*this, 8061, e.drivePoolId, "");
        std::string poolText;
        TWMMDBbase::getDrivePoolString(e.drivePoolType, poolText, 0);
        addIdText(*this, 8227, e.drivePoolType, poolText);
        addInt(*this, 9170, e.value9170);
        addInt(*this, 8104, e.value8104);
        addInt(*this, 8317, e.value8317);
        addInt(*this, 8298, e.value8298);
        addInt(*this, 9305, e.flags);
        addInt(*this, 8299, e.value8299 != 0 ? 1 : 0);
        addIdText(*this, 8439, e.linkedPolicyId, e.linkedPolicyId != 0 ? e.linkedPolicyName : "");
        addInt(*this, 8440, static_cast<long long>(e.linkedPolicyIds.size()));
        addIdText(*this, 9829, e.secondLinkedId, e.secondLinkedId != 0 ? e.secondLinkedName : "");
        addInt(*this, 9830, e.value9830);
        addInt(*this, 9238, e.value9238);
        addInt(*this, 8459, e.value8459);
        addInt(*this, 9398, e.value9398 != 0 ? 1 : 0);
        addInt(*this, 9491, e.value9491 != 0 ? 1 : 0);
        addInt(*this, 9399, e.value9399 != 0 ? 1 : 0);
        addInt(*this, 9400, e.value9400);
        queryreply::FixedRecord(kEncryptionRecordSize).put32(0, e.keyProviderType).addTo(*this, 9255);
        addInt(*this, 9303, e.value9303);
        addInt(*this, 4003, e.value4003);
        addInt(*this, 9718, e.value9718);
        addInt(*this, 9790, e.value9790);
        queryreply::addLongText(*this, 2407, e.longText);

        int flags = 0;
        if (int failed = snapshotFlags(materialize, deferred, static_cast<int>(e.archGroupId), flags)) {
            addError(static_cast<unsigned long>(failed), kListFailed);
            return false;
        }
        if (flags != 0) addInt(*this, 9590, flags);
        addControlHostItems(*this, e.archGroupId, e.flags);
        addInt(*this, 9743, fallenBehind.count(e.archGroupId) ? 1 : 0);
        addInt(*this, 9862, deduplicationMark(e));
        queryreply::addRecordEnd(*this);
        sizer->entryWritten();
        return true;
    };
    const int rc = onlyTheUsers ? manager.getArchGroupListForUserId(&args, &list, static_cast<int>(userId))
                                : manager.getArchGroupList(&args, &list);
    if (rc != 0) {
        addError(static_cast<unsigned long>(rc), kListFailed);
        end(0);
        return static_cast<int>(list.entriesRead);
    }
    if (!headerSent) addListHeader();
    end(0);
    return static_cast<int>(list.entriesRead);
}
