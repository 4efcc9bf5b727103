// The snapshot operation settings of a storage policy: snapshot to tape (backup copy) and deferred
// catalog, each with its schedule, whether jobs are picked for it and the subclients it may take.
#include <cstdint>

#include "Db/Proc/ArchGetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalog.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/log/MMDebug.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "messages/VUZez/GetSnapOpPropsReq.h"
#include "messages/VUZez/GetSnapOpPropsResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

// What tells the two snapshot operations apart: their managers, tables, procedures and texts.
struct SnapOp {
    const char* tag;
    const char* lookupFailure;
    // A where-clause format whose single %d takes the policy id. The operation's job status must
    // be 101, 102 or 103, and disabled bit 1 must be clear.
    const char* pickedCondition;
    const char* pickedFailure;
    const char* subsetFailure;
    unsigned long lookupErrorText;  // also of a failed jobs-picked read
    unsigned long subsetErrorText;
};

// Snapshot to tape uses the same catalogue text for a failed lookup and for a failed subclient
// read.
constexpr SnapOp kSnapshotToTape = {
    "EvArchMgr::getSnapshotToTapeProps",
    "Error [%d] return from AMMaterializeSnapshotProp::lookupProp for Archive Group [%d].",
    "archgrpid = %d and (disabled & 1) = 0 and materializationStatus in (101, 102, 103)",
    "Unable to determine if there are jobs picked for backup copy. Error[%d/%s]",
    "Failed to get the storage policy and backup copy association for archive group [%d], error code [%d].",
    0x41000053,
    0x41000053};

// Deferred catalog has its own lookup text but shares snapshot to tape's text for a failed
// subclient read.
constexpr SnapOp kDeferredCatalog = {
    "EvArchMgr::getDeferredCatalogProps",
    "Error [%d] return from AMDeferredCatalogProp::lookupProp for Archive Group [%d].",
    "archgrpid = %d and (disabled & 1) = 0 and catalogStatus in (101, 102, 103)",
    "Unable to determine if there are jobs picked for deferred catalog. Error[%d/%s]",
    "Failed to get the storage policy and deferred catalog association for archive group [%d], error code "
    "[%d].",
    0x41000064,
    0x41000053};

// Sets outcome 0 with the catalogue text for the policy id. It always returns false, so callers
// can return its result directly.
bool fail(VUZez::ErrorInfo& error, EvEvent& log, unsigned long textId, unsigned policyId) {
    char text[1024];
    error.outcome.set(0);
    error.errorMessage.set(EvGetLocText(textId, text, sizeof text, log.getLocaleId(), policyId));
    return false;
}

// Fields 1 to 10 from the property row; 32-bit values go out unsigned, the start time as its low 32 bits
// read as signed.
template <class Props, class Row>
void setSchedule(Props& props, unsigned policyId, const Row& row) {
    // Reads the value as unsigned 32 bits: -1 becomes 4294967295. The start time instead keeps its
    // low 32 bits as signed, so 0xFFFFFFFF goes out as -1.
    auto u = [](int v) { return static_cast<int64_t>(static_cast<uint32_t>(v)); };
    props.storagePolicyId.set(policyId);
    props.enabled.set(u(row.enabled));
    props.type.set(u(row.type));
    props.flags.set(u(row.flags));
    props.startTime.set(static_cast<int32_t>(static_cast<uint32_t>(row.startTime)));
    props.sourceCopyId.set(u(row.sourceCopyId));
    props.deferredDays.set(u(row.deferredDays));
    props.numPeriod.set(u(row.numPeriod));
    props.dayNumber.set(u(row.dayNumber));
    props.calendarId.set(u(row.calendarId));
}

