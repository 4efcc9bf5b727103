// Stand-in of the procedure that tells whether the log storage policy of given subclients would change
// when they use a storage policy: it would when one of them already sends its logs to another policy than
// the one this policy names for logs (the policy itself when it names none).
#include "db/bodies/BodySupport.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

using namespace body;

int logPolicyWillChange(BodyCall& call) {
    if (int rc = expectInputs(call, "CheckLogPolicyWillChange", 3)) return rc;
    XmlElement list;
    std::string why;
    if (readXmlElements(textInput(call, 0), list, why) != 0 || list.name != "SubClientIdList")
        return refuse(call, "The subclient list cannot be read: " + (why.empty() ? "wrong root" : why));
    const int64_t policyId = intInput(call, 2);
    int64_t logPolicy = 0;
    if (int rc = scalar(call, "SELECT CASE WHEN logSP > 0 THEN logSP ELSE id END FROM archGroup WHERE id = ?",
                        {DbValue::integer(policyId)}, logPolicy, policyId))
        return rc;
    bool changes = false;
    for (const XmlElement& subclient : list.children) {
        int64_t id = 0;
        if (subclient.name != "subclient" || !subclient.intAttribute("id", id))
            return refuse(call,
                          "The subclient list cannot be read: an element is not a subclient with an id");
        int64_t current = 0;
        if (int rc = scalar(call, "SELECT logArchGrpID FROM APP_Application WHERE id = ?",
                            {DbValue::integer(id)}, current))
            return rc;
        changes = changes || (current > 0 && current != logPolicy);
    }
    call.rows.push_back({DbValue::integer(changes ? 1 : 0)});
    return 0;
}

const BodyRegistrar registrar("CheckLogPolicyWillChange", logPolicyWillChange);

}  // namespace
}  // namespace archdb
