// Stand-in of the batch telling whether a policy holds command-line or Informix subclients.
#include "db/ProcBodies.h"

namespace {

const archdb::BodyRegistrar registrar("archGroupAppQueries", R"(
SELECT
    IFNULL((SELECT DISTINCT 1 FROM APP_Application
            WHERE (dataArchGrpID = ?1 OR logArchGrpID = ?1) AND subclientName LIKE '%command line%'), 0),
    IFNULL((SELECT DISTINCT 1 FROM APP_Application
            WHERE appTypeId = 3 AND (dataArchGrpID = ?1 OR logArchGrpID = ?1)), 0))");

}  // namespace
