// Stand-in of the procedure that lists, for a subclient, the storage policies and copies that hold its data
// with their precedence: the copies holding a job when one is given, else every copy of the subclient's
// data and log policies. The subclient is given by its id, or by its backup set or instance.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

int copiesWithPrecedence(BodyCall& call) {
    if (int rc = expectInputs(call, "archGetStoragePolicyCopyInfoWithPrecedence", 4)) return rc;
    const char* const columns =
        "SELECT DISTINCT G.id, G.name, C.id, C.name, C.copy FROM archGroupCopy C JOIN archGroup G ON G.id = "
        "C.archGroupId ";
    // ?1 instance, ?2 backup set, ?3 subclient, ?4 job
    const char* const subclients =
        "(SELECT id FROM APP_Application WHERE (?3 > 0 AND id = ?3) OR (?3 <= 0 AND ?2 > 0 AND backupSet = "
        "?2 AND (?1 <= 0 OR instance = ?1)) OR (?3 <= 0 AND ?2 <= 0 AND ?1 > 0 AND instance = ?1))";
    std::vector<DbValue> binds{call.inputs[0], call.inputs[1], call.inputs[2]};
    std::string sql;
    if (intInput(call, 3) > 0) {
        sql = std::string(columns) +
              "JOIN JMJobDatastats J ON J.archGrpCopyId = C.id WHERE J.jobId = ?4 AND " +
              "(?3 <= 0 AND ?2 <= 0 AND ?1 <= 0 OR J.appId IN " + subclients + ")";
        binds.push_back(call.inputs[3]);
    } else {
        sql = std::string(columns) +
              "WHERE C.archGroupId IN (SELECT dataArchGrpID FROM APP_Application WHERE id IN " + subclients +
              " UNION SELECT logArchGrpID FROM APP_Application WHERE id IN " + subclients + ")";
    }
    sql += " ORDER BY G.id, C.copy, C.id";
    return run(call, sql, binds, &call.rows);
}

const BodyRegistrar registrar("archGetStoragePolicyCopyInfoWithPrecedence", copiesWithPrecedence);

}  // namespace
}  // namespace archdb
