// Steps of moving subclients from one storage policy to another that the XML reassociation and the
// reassociation of the binary policy request share.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "core/EvArchMgrXML.h"
#include "managers/ApplicationId.h"
#include "messages/TwEntities/SubClientEntity.h"

namespace reassociation {

// Whether the policy the subclients move from or to exists: false, with error 0x50000012 (logged under
// `tag`), when that cannot be read. A policy id of 0 or below names none.
bool policyExists(EvArchMgrXML& handler, const char* tag, int policyId, bool& exists);
// "The target storage policy does not exist.": subclients move only to a policy that is there.
inline constexpr unsigned long kNoTargetPolicy = 0x50000120;

// A subclient whose snapshot jobs the move concerns: its id and name.
struct Subclient {
    long long id;
    std::string name;
};

// The subclients a snapshot step works on: those listed (with their names), or every subclient of the
// old policy. False, with error 0x50000012 (logged under `tag`), when those cannot be read.
bool snapshotSubclients(EvArchMgrXML& handler, const char* tag, int oldPolicyId,
                        const std::vector<unsigned long>& listed, const std::vector<std::string>& listedNames,
                        std::vector<Subclient>& subclients);

// Whether the subclient keeps its data or its logs on the policy: only such a subclient moves off it.
inline bool ofPolicy(const APP_Application_t& row, int policyId) {
    return row.dataArchGrpID == policyId || row.logArchGrpID == policyId;
}

// Why a listed subclient may not move off the old policy, as catalogue text 0x41000037 in the locale: it
// does not exist, or it keeps neither its data nor its logs on the policy, which the text names as stored.
// "" when it may; `app` has then read the subclient. Ids are shown as the handlers keep them, signed.
std::string listedSubclientRefusal(EvArchMgrXML& handler, ApplicationId& app, int oldPolicyId,
                                   long long locale);

// Whether the old policy has the snapshot property (deferred cataloging, backup copy of snapshots)
// switched on; a lookup that fails counts as off and is logged under `tag`.
template <class Manager, class Row>
bool propertyEnabled(EvArchMgrXML& handler, const char* tag, const char* name, int oldPolicyId) {
    Manager manager(nullptr);
    const int rc = manager.lookupProp(oldPolicyId);
    if (rc != 0 && rc != 100) {
        handler.m_event.Debug(tag, "%s::lookupProp returned error [%d] for Archive GroupID [%d]", name, rc,
                              oldPolicyId);
        return false;
    }
    Row row;
    return rc == 0 && manager.getStatus() == 0 && manager.getProp(row) == 0 && row.enabled > 0;
}

// The subclients an association XML names, with their names, one per row of the procedure
// ArchGetAssociatedSubclientsWithSP in its order (logged under `tag`); a read that ends early is logged and
// the rows read so far are kept.
std::vector<TwEntities::SubClientEntity> associatedSubclients(EvArchMgrXML& handler, const char* tag,
                                                              const std::string& associationXml,
                                                              DBtran* tran);

// The audit's list of the moved subclients as HTML, in parts of a little over 800 characters at most one
// subclient's lines apart. Names are escaped: they are the users' own.
std::vector<std::string> htmlLists(EvArchMgrXML& handler,
                                   const std::vector<TwEntities::SubClientEntity>& moved);

}  // namespace reassociation
