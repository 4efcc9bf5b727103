// Starting a storage policy over by XML request: the policy or the global policy its primary copy uses,
// its running reconstruction jobs stopped and its store sealed when asked, the start-over procedure, and
// the audit record that lists the subclients whose next backup is full.
#include <string>
#include <vector>

#include "Db/Proc/ArchPerformStartOver.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/events/EvEventArguments.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "db/DBtable.h"
#include "core/util/HtmlEscape.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/MMMiscDB.h"
#include "messages/MediaManager/MMStartOverReq.h"
#include "messages/MediaManager/MMStartOverResp.h"
#include "messages/TwEntities/SubClientEntity.h"
#include "operations/SealStore.h"
#include "rules/DeletionTexts.h"

using namespace requestframe;

namespace {

// Answers a start-over request with an MMStartOverResp whose code and message come from one worker
// lambda. The worker parses and bounds the request, reads the policy and checks the view right.
// When the policy's default copy is linked to a global policy, it also checks the right on that
// policy and acts on that policy's default copy. When a seal is asked for a deduplication copy, it
// stops running reconstruction jobs and seals the store. It then runs the start-over procedure on
// its own transaction, collects one subclient per row, and commits only after the audit record
// listing them is written. Any failure sets the code, and sometimes the text, and returns; the
// caller then fills a missing text from the catalogue and raises a major event.
constexpr const char* kTag = "onMsgStartOver";
// Response codes of the start-over; messageOfCode maps them to catalogue texts when the worker set
// no text.
constexpr long long kNotParsed = 44023;
constexpr long long kRowNotRead = 261;
constexpr long long kProcedureFailed = 259;
// The database could not keep the start-over's record: answered as its database failures are.
constexpr long long kRecordNotWritten = kProcedureFailed;
// A refusal always sets its own text, so messageOfCode is not used for it.
constexpr long long kDenied = 44040;
constexpr long long kNothingToSeal = 0x2300052b;
// Bit of dedupeFlags that marks a deduplication copy; a seal is attempted only when it is set.
constexpr long long kDedupeCopy = 0x40000;
constexpr int kStartOver = 0x5400028a;  // audit operation
// A block is closed once it passes this size, so a block can exceed it by one subclient's lines.
constexpr size_t kHtmlBlock = 800;

// The catalogue message of a start-over's own response code.
unsigned long messageOfCode(long long code) {
    // Example: kNotParsed gives 0x230004a4; kRowNotRead and kProcedureFailed, and so
    // kRecordNotWritten, give 0x50000012; any other code gives 0x50000006.
    switch (code) {
        case kNotParsed:
            return 0x230004a4;
        case kRowNotRead:
        case kProcedureFailed:
            return 0x50000012;
        default:
            return 0x50000006;
    }
}

// Turns a null text column into an empty string.
const char* textOf(const char* text) { return text ? text : ""; }

template <class Binding>
bool readRow(Binding& binding, typename Binding::Row& row) {
    // Any non-zero read, including 100 for no row, returns false and leaves row untouched.
    if (getOneRow(&binding, false, -1, 0) != 0) return false;
    row = *binding.getDataPtr();
    return true;
}

}  // namespace

// The subclients as HTML blocks of about 800 characters, each one audit parameter; the names are escaped.
bool EvArchMgrXML::addSubClientsAudit(std::vector<TwEntities::SubClientEntity>& subclients, VuZezAudit& audit,
                                      int locale) {
    EvMessageContainer& message = m_eventMessage;
    // With no subclients, no parameter is added.
    if (subclients.empty()) return true;
    std::string block = "<HTML>";
    // Closes the current block and adds it as one audit parameter.
    auto close = [&] {
        block += "</HTML>";
        addAuditParam(audit, message, 0x5500059d, block.c_str());
    };
    for (const TwEntities::SubClientEntity& s : subclients) {
        // Checked before each subclient. Example: a block at 820 characters is added, and the next
        // subclient starts a fresh block.
        if (block.size() > kHtmlBlock) {
            close();
            block = "<HTML>";
        }
        // Each subclient adds a client line and then a subclient line, both worded by the deletion
        // texts for the locale, with every name escaped.
        block += "<BR>" + deletions::clientLine(locale, htmlEscape(s.clientName.get())) + "<BR> &nbsp;&nbsp ";
        block += deletions::subclientLine(locale, s.appTypeId.get(), htmlEscape(s.appTypeName.get()),
                                          htmlEscape(s.instanceName.get()), htmlEscape(s.backupsetName.get()),
                                          htmlEscape(s.subclientName.get()));
    }
    // The last block is added here, so a non-empty list always gives at least one parameter.
    close();
    return true;
}

