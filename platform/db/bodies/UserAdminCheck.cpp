// Stand-in of the procedure that tells whether a user is an administrator of the management server: 1 for
// a user of the security tables' administrators, 0 for anyone else.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

const SqlBody isUserAdmin("sec_isUserAdminCheck", 1,
                          "SELECT EXISTS (SELECT 1 FROM secAdministrator WHERE userId = ?1)");

}  // namespace
}  // namespace archdb
