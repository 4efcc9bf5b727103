// A client group associated with a storage pool: the pool's media agents serve the group's clients. The
// manager client makes the association; the handler audits what changed, in the same transaction.
#include <cstdint>

#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/support/AuditParams.h"
#include "host/clients/TWClient.h"
#include "managers/ArchiveManagerKH.h"

namespace {

// Event and parameter ids of the association's audit records, passed to setGUIAuditOperation and
// addAuditParam.
constexpr std::int32_t kAssociationChanged = 0x540001ef;
constexpr std::int32_t kClientSharedParam = 0x5500056f;
constexpr std::int32_t kGroupAssociatedParam = 0x5500059e;
constexpr std::int32_t kGroupNoLongerAssociatedParam = 0x550006f0;

}  // namespace

bool EvArchMgrXML::AssociateClientGroupToStoragePool(int storagePoolId, int clientGroupId,
                                                     std::string clientGroupName, bool flag, DBtran* tran) {
    constexpr const char* kTag = "EvArchMgrXML::AssociateClientGroupToStoragePool";
    // The association and its records commit together: a savepoint inside a transaction already open.
    DBtran association(false);
    if (const int rc = association.startTran(); rc != 0) {
        m_event.Error(kTag, "Failed to start a transaction [%d]: %s", rc, association.getErrorStr(rc));
        // A transaction that could not start goes through changeRecordWritten, which answers false
        // for any nonzero rc and sets the change-record error.
        return changeRecordWritten(*this, rc, kTag);
    }
    ArchiveManagerKH manager(nullptr);
    int errorNumber = 0;
    std::string nameText;
    ClientGroupShareChanges changes;
    // Only a return of 1 counts as success; on any other, the manager's error number becomes the
    // handler's code beside the text it wrote into m_errorText, and the savepoint is rolled back.
    if (manager.ShareZorozUdedesInStoragePool(storagePoolId, clientGroupId, 0, clientGroupName, m_localeId,
                                              static_cast<int>(m_userId), flag, errorNumber, m_errorText,
                                              nameText, changes, tran, std::string(), 0) != 1) {
        association.rollbackTran();
        m_errorCode = errorNumber;
        return false;
    }
    // The audit runs inside the same savepoint, so a record that cannot be written undoes the
    // association as well.
    if (!AuditStoragePoolClientGroupAssociationChanges(nameText, changes, clientGroupName, flag)) {
        association.rollbackTran();
        return false;
    }
    // A failed commit is rolled back and answered with the change-record error and false.
    if (const int rc = association.commitTran(false); rc != 0) {
        association.rollbackTran();
        return changeRecordWritten(*this, rc, kTag);
    }
    return true;
}

bool EvArchMgrXML::AuditStoragePoolClientGroupAssociationChanges(std::string& nameText,
                                                                 ClientGroupShareChanges& changes,
                                                                 std::string clientGroupName, bool flag) {
    constexpr const char* kTag = "EvArchMgrXML::AuditStoragePoolClientGroupAssociationChanges";
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    const std::int32_t user = static_cast<std::int32_t>(m_userId);
    // With no changes reported there are no per-client records; the group record below depends
    // only on flag.
    if (!changes.empty()) {
        audit.setGUIAuditOperation(kAssociationChanged, user);
        // Each client in changes adds one parameter: its display name looked up under m_zoneraId,
        // its text, and nameText.
        for (const auto& [key, clients] : changes) {
            for (const auto& [clientId, text] : clients) {
                std::string displayName;
                TWClient(m_zoneraId, clientId).getDisplayName(displayName);
                addAuditParam(audit, message, kClientSharedParam, displayName.c_str(), text.c_str(),
                              nameText.c_str());
            }
        }
        // All client parameters go into one record, written once after the loop.
        if (!changeRecordWritten(*this, audit.guiAudit(0), kTag)) return false;
    }
    if (flag) {
        // clear() keeps the client parameters out of the second record, which names only the pool
        // text and the group.
        audit.clear();
        audit.setGUIAuditOperation(kAssociationChanged, user);
        addAuditParam(audit, message, kGroupAssociatedParam, nameText.c_str(), clientGroupName.c_str());
        if (!changeRecordWritten(*this, audit.guiAudit(0), kTag)) return false;
    }
    return true;
}

bool EvArchMgrXML::AuditStoragePoolClientGroupRemoval(const std::string& storagePoolName,
                                                      const std::string& clientGroupName) {
    constexpr const char* kTag = "EvArchMgrXML::AuditStoragePoolClientGroupRemoval";
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(kAssociationChanged, static_cast<std::int32_t>(m_userId));
    addAuditParam(audit, message, kGroupNoLongerAssociatedParam, storagePoolName.c_str(),
                  clientGroupName.c_str());
    // The removal record is written alone, and whether it was written is the answer.
    return changeRecordWritten(*this, audit.guiAudit(0), kTag);
}