// Every outcome ends by serialising the response into xml, which replaces the request text.
void EvArchMgrXML::onMsgStartOver(std::string& xml) {
    MediaManager::MMStartOverReq request;
    MediaManager::MMStartOverResp response;
    long long code = 0;
    std::string text;
    long long policyId = 0;
    std::string policyName;
    std::vector<TwEntities::SubClientEntity> subclients;
    // Captures everything by reference; an early return leaves code, and sometimes text, for the
    // handling after the call.
    auto work = [&]() {
        if (!readRequest(*this, kTag, xml, request)) {
            m_event.Error(kTag, "Failed to unserialize MMStartOver Request");
            code = kNotParsed;
            return;
        }
        if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
            // The refusal text goes into the answer, so the default text for the code is not used.
            text = numbers.refusal(m_event, kTag, m_localeId);
            code = kRequestNumberOutOfRange;
            return;
        }
        policyId = request.storagePolicy.get().storagePolicyId.get();
        ArchGroup policies(nullptr);
        policies.setWhere("id = %d", static_cast<int>(policyId));
        ArchGroup_t policy;
        if (!readRow(policies, policy)) {
            m_event.Error(kTag, "Failed to get row from archGroup table for id[%d]",
                          static_cast<int>(policyId));
            code = kRowNotRead;
            return;
        }
        // The start-over acts on the policy's default copy unless a global policy replaces it
        // below.
        long long copyId = policy.defaultCopy;
        policyName = policy.name;
        m_event.DebugLvl(3, kTag, "Start-Over Request For StoragePolicyId[%d]", static_cast<int>(policyId));
        readHeader(*this, request.header);

        // The right on the requested policy, and on the global policy the start-over then acts on.
        auto admitted = [&](long long id, const std::string& name) {
            std::string reason;
            if (holdsPolicyRight(*this, kViewRight, id, false, reason)) return true;
            m_event.Error(kTag, "Error: Operation Denied [%s]", reason.c_str());
            text = catalogueText(0x41000072, m_localeId, catalogueText(0x5400028a, m_localeId), name, reason);
            if (sendRefusalAlert(m_alert, text) != 0)
                m_event.Error(kTag, "The refusal alert could not be sent.");
            code = kDenied;
            return false;
        };
        if (!admitted(policyId, policyName)) return;

        long long effective = policyId;
        ArchCopyToGlobalPolicy links(nullptr);
        links.setWhere("CopyId = %d", static_cast<int>(copyId));
        // 100 (no link) keeps the requested policy, 0 switches to the global policy, and any other
        // code fails.
        const int linked = getOneRow(&links, false, -1, 0);
        if (linked != 0 && linked != 100) {
            m_event.Error(kTag, "Failed to get row from ArchCopyToGlobalPolicy table for CopyId[%d]",
                          static_cast<int>(copyId));
            code = kRowNotRead;
            return;
        }
        if (linked == 0) {
            effective = links.getDataPtr()->globalPolicyId;
            ArchGroup globals(nullptr);
            globals.setWhere("id = %d", static_cast<int>(effective));
            ArchGroup_t global;
            if (!readRow(globals, global)) {
                m_event.Error(kTag, "Failed to get row from archGroup table for id[%d]",
                              static_cast<int>(effective));
                code = kRowNotRead;
                return;
            }
            if (!admitted(effective, global.name)) return;
            // From here on the global policy's id and default copy are used, while the audit and
            // the events still name the requested policy.
            copyId = global.defaultCopy;
        }
        ArchGroupCopy copies(nullptr);
        copies.setWhere("id = %d", static_cast<int>(copyId));
        ArchGroupCopy_t copy;
        if (!readRow(copies, copy)) {
            m_event.Error(kTag, "Failed to get row from archGroupCopy table for Copyid[%d]",
                          static_cast<int>(copyId));
            code = kRowNotRead;
            return;
        }

        // The seal runs only when asked for and only for a deduplication copy.
        if (request.sealStore.get() != 0 && (copy.dedupeFlags & kDedupeCopy)) {
            MMDebug mmLog;
            auto [listed, jobs] = MMMiscDB(mmLog).getRunningDDBReconJobListForACopy(static_cast<int>(copyId));
            if (listed != 0) {
                m_event.Error(kTag, "Failed to fetch running DDB Recon Jobs, StoragePolicyId[%d], CopyId[%d]",
                              static_cast<int>(effective), static_cast<int>(copyId));
                // The listing's own code becomes the response code.
                code = listed;
                return;
            }
            if (!jobs.empty()) {
                std::string list;
                for (const JMJobInfo_t& job : jobs)
                    list += (list.empty() ? "" : ",") + std::to_string(job.jobId);
                ArchiveManagerKH manager(nullptr);
                // A job that does not stop does not stop the start-over; the answer says so.
                if (manager.killJobs(list, "Killed as part of StartOver") != 0) {
                    m_event.Error(kTag, "Failed to kill the DDB Recon Jobs [%s]: %s", list.c_str(),
                                  manager.getErrorText().c_str());
                    // The warning is added to the answer on both success and failure.
                    m_warningText = "The reconstruction jobs [" + list +
                                    "] could not be killed: " + manager.getErrorText();
                }
            }
            operations::SealRequest seal;
            seal.policyId = effective;
            seal.copyId = copyId;
            // The seal commits on the handler's own transaction before the start-over's
            // transaction starts, so a later start-over failure does not undo it.
            seal.reason = 5;
            seal.userName = request.header.get().user.get().userName.get();
            if (!operations::sealDedupStore(*this, seal)) {
                // A store with no data to seal is not a failure, and the start-over goes on.
                if (m_errorCode == kNothingToSeal) {
                    m_event.Error(kTag,
                                  "Skipping to seal-sidbStore of copyId[%d] due to no-data, errorCode[%lu], "
                                  "errorString[%s]",
                                  static_cast<int>(copyId), static_cast<unsigned long>(m_errorCode),
                                  m_errorText.c_str());
                } else {
                    // The handler's seal error is mapped to a response code, and its text is put
                    // into the answer.
                    code = getErrorCodesForXMLResp(static_cast<int>(m_errorCode));
                    const std::string why = getErrorString();
                    m_event.Error(
                        kTag, "Failed to seal-sidbStores for copyId[%d], errorCode[%lu], errorString[%s]",
                        static_cast<int>(copyId), static_cast<unsigned long>(m_errorCode), why.c_str());
                    text = catalogueText(0x550006d4, m_localeId, why);
                    return;
                }
            }
            m_event.DebugLvl(3, kTag,
                             "SIDB Store for CopyId[%d] sealed as part of Start-Over For StoragePolicyId[%d]",
                             static_cast<int>(copyId), static_cast<int>(policyId));
        }

        // The start-over and its record commit together; an early return rolls back.
        DBtran tran;
        if (tran.startTran() != 0) {
            m_event.Error(kTag, "Failed to start a transaction for the start-over of StoragePolicyId[%d]",
                          static_cast<int>(effective));
            code = kProcedureFailed;
            return;
        }
        ArchPerformStartOver startOver(&tran);
        startOver.setValues(static_cast<int>(effective));
        int fetched = 0;
        // Each row is one subclient; 100 ends the rows.
        for (int rc; (rc = getNextRow(&startOver, &fetched, -1, 0)) != 100;) {
            if (rc != 0) {
                m_event.Error(kTag, "Failed to execute ArchPerformStartOver Sp, StoragePolicyId[%d]",
                              static_cast<int>(effective));
                code = kProcedureFailed;
                return;
            }
            const ArchPerformStartOver_t& row = *startOver.getDataPtr();
            // A row with a positive error code stops the start-over before anything is committed.
            if (row.errorCode > 0) {
                m_event.Error(kTag,
                              "Failed to execute ArchPerformStartOver, StoragePolicyId[%d], ErrorMessage[%s]",
                              static_cast<int>(effective), textOf(row.errorMsg));
                code = kProcedureFailed;
                return;
            }
            TwEntities::SubClientEntity& s = subclients.emplace_back();
            s.clientName.set(textOf(row.clientName));
            s.appTypeName.set(textOf(row.appTypeName));
            s.instanceName.set(textOf(row.instanceName));
            s.backupsetName.set(textOf(row.backupsetName));
            s.subclientName.set(textOf(row.subclientName));
            s.appTypeId.set(row.appTypeId);
        }

        m_audit.clear();
        // The record names the requested policy, even when a global policy was the one started
        // over.
        m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, static_cast<std::int32_t>(policyId));
        m_audit.setGUIAuditOperation(kStartOver, static_cast<std::int32_t>(m_userId));
        addAuditParam(m_audit, m_eventMessage, 0x550006d6, policyName.c_str());
        if (!subclients.empty()) {
            // Heading parameter with no value, followed by the subclient blocks.
            addAuditParam(m_audit, m_eventMessage, 0x550006d7);
            addSubClientsAudit(subclients, m_audit, static_cast<int>(m_localeId));
        }
        // The commit runs only once the audit is written; when the commit is what failed, the
        // logged code is 0.
        if (const int written = m_audit.guiAudit(0); written != 0 || tran.commitTran() != 0) {
            m_event.Error(kTag, "The audit record of the start-over could not be written [%d].", written);
            code = kRecordNotWritten;
            return;
        }
    };
    work();

    // On failure, a missing text is filled from the code, any warning is added, and a major event
    // names the requested policy.
    if (code != 0) {
        if (text.empty()) text = catalogueText(messageOfCode(code), m_localeId);
        if (!m_warningText.empty()) text += " " + m_warningText;
        m_event << policyName.c_str() << text.c_str();
        m_event.MajorEvent(0x550006d5, 0, 0);
    } else {
        // On success the answer is the warning text, which is empty when there is no warning.
        text = m_warningText;
    }
    response.errorCode.set(code);
    response.errorMessage.set(text);
    // The request text in xml is replaced by the serialised response.
    xml.clear();
    response.serialize(xml);
    m_event.DebugLvl(3, kTag,
                     "Start-Over For StoragePolicyId[%d] completed with errorCode[%d], errorString[%s]",
                     static_cast<int>(policyId), static_cast<int>(code), text.c_str());
}
