#include "OperationsWorld.h"

#include <fstream>
#include <sstream>

#include "core/RequestHandlers.h"

OperationsTest::OperationsTest() {
    std::ifstream in(std::string(ARCHMGR_SOURCE_DIR) + "/examples/requests/setup.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    execSql(sql.str());
}

bool OperationsTest::send(const std::string& handler, std::string& xml) {
    EvArchMgrXML mgr(0, nullptr);
    return send(mgr, handler, xml);
}

bool OperationsTest::send(EvArchMgrXML& mgr, const std::string& handler, std::string& xml) {
    for (const XmlRequestHandler& entry : xmlRequestHandlers())
        if (handler == entry.name) return callXmlRequestHandler(entry, mgr, xml) != XmlHandlerResult::kFalse;
    ADD_FAILURE() << "no handler " << handler;
    return false;
}

std::vector<std::string> OperationsTest::alerts() {
    return queryRows(
        "SELECT condition || ' ' || whomId || ' ' || storPolicyId || '/' || copyId || ': ' || comment FROM "
        "EvAlerts ORDER BY id");
}
