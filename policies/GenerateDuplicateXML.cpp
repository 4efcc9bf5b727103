/*
 * Exports one storage policy, or one of its copies, as the XML of a creation request and writes it
 * to a file. generateDuplicateXML first checks that the user may view the policy. It then has
 * buildCopyDescription fill a copy description and hands that to exportPolicy or exportCopy. These
 * read the copy and policy rows, plus the optional global policy, media refresh, alert and
 * extended retention rows, into the request, and move the description into it last. The request is
 * serialized, placeExportFile picks the folder and name, and writeExportFile writes the text.
 */
#include <fcntl.h>

#include <cstdint>
#include <string>

#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archTask.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "host/files/COdFile.h"
#include "host/log/EvGetLocText.h"
#include "managers/JMAppMgr.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "policies/DuplicateXml.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

using duplicatexml::kTag;

namespace {

// Right and entity type handed to the view test in generateDuplicateXML.
constexpr int kViewRight = 4;
constexpr int kStoragePolicyEntity = 17;
// Written files replace any older one whole and are readable by the service's group only.
constexpr int kExportOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
// With O_CREAT the mode applies only when open creates the file, so an existing file keeps its
// mode while O_TRUNC empties it. O_NOFOLLOW makes the open fail when the final path component is a
// symbolic link.
constexpr int kExportFileMode = 0640;

// Null text columns become empty strings, so request setters are never handed a null pointer.
const char* textOf(const char* heapText) { return heapText ? heapText : ""; }

// Seconds as the export writes them: a signed 32-bit number.
std::int64_t seconds32(long long seconds) { return static_cast<std::int32_t>(seconds); }

// Splits a count of seconds into whole hours and minutes: leftover seconds are dropped and hours
// are not wrapped. For example, 5430 gives 1 h 30 min and 90000 gives 25 h 0 min.
void setClockTime(App::TimeOfDay& time, int seconds) {
    time.hours.set(seconds / 3600);
    time.minutes.set(seconds % 3600 / 60);
}

// Both wait times come from the copy row's seconds values through setClockTime, so any seconds
// below a minute are lost.
void setWaitTimes(App::StoragePolicyCopyInfo& copy, const ArchGroupCopy_t& row) {
    App::TimeOfDayPair& wait = copy.waitTimes.edit();
    setClockTime(wait.offlineWait.edit(), row.waitForIfOffline);
    setClockTime(wait.busyWait.edit(), row.waitForIfBusy);
}

// The encrypt switch is derived from the cipher: an encType of 0 or below gives encrypt 0 and any
// positive value gives 1. The cipher and key length are copied as stored either way.
void setEncryption(App::StoragePolicyCopyInfo& copy, const ArchGroupCopy_t& row) {
    App::CopyEncryption& encryption = copy.encryption.edit();
    encryption.encrypt.set(row.encType > 0 ? 1 : 0);
    encryption.cipher.set(row.encType);
    encryption.keyLength.set(row.encKeyLen);
}

// Sets the isolation type and a printf-style condition on the binding, then returns getOneRow's
// code. Callers treat 0 as a row read, 100 as no matching row and anything else as a failure.
template <class Binding, class... Args>
int firstRow(Binding& table, const char* condition, Args... args) {
    table.setIsolationType(4);
    table.setWhere(condition, args...);
    return getOneRow(&table, false, -1, 0);
}

// Reports the failed read with the table's own error text and returns false, so a caller can stop
// with a single return unreadable(...).
bool unreadable(EvArchMgrXML& handler, const DBtable& table, const char* name, int rc) {
    rules::reportUnreadableRow(handler, kTag, name, rc, table.getErrorStr(rc));
    return false;
}

// Sets the handler's error to id 0x50000012 with its catalogue text in the request's locale.
void setReadError(EvArchMgrXML& handler) {
    char text[1024] = "";
    EvGetLocText(0x50000012, text, sizeof text, handler.m_localeId);
    handler.m_errorCode = 0x50000012;
    handler.m_errorText = text;
}

// The global policy a copy is linked to: 0 with its row, 100 when it has none, else the database's code.
int readGlobalPolicy(ArchGroup& policy, int copyId) {
    // The subquery may match several linked policies; getOneRow yields one of them.
    return firstRow(policy,
                    "id IN (select globalPolicyId from archCopyToGlobalPolicy with(readuncommitted) where "
                    "copyId = %d)",
                    copyId);
}

// Fills a policy creation request from a copy and its policy. Flags come from the handler before
// any row is read. The copy row then gives the primary copy's name, wait times, encryption and
// activity, and the policy row gives name, description and stream count. policyName receives the
// stored name for the file name.
bool exportPolicy(EvArchMgrXML& handler, int policyId, int copyId, App::StoragePolicyCopyInfo& copy,
                  App::CreateStoragePolicyReq& request, std::string& policyName) {
    App::StoragePolicyFlags* flags = &copy.policyFlags.edit();
    handler.setArchiveGroupFlags(flags, policyId);

    ArchGroupCopy copyRow(nullptr);
    int rc = firstRow(copyRow, "id = %d ", copyId);
    if (rc != 0) return unreadable(handler, copyRow, "ArchGroupCopy", rc);
    const ArchGroupCopy_t& c = *copyRow.getDataPtr();
    request.primaryCopyName.set(c.name);
    setWaitTimes(copy, c);
    setEncryption(copy, c);
    copy.isActive.set(c.isActive);

    ArchGroup policyRow(nullptr);
    rc = firstRow(policyRow, "id = %d ", policyId);
    if (rc != 0) return unreadable(handler, policyRow, "ArchGroup", rc);
    const ArchGroup_t& p = *policyRow.getDataPtr();
    policyName = p.name;
    request.storagePolicyName.set(p.name);
    request.description.set(textOf(p.description));
    request.numberOfStreams.set(p.maxStreams);
    // isPrimary is 1 only when the policy's default copy is this copy, e.g. defaultCopy 12 with
    // copyId 12.
    copy.isPrimary.set(p.defaultCopy == copyId ? 1 : 0);

    // An incremental policy id of 0 means none. A nonzero id whose row is missing (code 100) fails
    // the export like any read error, because firstRow's 100 is not excused here.
    if (p.incrSP != 0) {
        ArchGroup incremental(nullptr);
        rc = firstRow(incremental, "id = %d ", p.incrSP);
        if (rc != 0) return unreadable(handler, incremental, "ArchGroup", rc);
        request.incrementalPolicy.edit().storagePolicyName.set(incremental.getDataPtr()->name);
    }

    ArchGroup global(nullptr);
    // Unlike the incremental policy, a missing global policy is normal: 100 leaves globalPolicy
    // unset and only other codes fail the export.
    rc = readGlobalPolicy(global, copyId);
    if (rc == 0)
        request.globalPolicy.edit().storagePolicyName.set(global.getDataPtr()->name);
    else if (rc != 100)
        return unreadable(handler, global, "ArchGroup", rc);

    // copy is moved in last, after every field is set; the caller's object is left moved-from.
    request.primaryCopy.set(std::move(copy));
    return true;
}

// The new deduplication database rules of the copy's store-sealing task, when it has an active one.
bool setNewDDBRules(EvArchMgrXML& handler, int taskId, App::StoragePolicyCopyInfo& copy) {
    ArchTask task(nullptr);
    // A missing task row (100) fails the export like any other read error.
    const int rc = firstRow(task, "id = %d", taskId);
    if (rc != 0) return unreadable(handler, task, "ArchTask", rc);
    const ArchTask_t& t = *task.getDataPtr();
    // A task of another type, or one that is not active, leaves newDDBRules untouched and still
    // succeeds.
    if (t.type != 1 || t.active != 1) return true;
    App::NewDDBRules& rules = copy.newDDBRules.edit();
    // periodType 3 sets a day rule and 4 a month rule. Because both come from one field, at most
    // one of the two applies, while the size rule is independent of both.
    if (t.periodType == 3) {
        rules.dayRule.set(1);
        rules.days.set(t.numPeriod);
    }
    if (t.dataSizeGB > 0) {
        rules.sizeRule.set(1);
        // Integer division by 1024: 2560 GB gives 2, and 1000 GB gives 0 while the size rule is
        // still switched on.
        rules.sizeTB.set(t.dataSizeGB / 1024);
    }
    if (t.periodType == 4) {
        rules.monthRule.set(1);
        rules.months.set(t.numPeriod);
        // The next event's database time is converted to UTC seconds and then narrowed to the
        // export's 32-bit form.
        rules.monthRuleStart.edit().time.set(seconds32(JMAppMgr::DbDatetimeToUlongUTCTime(t.nextEvent)));
    }
    return true;
}

// Fills the aux copy fallen-behind alert from the procedure's row for this copy, called with 2 as
// its second value. No row (100) is not an error. Any other code logs, sets error 0x50000012 and
// stops the export.
bool setFallenBehindAlert(EvArchMgrXML& handler, int copyId, App::StoragePolicyCopyInfo& copy) {
    ArchGetAuxCopyFallenBehindInfo info(nullptr);
    info.setValues(copyId, 2);
    const int rc = getOneRow(&info, false, -1, 0);
    if (rc != 0 && rc != 100) {
        handler.m_event.Error(kTag, " Error in fetching aux copy fallen behind alert info [%d]", rc);
        setReadError(handler);
        return false;
    }
    App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.edit();
    // With no row, a value-initialized row stands in and the alert is written from it the same
    // way. An enabled flag of 0 gives alert 0 and nothing else.
    const ArchGetAuxCopyFallenBehindInfo_t row =
        rc == 0 ? *info.getDataPtr() : ArchGetAuxCopyFallenBehindInfo_t();
    if (row.auxCopyAlertEnabled == 0) {
        alert.alert.set(0);
        return true;
    }
    alert.alert.set(1);
    // Each limit is switched on only when nonzero, and its value is written only then. For
    // example, 0 GB, 6 hours and 0 days give amountState 0, hoursState 1 with hours 6, and
    // daysState 0.
    alert.amountState.set(row.auxCopyAlertGB != 0 ? 1 : 0);
    // The GB amount is narrowed through seconds32, like the times.
    if (row.auxCopyAlertGB != 0) alert.amountGB.set(seconds32(row.auxCopyAlertGB));
    alert.hoursState.set(row.auxCopyAlertHours != 0 ? 1 : 0);
    if (row.auxCopyAlertHours != 0) alert.hours.set(row.auxCopyAlertHours);
    alert.daysState.set(row.auxCopyAlertDays != 0 ? 1 : 0);
    if (row.auxCopyAlertDays != 0) alert.days.set(row.auxCopyAlertDays);
    return true;
}

// The first three extended rules, in the table's order.
bool setExtendedRules(EvArchMgrXML& handler, int copyId, App::RetentionRules& retention) {
    // Reads the copy's extended retention rows one by one with getNextRow and fills at most three
    // slots, in row order.
    ArchAgingRuleExtended rules(nullptr);
    rules.setIsolationType(4);
    rules.setWhere("copyId = %d", copyId);
    xj::Object<App::ExtendedRetentionRule>* slots[] = {&retention.extendedRule1, &retention.extendedRule2,
                                                       &retention.extendedRule3};
    int fetched = 0;
    int rc;
    for (size_t n = 0; (rc = getNextRow(&rules, &fetched, -1, 0)) == 0; ++n) {
        // Rows past the third are still fetched rather than breaking off. The loop therefore ends
        // only on getNextRow's end code, and a read error on a later row is still caught.
        if (n >= std::size(slots)) continue;
        const ArchAgingRuleExtended_t& r = *rules.getDataPtr();
        App::ExtendedRetentionRule& rule = slots[n]->edit();
        // state 1 marks a filled slot; slots without a row are left as they were.
        rule.state.set(1);
        rule.ruleValue.set(r.retentionRule);
        rule.retentionDays.set(r.retentionDays);
        rule.graceDays.set(r.GraceDays);
        rule.everyXHours.set(r.EveryXHours);
    }
    // 100 is the normal end of the rows, including when the copy has none; any other code fails
    // the export.
    if (rc != 100) return unreadable(handler, rules, "ArchAgingRuleExtended", rc);
    return true;
}

// Fills a copy creation request. Extended flags and selective copy rules come from the handler,
// and the copy row gives most settings. Then come the owning policy, the optional global policy,
// the optional media refresh row, the fallen-behind alert and the extended retention rules. Any
// failure here, apart from an optional row being absent, stops the export. policyName and copyName
// are set for the file name.
bool exportCopy(EvArchMgrXML& handler, int copyId, App::StoragePolicyCopyInfo& copy,
                App::CreateStoragePolicyCopyReq& request, std::string& policyName, std::string& copyName) {
    App::StoragePolicyCopyExtendedFlags* extended = &copy.extendedFlags.edit();
    handler.setArchiveGroupCopyExtendedFlags(extended, copyId);
    App::SelectiveCopyRules* selective = &copy.selectiveCopyRules.edit();
    handler.setSelectiveCopyRules(selective, copyId);

    ArchGroupCopy copyRow(nullptr);
    int rc = firstRow(copyRow, "id = %d ", copyId);
    if (rc != 0) return unreadable(handler, copyRow, "ArchGroupCopy", rc);
    const ArchGroupCopy_t& c = *copyRow.getDataPtr();
    copyName = c.name;
    request.zonera.edit().zoneraId.set(c.origZNzoneraID);
    copy.sourceCopy.edit().copyId.set(c.sourceCopyId);
    copy.copyType.set(c.type);
    copy.isActive.set(c.isActive);
    copy.isSnapCopy.set(c.isSnapCopy);
    copy.isMirrorCopy.set(c.isMirrorCopy);
    copy.startTime.edit().time.set(seconds32(c.startTime));
    copy.endTime.edit().time.set(seconds32(c.endTime));
    copy.networkWriteSpeed.set(c.NWWriteSpeed);
    copy.maxCacheDBSizeMB.set(c.maxCacheDBSizeMB);
    setEncryption(copy, c);
    App::DataVerificationSettings& verification = copy.dataVerification.edit();
    // Bits 0x80 and 0x100 of the copy's flags give the two verification switches: flags 0x180 set
    // both, and 0x80 sets only verifyAllBackups.
    verification.verifyAllBackups.set((c.flags & 0x80) != 0 ? 1 : 0);
    verification.verifyAllFulls.set((c.flags & 0x100) != 0 ? 1 : 0);
    verification.startTime.edit().time.set(seconds32(c.archCheckStartTime));
    verification.validPeriod.set(c.archCheckValidPeriod);
    verification.validPeriodType.set(c.archCheckValidPeriodType);
    setWaitTimes(copy, c);
    copy.delayDays.set(c.delayedDays);
    copy.mediaSettings.edit().multiplexingFactor.set(c.maxMultiplex);
    copy.maxStreams.set(c.maxStreamNum);
    copy.retentionRules.edit().ruleStart.edit().calendarId.set(c.calendarId);

    // The store-sealing task is read only for a positive task id; 0 or below leaves newDDBRules
    // unset.
    if (c.sealStoreTaskId > 0 && !setNewDDBRules(handler, c.sealStoreTaskId, copy)) return false;

    ArchGroup owner(nullptr);
    // The owner is found by subquery through the copy's archGroupId. A missing owner row fails the
    // export.
    rc = firstRow(owner, "id = (select archGroupId from archGroupCopy where id = %d )", copyId);
    if (rc != 0) return unreadable(handler, owner, "ArchGroup", rc);
    policyName = owner.getDataPtr()->name;
    // The request's copy and the source copy both carry the owner's name. The source copy also
    // gets this copy's own name, next to the source copy id read from the row.
    copy.copy.edit().storagePolicyName.set(policyName);
    copy.sourceCopy.edit().storagePolicyName.set(policyName);
    copy.sourceCopy.edit().copyName.set(copyName);

    ArchGroup global(nullptr);
    rc = readGlobalPolicy(global, copyId);
    if (rc == 0) {
        copy.globalPolicy.edit().storagePolicyId.set(global.getDataPtr()->id);
        copy.globalPolicy.edit().storagePolicyName.set(global.getDataPtr()->name);
    } else if (rc != 100) {
        return unreadable(handler, global, "ArchGroup", rc);
    }

    ArchCopyMediaRefreshProp refresh(nullptr);
    // A missing media refresh row leaves mediaRefresh unset. When the row exists, its flags are
    // passed as 32 unsigned bits to rules::writeFlagFields with the media refresh field table.
    rc = firstRow(refresh, "copyId = %d ", copyId);
    if (rc == 0) {
        const ArchCopyMediaRefreshProp_t& r = *refresh.getDataPtr();
        App::MediaRefreshRule& rule = copy.mediaSettings.edit().mediaRefresh.edit();
        rules::writeFlagFields(rules::kMediaRefreshFlagFields, static_cast<std::uint32_t>(r.flags),
                               rule.flags.edit());
        rule.afterWritten.edit().days.set(r.daysAfterWritten);
        rule.beforeAged.edit().days.set(r.daysBeforeAged);
        rule.percentage.set(r.percentage);
    } else if (rc != 100) {
        return unreadable(handler, refresh, "ArchCopyMediaRefreshProp", rc);
    }

    // The alert and the extended rules are filled before the move, so copy is complete when the
    // request takes it.
    if (!setFallenBehindAlert(handler, copyId, copy)) return false;
    if (!setExtendedRules(handler, copyId, copy.retentionRules.edit())) return false;
    request.copyInfo.set(std::move(copy));
    return true;
}

// The policy whose view right an export needs: the policy itself, or the one that owns the copy.
int policyToView(int policyId, int copyId, bool policyExport) {
    // For a copy export, the copy row's archGroupId is used; a copy that cannot be read gives 0.
    if (policyExport) return policyId;
    ArchGroupCopy copy(nullptr);
    return firstRow(copy, "id = %d ", copyId) == 0 ? copy.getDataPtr()->archGroupId : 0;
}

// Writes exactly `text`; a file that could not be written whole is removed.
bool writeExportFile(EvArchMgrXML& handler, const duplicatexml::ExportFile& target, const std::string& text) {
    // A folder not reported as existing (anything but 1) is created. A failure to create it ends
    // the write before any file is opened.
    if (COdPath::Exists(target.folder) != 1) {
        const COdError created = COdDirectory::Create(target.folder, true);
        if (created.IsError()) {
            handler.m_event.DebugLvl(1, kTag, "Error [%s] creating [%s] ", created.AsString().c_str(),
                                     target.folder.c_str());
            return false;
        }
    }
    // folder and name are joined without a separator, so folder must already end with one.
    const std::string path = target.folder + target.name;
    COdFile file;
    const COdError opened = file.Open(path, kExportOpenFlags, kExportFileMode);
    if (opened.IsError()) {
        handler.m_event.DebugLvl(1, kTag, "Error opening [%s] for writing:%s", target.name.c_str(),
                                 opened.AsString().c_str());
        return false;
    }
    COdError failed = file.Write(text.data(), text.size(), nullptr);
    // A file whose close fails may not hold the text either.
    if (!failed.IsError()) failed = file.Close();
    if (failed.IsError()) {
        handler.m_event.DebugLvl(1, kTag, "Error writing XML to file [%s]:%s", target.name.c_str(),
                                 failed.AsString().c_str());
        // The partly written file is removed by path and the handle is then closed, so no
        // truncated export is left under the name.
        COdFile::Delete(path, false);
        file.Close();
        return false;
    }
    return true;
}

}  // namespace

