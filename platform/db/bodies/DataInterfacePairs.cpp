// Stand-in of the procedure that adds the data-interface pairs newly added data paths need: the media agent
// of each new data path gets a pair with the media agent of every other data path of its copy, each side
// reached by its host name, unless the two have a pair already. One row per pair added.
#include "db/bodies/BodySupport.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

using namespace body;

int addInterfacePairs(BodyCall& call) {
    if (int rc = expectInputs(call, "MMAddDataInterfacePairsWhileAddingDataPaths", 1)) return rc;
    XmlElement list;
    std::string why;
    if (readXmlElements(textInput(call, 0), list, why) != 0 || list.name != "NewlyAddedDataPaths")
        return refuse(call, "The data path list cannot be read: " + (why.empty() ? "wrong root" : why));
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    for (const XmlElement& row : list.children) {
        int64_t dataPathId = 0;
        if (row.name != "row" || !row.intAttribute("DataPathId", dataPathId))
            return refuse(call,
                          "The data path list cannot be read: an element is not a row with a DataPathId");
        std::vector<DbRow> pairs;
        // Both media agents need a host name to be reached by; a media agent pairs with itself never.
        if (int rc = run(
                call,
                "SELECT DISTINCT S.id, S.name, S.net_hostname, T.id, T.name, T.net_hostname FROM MMDataPath "
                "N JOIN MMDataPath O ON O.CopyId = N.CopyId AND O.HostClientId <> N.HostClientId JOIN "
                "APP_Client S ON S.id = N.HostClientId JOIN APP_Client T ON T.id = O.HostClientId WHERE "
                "N.DataPathId = ? AND S.net_hostname <> '' AND T.net_hostname <> '' AND NOT EXISTS (SELECT 1 "
                "FROM APP_DataInterfacePair P WHERE (P.srcClientId = S.id AND P.destClientId = T.id) OR "
                "(P.srcClientId = T.id AND P.destClientId = S.id)) ORDER BY T.id",
                {DbValue::integer(dataPathId)}, &pairs))
            return rc;
        for (const DbRow& p : pairs) {
            if (int rc = run(call,
                             "INSERT INTO APP_DataInterfacePair (srcClientId, srcInterface, destClientId, "
                             "destInterface) VALUES (?, ?, ?, ?)",
                             {p[0], p[2], p[3], p[5]}))
                return rc;
            call.rows.push_back(p);
        }
    }
    return unit.commit();
}

const BodyRegistrar registrar("MMAddDataInterfacePairsWhileAddingDataPaths", addInterfacePairs);

}  // namespace
}  // namespace archdb
