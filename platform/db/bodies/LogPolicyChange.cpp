// Stand-in of the procedure that tells whether the log storage policy of given subclients would change
// when they use a storage policy: it would when one of them already sends its logs to another policy than
// the one this policy names for logs (the policy itself when it names none).
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

int logPolicyWillChange(BodyCall& call) {
    if (int rc = checkInputCount(call, "CheckLogPolicyWillChange", 3)) return rc;
    XmlElement list;
    std::string why;
    if (readXmlElements(textInput(call, 0), list, why) != 0 || list.name != "SubClientIdList")
        return bodyFailure(call, "The subclient list cannot be read: " + (why.empty() ? "wrong root" : why));
    const int64_t policyId = intInput(call, 2);
    DbValue logPolicy;
    if (int rc = scalar(call, "SELECT CASE WHEN logSP > 0 THEN logSP ELSE id END FROM archGroup WHERE id = ?",
                        {DbValue::integer(policyId)}, logPolicy, DbValue::integer(policyId)))
        return rc;
    bool changes = false;
    for (const XmlElement& subclient : list.children) {
        int64_t id = 0;
        if (subclient.name != "subclient" || !subclient.intAttribute("id", id))
            return bodyFailure(call,
                               "The subclient list cannot be read: an element is not a subclient with an id");
        DbValue current;
        if (int rc = scalar(call, "SELECT logArchGrpID FROM APP_Application WHERE id = ?",
                            {DbValue::integer(id)}, current, DbValue::integer(0)))
            return rc;
        changes = changes || (current.asInt() > 0 && current.asInt() != logPolicy.asInt());
    }
    call.rows.push_back({DbValue::integer(changes ? 1 : 0)});
    return 0;
}

const BodyRegistrar registrar("CheckLogPolicyWillChange", logPolicyWillChange);

}  // namespace
}  // namespace archdb
