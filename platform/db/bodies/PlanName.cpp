// Stand-in of the procedure that names the plan using an entity. The entity types come as their names
// joined by commas ("Storage policy , Log storage policy").
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

std::vector<std::string> typeNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

int planName(BodyCall& call) {
    if (int rc = expectInputs(call, "AppPlanGetEntityPlanName", 2)) return rc;
    const std::vector<std::string> types = typeNames(textInput(call, 0));
    if (types.empty()) return 0;
    std::vector<DbValue> binds{call.inputs[1]};
    std::string places;
    for (const std::string& t : types) {
        places += (places.empty() ? "?" : ", ?") + std::to_string(binds.size() + 1);
        binds.push_back(DbValue::text(t));
    }
    return run(
        call,
        "SELECT P.name FROM APP_Plan P JOIN APP_PlanEntity E ON E.planId = P.id WHERE E.entityId = ?1 AND "
        "E.entityTypeName IN (" +
            places + ") ORDER BY P.id LIMIT 1",
        binds, &call.rows);
}

const BodyRegistrar registrar("AppPlanGetEntityPlanName", planName);

}  // namespace
}  // namespace archdb
