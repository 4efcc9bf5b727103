// Stand-in of the procedure that answers the size of copies as one message text: for each copy the request
// names (every copy when it names none) that its user may see, the jobs it holds valid data of and their
// bytes. It always answers a message, also when no copy qualifies.
#include "db/bodies/BodySupport.h"
#include "db/bodies/JobsOnCopies.h"
#include "host/security/SecurityRights.h"
#include "messages/App/GetStoragePolicyCopySizeInfoReq.h"
#include "messages/App/GetStoragePolicyCopySizeInfoResp.h"

namespace archdb {
namespace {

using namespace body;

int copySizes(BodyCall& call) {
    if (int rc = expectInputs(call, "archGetStoragePolicyCopySizeInfo", 3)) return rc;
    App::GetStoragePolicyCopySizeInfoReq request;
    std::string why;
    if (request.unserialize(textInput(call, 2), &why) != 0)
        return refuse(call, "The copy size request cannot be read: " + why);
    const DbValue user = DbValue::integer(request.header.get().user.get().userId.get());
    const std::string sql =
        "SELECT C.id, C.name, G.id, G.name, (SELECT COUNT(*) FROM JMJobDatastats J WHERE J.archGrpCopyId = "
        "C.id AND J.status BETWEEN ?4 AND ?5), (SELECT COALESCE(SUM(J.unCompSize), 0) FROM JMJobDatastats "
        "J WHERE J.archGrpCopyId = C.id AND J.status BETWEEN ?4 AND ?5) FROM archGroupCopy C JOIN archGroup "
        "G ON G.id = C.archGroupId WHERE (?2 > 0 AND C.id = ?2 OR ?2 <= 0 AND (?3 <= 0 OR C.archGroupId = "
        "?3)) AND " +
        visibleToAny(
            1, {{secrights::kStoragePolicy, "C.archGroupId"}, {secrights::kStoragePolicyCopy, "C.id"}}) +
        " ORDER BY C.id";
    std::vector<std::pair<int64_t, int64_t>> asked;  // copy id, storage policy id; 0 for any
    for (const TwEntities::StoragePolicyCopyEntity& c : request.copies.get())
        asked.emplace_back(c.copyId.get(), c.storagePolicyId.get());
    if (asked.empty()) asked.emplace_back(0, 0);
    App::GetStoragePolicyCopySizeInfoResp resp;
    std::vector<int64_t> answered;
    for (const auto& [copyId, policyId] : asked) {
        std::vector<DbRow> rows;
        if (int rc = run(call, sql,
                         {user, DbValue::integer(copyId), DbValue::integer(policyId),
                          DbValue::integer(kFirstValidJobStatus), DbValue::integer(kLastValidJobStatus)},
                         &rows))
            return rc;
        for (const DbRow& r : rows) {
            bool seen = false;
            for (int64_t id : answered) seen = seen || id == r[0].asInt();
            if (seen) continue;
            answered.push_back(r[0].asInt());
            App::StoragePolicyCopySizeInfo& size = resp.copySizes.add();
            TwEntities::StoragePolicyCopyEntity& copy = size.copy.edit();
            copy.copyId.set(r[0].asInt());
            copy.copyName.set(r[1].asText());
            copy.storagePolicyId.set(r[2].asInt());
            copy.storagePolicyName.set(r[3].asText());
            size.jobCount.set(r[4].asInt());
            size.dataSizeBytes.set(r[5].asInt());
        }
    }
    return answerMessage(call, resp);
}

const BodyRegistrar registrar("archGetStoragePolicyCopySizeInfo", copySizes);

}  // namespace
}  // namespace archdb
