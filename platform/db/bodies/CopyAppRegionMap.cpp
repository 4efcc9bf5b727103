// Stand-in of the procedure that stores the region map of a copy's applications. It reads the map's entries
// (elements "regionMap", as the copy description's list field writes them) from the text, refuses
// the whole map when a region is not one of the cloud regions the server knows, and otherwise replaces the
// copy's map with it.
#include "db/bodies/BodySupport.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

using namespace body;

constexpr int kNoSuchCopy = 1;
constexpr int kUnreadableMap = 2;
constexpr int kInvalidRegions = 150;
const char* const kEntryElement = "regionMap";

void collectEntries(const XmlElement& e, std::vector<const XmlElement*>& entries) {
    if (e.name == kEntryElement) entries.push_back(&e);
    for (const XmlElement& child : e.children) collectEntries(child, entries);
}

int answer(BodyCall& call, int code, std::string message) {
    call.rows.push_back({DbValue::integer(code), DbValue::text(std::move(message))});
    return 0;
}

int setRegionMap(BodyCall& call) {
    if (int rc = expectInputs(call, "archSetCopyAppRegionMap", 2)) return rc;
    const DbValue copyId = DbValue::integer(intInput(call, 0));
    int64_t copy = 0;
    if (int rc = scalar(call, "SELECT COUNT(*) FROM archGroupCopy WHERE id = ?", {copyId}, copy)) return rc;
    if (copy == 0)
        return answer(call, kNoSuchCopy, "Copy [" + std::to_string(copyId.asInt()) + "] does not exist.");
    XmlElement root;
    std::string why;
    if (readXmlElements(textInput(call, 1), root, why) != 0)
        return answer(call, kUnreadableMap, "The region map cannot be read: " + why);
    std::vector<const XmlElement*> entries;
    collectEntries(root, entries);

    std::vector<std::pair<int64_t, int64_t>> map;  // application id, region id
    std::string invalid;
    for (const XmlElement* e : entries) {
        int64_t appId = 0, regionId = 0;
        if (!e->intAttribute("appId", appId))
            return answer(call, kUnreadableMap,
                          "The region map cannot be read: an entry names no application.");
        const bool byId = e->intAttribute("regionId", regionId);
        const std::string regionName = e->attribute("regionName");
        std::vector<DbRow> region;
        if (int rc =
                run(call,
                    byId ? "SELECT Id FROM App_CloudVendorRegion WHERE Id = ?"
                         : "SELECT Id FROM App_CloudVendorRegion WHERE RegionName = ? ORDER BY Id LIMIT 1",
                    {byId ? DbValue::integer(regionId) : DbValue::text(regionName)}, &region))
            return rc;
        if (region.empty()) {
            if (!invalid.empty()) invalid += ", ";
            invalid += byId ? std::to_string(regionId) : regionName;
            continue;
        }
        map.emplace_back(appId, region[0][0].asInt());
    }
    if (!invalid.empty()) return answer(call, kInvalidRegions, invalid);

    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    if (int rc = run(call, "DELETE FROM archCopyAppRegionMap WHERE copyId = ?", {copyId})) return rc;
    for (const auto& [appId, regionId] : map)
        if (int rc =
                run(call,
                    "INSERT OR REPLACE INTO archCopyAppRegionMap (copyId, appId, regionId) VALUES (?, ?, ?)",
                    {copyId, DbValue::integer(appId), DbValue::integer(regionId)}))
            return rc;
    if (int rc = unit.commit()) return rc;
    return answer(call, 0, "");
}

const BodyRegistrar registrar("archSetCopyAppRegionMap", setRegionMap);

}  // namespace
}  // namespace archdb
