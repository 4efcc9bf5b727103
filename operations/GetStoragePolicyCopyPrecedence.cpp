// Which copies, with their precedence, serve an instance, a backup set, a subclient or a job: the rows of
// the precedence procedure, or the generic error answer with the event message id itself.
#include <set>
#include <string>

#include "Db/Proc/archGetStoragePolicyCopyInfoWithPrecedence.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "messages/App/GetStoragePolicyCopyPrecedenceDetailsReq.h"
#include "messages/App/GetStoragePolicyCopyPrecedenceResp.h"
#include "operations/OperationsGates.h"
#include "operations/RawErrorResponse.h"

using namespace requestframe;

bool EvArchMgrXML::onMsgGetStoragePolicyCopyPrecendence(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetStoragePolicyCopyPrecendence";
    App::GetStoragePolicyCopyPrecedenceDetailsReq request;
    // Its numbers fit the procedure's 32-bit inputs: a job id is never cut to another job's.
    if (!operations::readRequestOrAnswer(*this, kTag, xml, request, request.header, 0)) return true;
    const TwEntities::SubClientEntity& scope = request.subclient.get();
    if (!request.subclient.isSet() || (!scope.instanceId.isSet() && !scope.backupsetId.isSet() &&
                                       !scope.subclientId.isSet() && !request.jobId.isSet())) {
        m_event.Error(kTag,
                      "Invalid input specified to get the storage policy copy precedence information. Either "
                      "instance id or backupset id or subclient id should be set.");
        setError(*this, 0x5500053b,
                 "Incorrect SubClient entity information passed to get storage policy copy precedence "
                 "information.");
        operations::writeRawGenericError(*this, kTag, xml);
        return true;
    }
    const int instanceId = static_cast<int>(scope.instanceId.get());
    const int backupSetId = static_cast<int>(scope.backupsetId.get());
    const int subclientId = static_cast<int>(scope.subclientId.get());
    const int jobId = static_cast<int>(request.jobId.get());
    m_event.DebugLvl(4, kTag,
                     "Input specified: InstanceId [%d], BackupSetId [%d], SubclientId [%d], JobId [%lld]",
                     instanceId, backupSetId, subclientId, static_cast<long long>(jobId));
    App::GetStoragePolicyCopyPrecedenceResp response;
    response.response.edit().errorCode.set(0);

    ArchGetStoragePolicyCopyInfoWithPrecedence copies(nullptr);
    copies.setIsolationType(4);
    copies.setValues(instanceId, backupSetId, subclientId, jobId);
    int fetched = 0;
    int rc = 0;
    std::set<long long> policies;
    while ((rc = getNextRow(&copies, &fetched, -1, 0)) == 0) {
        const ArchGetStoragePolicyCopyInfoWithPrecedence_t& row = *copies.getDataPtr();
        policies.insert(row.o_ArchGroupId);
        App::StoragePolicyCopyPrecedence& item = response.precedences.add();
        TwEntities::StoragePolicyCopyEntity& copy = item.copy.edit();
        copy.copyId.set(row.o_ArchGroupCopyId);
        copy.copyName.set(row.o_ArchGroupCopyName);
        copy.storagePolicyId.set(row.o_ArchGroupId);
        copy.storagePolicyName.set(row.o_ArchGroupName);
        item.precedence.set(row.o_ArchGroupCopyPrecedence);
    }
    // The answer names policies and copies: only those the user may see, as the other copy reads test it.
    if (rc == 100)
        for (const long long policyId : policies)
            if (!operations::admitPolicyRight(*this, kTag, kViewRight, policyId,
                                              [&] { operations::writeRawGenericError(*this, kTag, xml); }))
                return true;
    if (rc != 100) {
        // The rows read before the failure are not answered.
        m_event.Error(kTag, "Error: Failed to get storage policy copy precedence information. Error [%d].",
                      rc);
        m_errorCode = 0x23000ab1;
        m_errorText = catalogueText(0x230001e3, m_localeId);
        operations::writeRawGenericError(*this, kTag, xml);
    } else if (const int written = response.serialize(xml); written != 0) {
        m_event.Error(kTag, "Error [%d] return from App::GetStoragePolicyCopyPrecedenceResp::serialize.",
                      written);
        xml.clear();
    }
    return true;
}
