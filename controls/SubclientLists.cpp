// The subclients in a copy's scope, or in a storage policy's backup-copy or deferred-catalog association;
// the one-sided difference of two such lists; and the audit lines that name each subclient of a list.
#include <algorithm>
#include <list>
#include <vector>

#include "Db/Cursor/archCopyAppSubset.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalog.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/VuZezAudit.h"
#include "host/log/EvDebug.h"
#include "messages/TwEntities/SubClientEntity.h"

namespace {

constexpr int kDeferredCatalogKind = 2;

// Application types whose subclients are named with their instance.
bool namedWithInstance(long long appType) {
    for (long long t : {3, 22, 37, 61, 62, 80, 81, 104, 125, 135})
        if (t == appType) return true;
    return false;
}

// Appends the selected rows of a source to the list; true when its rows were read to their end.
template <class Source>
bool readSelected(Source& source, std::list<TwEntities::SubClientEntity>& out) {
    source.setIsolationType(4);
    // One entity is reused for every row; each of its fields is set again before the push, so no
    // value carries over from an earlier row.
    TwEntities::SubClientEntity entity;
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&source, &fetched, -1, 0)) == 0) {
        const typename Source::Row& r = *source.getDataPtr();
        // Rows whose isSelected flag is unset are skipped and add nothing to the list.
        if (!r.isSelected) continue;
        entity.clientId.set(r.clientId);
        entity.appTypeId.set(r.appTypeId);
        entity.instanceId.set(r.Instanceid);
        entity.backupsetId.set(r.backupsetId);
        entity.subclientId.set(r.subclientId);
        entity.clientName.set(r.clientName);
        entity.appTypeName.set(r.appTypename);
        entity.instanceName.set(r.instanceName);
        entity.backupsetName.set(r.backuupSetName);
        entity.subclientName.set(r.subclientName);
        out.push_back(entity);
    }
    // Code 100 ends the loop as the normal end of rows. Any other nonzero code is logged and
    // returns false, but rows appended before it stay in the list.
    if (rc == 100) return true;
    EvDebug().Debug("EvArchMgr::getSubclientList",
                    "%s, Failed to get the list of Applications. The error returned is: %s",
                    "EvArchMgr::getSubclientIdStatusLists", source.getErrorStr(rc));
    return false;
}

}  // namespace

bool EvArchMgr::getSubclientList(unsigned long copyId, unsigned long policyId,
                                 std::list<TwEntities::SubClientEntity>& out, int kind) {
    // A nonzero copy id takes precedence: the copy's scope is read for that copy and policy, and
    // kind is then ignored.
    if (copyId != 0) {
        ArchCopyAppSubset subset(nullptr);
        subset.setValues(static_cast<int>(copyId), static_cast<int>(policyId));
        return readSelected(subset, out);
    }
    // Only kind 2 reads the deferred-catalog association; every other kind falls through to the
    // backup-copy association.
    if (kind == kDeferredCatalogKind) {
        ArchGroupAppSubsetForDeferredCatalog apps(nullptr);
        apps.setValues(static_cast<int>(policyId), "");
        return readSelected(apps, out);
    }
    ArchGroupAppSubsetForBackupCopy apps(nullptr);
    apps.setValues(static_cast<int>(policyId), "");
    return readSelected(apps, out);
}

void EvArchMgr::diffSubclients(std::list<TwEntities::SubClientEntity>& first,
                               std::list<TwEntities::SubClientEntity>& second,
                               std::list<TwEntities::SubClientEntity>& out) {
    // Matching compares only subclient ids. For example, first {5, 7, 7} and second {7} append
    // just the 5 to the list.
    std::vector<long long> ids;
    for (const TwEntities::SubClientEntity& s : second) ids.push_back(s.subclientId.get());
    // The list is appended to, not cleared. Each lookup scans the whole id vector, so the cost
    // grows with the product of the two list sizes.
    for (const TwEntities::SubClientEntity& s : first)
        if (std::find(ids.begin(), ids.end(), s.subclientId.get()) == ids.end()) out.push_back(s);
}

bool EvArchMgr::gatGenerator(EvMessageContainer& message, VuZezAudit& audit,
                             std::list<TwEntities::SubClientEntity>& subclients, int) {
    for (const TwEntities::SubClientEntity& s : subclients) {
        addAuditParam(audit, message, 0x5500059c, s.clientName.get().c_str());
        // Types in the namedWithInstance table get one parameter that includes the instance name;
        // the others get one without it.
        if (namedWithInstance(s.appTypeId.get()))
            addAuditParam(audit, message, 0x5500059a, s.appTypeName.get().c_str(),
                          s.instanceName.get().c_str(), s.backupsetName.get().c_str(),
                          s.subclientName.get().c_str());
        else
            addAuditParam(audit, message, 0x5500059b, s.appTypeName.get().c_str(),
                          s.backupsetName.get().c_str(), s.subclientName.get().c_str());
    }
    // Returns false whatever was added; the int argument is not used.
    return false;
}
