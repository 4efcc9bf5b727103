// Stand-in of the procedure that tells whether a user is an administrator of the management server: 1 for
// a user of the security tables' administrators, 0 for anyone else.
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

int isUserAdmin(BodyCall& call) {
    if (int rc = checkInputCount(call, "sec_isUserAdminCheck", 1)) return rc;
    return run(call, "SELECT EXISTS (SELECT 1 FROM secAdministrator WHERE userId = ?)", {call.inputs[0]},
               &call.rows);
}

const BodyRegistrar registrar("sec_isUserAdminCheck", isUserAdmin);

}  // namespace
}  // namespace archdb