// Whether a job not disabled is picked for the operation: 0 with the answer, else the database's code.
template <class Stats>
int hasPickedJobs(const SnapOp& op, unsigned policyId, bool& picked, std::string& error) {
    Stats stats(nullptr);
    stats.setIsolationType(4);
    // One matching row is enough to answer yes, so no more are fetched.
    stats.setTop(1);
    stats.setWhere(op.pickedCondition, policyId);
    const int rc = getOneRow(&stats, false, -1, 0);
    picked = rc == 0;
    // Code 100, no matching row, is not an error: it answers false and returns 0. Any other code
    // fills `error` and is returned.
    if (rc == 0 || rc == 100) return 0;
    error = stats.getErrorStr(rc);
    return rc;
}

// Every subclient row of the operation's subset, selected or not: 0, else the database's code.
template <class Subset, class Props>
int addSubclients(unsigned policyId, Props& props) {
    Subset subset(nullptr);
    subset.setIsolationType(4);
    subset.setValues(static_cast<int>(policyId), "");
    int rc;
    // Rows are read until getNextRow stops returning 0. Code 100 ends the list normally; any other
    // code is returned, and the rows added before it stay in `props`.
    for (int row = 0; (rc = getNextRow(&subset, &row, -1, 0)) == 0;) {
        const auto& r = *subset.getDataPtr();
        VUZez::archGroupToAppInfo& info = props.subclientAssociations.add();
        TwEntities::SubClientEntity& sc = info.subclient.edit();
        sc.subclientId.set(r.subclientId);
        sc.subclientName.set(r.subclientName);
        sc.backupsetId.set(r.backupsetId);
        sc.backupsetName.set(r.backuupSetName);
        sc.instanceId.set(r.Instanceid);
        sc.instanceName.set(r.instanceName);
        sc.appTypeId.set(r.appTypeId);
        sc.appTypeName.set(r.appTypename);
        sc.clientId.set(r.clientId);
        sc.clientName.set(r.clientName);
        sc.clientHostName.set(r.netHostName);
        info.isSelected.set(r.isSelected);
    }
    return rc == 100 ? 0 : rc;
}

// A setting that cannot be read counts as off, so the subclient list is then filled.
bool newAssociationView() {
    MMDebug debug;
    int value = 0;
    if (MMConfigsDB(&debug).getConfigParamValue("MMS2_CONFIG_ENABLE_NEW_APP_COPY_ASSOC_VIEW", value,
                                                nullptr) != 0)
        return false;
    return value != 0;
}

// One operation's part of the response; the object is set once its properties could be looked up.
// `alert` reads the fallen-behind alert fields (snapshot to tape only) and returns false after logging a
// failure.
template <class Manager, class Stats, class Subset, class Props, class Alert>
bool fillSnapOp(const SnapOp& op, unsigned policyId, xj::Object<Props>& field, VUZez::ErrorInfo& error,
                EvEvent& log, Alert alert) {
    // Steps run in a fixed order: lookup, schedule, picked jobs, alert, subclients. The first
    // failure logs, sets outcome 0 and returns false, leaving whatever was already filled.
    Manager manager;
    if (int rc = manager.lookupProp(static_cast<int>(policyId))) {
        log.Error(op.tag, op.lookupFailure, rc, policyId);
        return fail(error, log, op.lookupErrorText, policyId);
    }
    Props& props = field.edit();
    if (manager.getStatus() == 0) {
        typename Manager::Row row;
        manager.getProp(row);
        setSchedule(props, policyId, row);
        bool picked = false;
        std::string dbError;
        if (int rc = hasPickedJobs<Stats>(op, policyId, picked, dbError)) {
            log.Error(op.tag, op.pickedFailure, rc, dbError.c_str());
            return fail(error, log, op.lookupErrorText, policyId);
        }
        // Sets bit 0 and keeps whatever other bits jobsPicked already holds.
        if (picked) props.jobsPicked.set(props.jobsPicked.get() | 1);
    }
    // The alert runs even when no property row was found, so its fields are filled whether or not
    // a schedule is.
    if (!alert(props)) return fail(error, log, op.lookupErrorText, policyId);
    if (!newAssociationView()) {
        if (int rc = addSubclients<Subset>(policyId, props)) {
            log.Error(op.tag, op.subsetFailure, policyId, rc);
            return fail(error, log, op.subsetErrorText, policyId);
        }
    }
    // Both operations write the same errorInfo, so the second success overwrites the first's
    // outcome.
    error.outcome.set(1);
    return true;
}

}  // namespace