bool EvArchMgrXML::generateDuplicateXML(int policyId, int copyId, std::string& path, bool policyExport) {
    // Either id below 1 ends the export at once, without setting an error.
    if (policyId < 1 || copyId < 1) return false;

    // The export hands out a policy's whole configuration: only to a user who may see the policy.
    std::string reason;
    // For a copy export, the right is checked on the copy's owning policy; that one id fills both
    // id fields of the ChangePermission.
    const int viewed = policyToView(policyId, copyId, policyExport);
    const ChangePermission view{
        static_cast<unsigned int>(m_userId), kViewRight, kStoragePolicyEntity, viewed, m_zoneraId, viewed};
    if (!testChangePermission(*this, m_localeId, view, reason)) {
        m_event.Error(kTag, "Export of storage policy [%d] copy [%d] denied: %s", policyId, copyId,
                      reason.c_str());
        // The refusal keeps the checker's reason as the error text.
        m_errorCode = 0x230006ed;
        m_errorText = reason;
        return false;
    }

    App::StoragePolicyCopyInfo copy;
    // buildCopyDescription fills the shared copy description before either request is built;
    // exportPolicy and exportCopy add to it and move it in.
    if (!duplicatexml::buildCopyDescription(*this, copyId, copy)) return false;

    std::string text;
    std::string defaultName;
    if (policyExport) {
        App::CreateStoragePolicyReq request;
        std::string policyName;
        if (!exportPolicy(*this, policyId, copyId, copy, request, policyName)) return false;
        // A nonzero serialize result empties the text, so both failure kinds end in the single
        // empty-text check below.
        if (request.serialize(text, false) != 0) text.clear();
        // When fileNamePart returns the names unchanged, policy Gold gives
        // CreateSP_[Gold]_Prop.xml, and its copy Aux gives CreateCopy_[Gold][Aux]_Prop.xml.
        defaultName = "CreateSP_[" + duplicatexml::fileNamePart(policyName) + "]_Prop.xml";
    } else {
        App::CreateStoragePolicyCopyReq request;
        std::string policyName;
        std::string copyName;
        if (!exportCopy(*this, copyId, copy, request, policyName, copyName)) return false;
        if (request.serialize(text, false) != 0) text.clear();
        defaultName = "CreateCopy_[" + duplicatexml::fileNamePart(policyName) + "][" +
                      duplicatexml::fileNamePart(copyName) + "]_Prop.xml";
    }
    if (text.empty()) {
        m_event.DebugLvl(1, kTag, "serialization failed.");
        return false;
    }

    duplicatexml::ExportFile target;
    // placeExportFile turns the caller's path and the default name into the target folder and
    // name.
    if (!duplicatexml::placeExportFile(*this, path, defaultName, target)) return false;
    // path is set to the chosen name before writing, so the caller gets it back even when the
    // write then fails.
    path = target.name;
    return writeExportFile(*this, target, text);
}
