// Copy creation, the last steps inside its transaction: the subclient associations, the SILO backup set,
// the fallen-behind alert settings, the region map and the audit record; then the commit.
#include <string>
#include <vector>

#include "Db/Proc/ArchSetAuxCopyFallenBehindInfo.h"
#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "core/CommitGuard.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "managers/AMCopyToApplications.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"

namespace copies {

namespace {

constexpr int kEveryEntity = 2;
constexpr long long kPartlyRefused = AMCopyToApplications::kPartlyRefused;
constexpr int kCopyEntityType = 2;

// The settings a new copy's fallen-behind alert starts with: on, 25 GB, 7 days, 168 hours.
App::AuxCopyFallenBehind defaultFallenBehindAlert() {
    App::AuxCopyFallenBehind alert;
    alert.alert.set(1);
    alert.amountState.set(1);
    alert.amountGB.set(25);
    alert.daysState.set(1);
    alert.days.set(7);
    alert.hoursState.set(1);
    alert.hours.set(168);
    return alert;
}

}  // namespace

bool CopyCreation::storeSettingsAndCommit() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    const int copyId = static_cast<int>(m_ret.copyId);
    const bool siloCopy = m_copyFlags & kSiloCopyFlag;

    if (copy.associations.isSet() && !siloCopy) {
        AMCopyToApplications applications(copyId);
        App::ArchGroupCopySubset& subset = copy.associations.edit();
        if (!subset.entities.isSet()) subset.entities.add().entityType.set(kEveryEntity);
        std::string subsetXml;
        if (subset.serialize(subsetXml, false) != 0) {
            setCatalogueError(h, 0x500000D3);
            return false;
        }
        std::vector<ArchCopyToAppInsertXML_t> entries;
        const int rc = applications.addApplicationsFromXML(subsetXml, nullptr, entries, h.m_tran);
        if (rc == kPartlyRefused) {
            char text[1024] = "";
            EvGetLocText(0x50000050, text, sizeof text, h.m_localeId);
            h.m_warningCode = kPartlyRefused;
            h.m_warningText = text;
        } else if (rc != 0) {
            h.m_event.Error(kCreateCopyTag, "add Applications Failed for the Copy: %s", m_copyName.c_str());
            setCatalogueError(h, 0x2300018B, m_copyName);
            return false;
        }
    }

    if (siloCopy) {
        int siloAppId = 0;
        if (!h.createSiloBackupSet(m_policyId, copyId, siloAppId)) return false;
        // The copy reads its SILO data through the backup set: a copy that does not know it is broken.
        const int sourceCopyId = static_cast<int>(m_args.sourceCopyId);
        for (const int id : {copyId, sourceCopyId}) {
            if (!h.updateSiloAppIdForCopy(id, siloAppId, h.m_tran)) {
                h.m_event.Error(kCreateCopyTag, "Failed to store SILO application [%d] for copy [%d]",
                                siloAppId, id);
                setCatalogueError(h, 0x50000012);
                return false;
            }
        }
    }

    if (!copy.fallenBehindAlert.isSet() || copy.fallenBehindAlert.get().alert.get() == 2)
        copy.fallenBehindAlert.set(defaultFallenBehindAlert());
    const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
    if (alert.alert.get() == 1) {
        ArchSetAuxCopyFallenBehindInfo store(h.m_tran);
        store.setValues(copyId, static_cast<int>(alert.alert.get()), static_cast<int>(alert.days.get()),
                        static_cast<int>(alert.hours.get()), static_cast<long long>(alert.amountGB.get()),
                        kCopyEntityType);
        const int rc = getOneRow(&store, false, -1, 0);
        if (rc != 0 && rc != 100) {
            h.m_event.Debug(kCreateCopyTag,
                            "Error inserting rows into MMEntityProp table  for AG [%d] AGC [%lu] Error[%d]",
                            m_policyId, static_cast<unsigned long>(copyId), rc);
            setCatalogueError(h, 0x50000012);
            return false;
        }
    }

    if (copy.regionMap.isSet() && !h.setCopyAppRegionMap(copyId, m_copy)) {
        h.m_event.Error(kCreateCopyTag, "Error: Failed to set copy app region map for AG [%d] AGC [%lu]",
                        m_policyId, static_cast<unsigned long>(copyId));
        return false;
    }

    // The copy and its audit record commit together.
    if (!auditCreation()) return false;
    // The steps after the commit build on the copy: none of them may run for a copy that was not stored.
    if (const int rc = h.commitTransaction(); rc != 0) {
        h.m_event.Error(kCreateCopyTag, "Committing copy [%s] of storage policy [%s] failed [%d]: %s",
                        m_copyName.c_str(), m_policyName.c_str(), rc,
                        h.m_tran ? h.m_tran->getErrorStr(rc) : "");
        setCommitFailure(h, rc);
        return false;
    }
    return true;
}

}  // namespace copies