// Deferred catalog is read only when snapshot to tape succeeded. The returned result follows the
// outcome left by the last operation that ran.
bool EvArchMgr::onMsgGetSnapOpProps(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetSnapOpProps";
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    log.setLocaleId(handle);
    VUZez::GetSnapOpPropsReq request;
    VUZez::GetSnapOpPropsResp response;
    std::string text;
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::GetSnapOpPropsReq", text) != 0 ||
        !xmlquery::canSeePolicy(*info, kTag, request.storagePolicyId.get(), text)) {
        VUZez::ErrorInfo& error = response.errorInfo.edit();
        error.outcome.set(0);
        error.errorMessage.set(text);
    } else {
        const auto policyId = static_cast<unsigned>(request.storagePolicyId.get());
        if (getSnapshotToTapeProps(policyId, &response, info))
            getDeferredCatalogProps(policyId, &response, info);
    }
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::GetSnapOpPropsResp");
    return response.errorInfo.get().outcome.get() != 0;
}

bool EvArchMgr::getSnapshotToTapeProps(unsigned int storagePolicyId, VUZez::GetSnapOpPropsResp* resp,
                                       MessageInfo* info) {
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::ErrorInfo& error = resp->errorInfo.edit();
    // Reads the fallen-behind alert settings of the policy. Code 100, no row, is not a failure:
    // the fields then come from a default-constructed row.
    auto alert = [&](VUZez::SnapshotToTapeProps& props) {
        ArchGetBackupCopyFallenBehindInfo proc(nullptr);
        proc.setIsolationType(4);
        proc.setValues(static_cast<int>(storagePolicyId));
        const int rc = getOneRow(&proc, false, -1, 0);
        if (rc != 0 && rc != 100) {
            log.Error(kSnapshotToTape.tag,
                      "Unable to fetch backup copy alert configuration for Storage Policy[%d]. Error[%d/%s]",
                      storagePolicyId, rc, proc.getErrorStr(rc));
            return false;
        }
        const ArchGetBackupCopyFallenBehindInfo_t none;
        const ArchGetBackupCopyFallenBehindInfo_t& r = rc == 0 ? *proc.getDataPtr() : none;
        props.alertEnabled.set(static_cast<uint32_t>(r.backupCopyAlertEnabled));
        props.alertDays.set(static_cast<uint32_t>(r.backupCopyAlertDays));
        props.alertHours.set(static_cast<uint32_t>(r.backupCopyAlertHours));
        return true;
    };
    // Props and Alert are deduced from the response field and the lambda; only the manager, stats
    // and subset types are named.
    return fillSnapOp<AMMaterializeSnapshotProp, JMJobSnapshotStats, ArchGroupAppSubsetForBackupCopy>(
        kSnapshotToTape, storagePolicyId, resp->snapshotToTape, error, log, alert);
}

bool EvArchMgr::getDeferredCatalogProps(unsigned int storagePolicyId, VUZez::GetSnapOpPropsResp* resp,
                                        MessageInfo* info) {
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::ErrorInfo& error = resp->errorInfo.edit();
    // Deferred catalog has no alert fields, so its alert step always succeeds.
    auto noAlert = [](VUZez::DeferredCatalogProps&) { return true; };
    return fillSnapOp<AMDeferredCatalogProp, JMJobSnapDeferredCatalogStats,
                      ArchGroupAppSubsetForDeferredCatalog>(kDeferredCatalog, storagePolicyId,
                                                            resp->deferredCatalog, error, log, noAlert);
}
