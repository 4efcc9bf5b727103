// Stand-in of the data still to be copied, per storage policy copy or per client, as the XML text of the
// requested view. Data waits for a copy while its job's entry on the copy (JMJobDataStats, data type 1,
// not disabled) has not reached status 100; what waits is the job's bytes less what the copy holds of
// them already. A user sees only the storage policies (and, per client, the clients) he may see.
#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"
#include "xml/XJMessage.h"

// The request field the procedure reads, and the views it writes, under the message classes' names.
namespace VUZez {
namespace {
#define DATATOBECOPIED_REQ_FIELDS(F) F(2, xj::Int64, viewType)
XJ_MESSAGE(DataToBeCopied_Req, 415, 0xdd3ddab, DATATOBECOPIED_REQ_FIELDS)

#define POLICY_DATA_FIELDS(F)            \
    F(1, xj::Int64, storagePolicyId)     \
    F(2, xj::Text, storagePolicyName)    \
    F(3, xj::Int64, copyId)              \
    F(4, xj::Text, copyName)             \
    F(5, xj::Int64, dataToBeCopiedBytes) \
    F(6, xj::Int64, jobCount)
XJ_MESSAGE(StoragePolicyDataToBeCopied, 0, 0, POLICY_DATA_FIELDS)

#define POLICY_VIEW_FIELDS(F) F(1, xj::List<StoragePolicyDataToBeCopied>, storagePolicies)
XJ_MESSAGE(StoragePolicyAggregationViewDetails, 70, 0, POLICY_VIEW_FIELDS)

#define CLIENT_DATA_FIELDS(F)            \
    F(1, xj::Int64, clientId)            \
    F(2, xj::Text, clientName)           \
    F(3, xj::Int64, dataToBeCopiedBytes) \
    F(4, xj::Int64, jobCount)
XJ_MESSAGE(ClientDataToBeCopied, 0, 0, CLIENT_DATA_FIELDS)

#define CLIENT_VIEW_FIELDS(F) F(1, xj::List<ClientDataToBeCopied>, clients)
XJ_MESSAGE(ClientAggregationViewDetails, 687, 0, CLIENT_VIEW_FIELDS)
}  // namespace
}  // namespace VUZez

namespace archdb {
namespace {

enum View : int64_t { kPerStoragePolicy = 1, kPerClient = 2 };

const char* const kWaitingData =
    "FROM JMJobDataStats d JOIN JMBkpStats j ON j.jobId = d.jobId "
    "JOIN archGroupCopy c ON c.id = d.archGrpCopyId JOIN archGroup g ON g.id = d.archGrpId "
    "WHERE IFNULL(d.disabled, 0) = 0 AND d.status <> 100 AND d.archGrpId > 0 AND IFNULL(d.dataType, 1) = 1 "
    "AND ";
const char* const kWaitingBytes =
    "SUM(IFNULL(j.totalUncompBytes, 0) - MAX(IFNULL(d.unCompSize, 0), 0)), COUNT(DISTINCT d.jobId) ";

int policyView(BodyCall& call, std::string& xml) {
    std::vector<DbRow> rows;
    if (int rc = body::run(call,
                           std::string("SELECT g.id, g.name, c.id, c.name, ") + kWaitingBytes + kWaitingData +
                               body::visibleTo(1, secrights::kStoragePolicy, "g.id") +
                               " GROUP BY g.id, c.id ORDER BY g.name, c.name, c.id",
                           {call.inputs[1]}, &rows))
        return rc;
    VUZez::StoragePolicyAggregationViewDetails view;
    for (const DbRow& r : rows) {
        auto& item = view.storagePolicies.add();
        item.storagePolicyId.set(r[0].asInt());
        item.storagePolicyName.set(r[1].asText());
        item.copyId.set(r[2].asInt());
        item.copyName.set(r[3].asText());
        item.dataToBeCopiedBytes.set(r[4].asInt());
        item.jobCount.set(r[5].asInt());
    }
    return view.serialize(xml, false, &call.error);
}

int clientView(BodyCall& call, std::string& xml) {
    std::vector<DbRow> rows;
    if (int rc = body::run(call,
                           std::string("SELECT cl.id, cl.name, ") + kWaitingBytes +
                               "FROM APP_Application a JOIN APP_Client cl ON cl.id = a.clientId "
                               "JOIN (SELECT d.* " +
                               kWaitingData + body::visibleTo(1, secrights::kStoragePolicy, "g.id") +
                               ") d ON d.appId = a.id JOIN JMBkpStats j ON j.jobId = d.jobId WHERE " +
                               body::visibleTo(1, secrights::kClient, "cl.id") +
                               " GROUP BY cl.id ORDER BY cl.name, cl.id",
                           {call.inputs[1]}, &rows))
        return rc;
    VUZez::ClientAggregationViewDetails view;
    for (const DbRow& r : rows) {
        auto& item = view.clients.add();
        item.clientId.set(r[0].asInt());
        item.clientName.set(r[1].asText());
        item.dataToBeCopiedBytes.set(r[2].asInt());
        item.jobCount.set(r[3].asInt());
    }
    return view.serialize(xml, false, &call.error);
}

// One row: the view's text, or NULL for a view the request does not name.
int groupsGetDataToBeCopied(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchGroupsGetDataToBeCopied", 2)) return rc;
    VUZez::DataToBeCopied_Req request;
    std::string parseError;
    if (request.unserialize(body::textInput(call, 0), &parseError) != 0)
        return body::refuse(call,
                            "ArchGroupsGetDataToBeCopied: not a data-to-be-copied request: " + parseError);
    std::string xml;
    int rc = 0;
    if (request.viewType.get() == kPerStoragePolicy)
        rc = policyView(call, xml);
    else if (request.viewType.get() == kPerClient)
        rc = clientView(call, xml);
    else {
        call.rows.push_back({DbValue::null()});
        return 0;
    }
    if (rc != 0) return rc;
    call.rows.push_back({body::text(std::move(xml))});
    return 0;
}

const BodyRegistrar dataToBeCopied("ArchGroupsGetDataToBeCopied", groupsGetDataToBeCopied);

}  // namespace
}  // namespace archdb
