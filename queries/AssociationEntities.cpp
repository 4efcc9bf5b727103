// The clients and subclients that feed a copy, or a storage policy's backup copy (snapshot to tape) or
// deferred catalog: the entities included in or excluded from each association, the copy's subset view and
// the policy's association views. Every message tests that the requester may see the policy (or the copy)
// first; a read that fails is answered as an error, never as an empty success.
#include "messages/VUZez/AssociationEntities.h"

#include <string>
#include <vector>

#include "Db/Proc/archCopyAppExcludedEntities.h"
#include "Db/Proc/archCopyAppIncludedEntities.h"
#include "Db/Proc/archGroupAppExcludedEntities.h"
#include "Db/Proc/archGroupAppIncludedEntities.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopyNewView.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalogNewView.h"
#include "core/EvArchMgr.h"
#include "core/RequestNumbers.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "messages/VUZez/GetSnapOpPropsResp.h"
#include "messages/VUZez/SubclientAssociations.h"
#include "queries/QueryVisibility.h"
#include "queries/XmlQueryFrame.h"
#include "xml/XMLDecoder.h"

namespace {

// Error codes put in an entity response: 2 when a database read fails, and 1 (below) when the
// visibility test refuses the policy or the copy.
constexpr long long kReadFailed = 2;
constexpr long long kRefused = 1;

// The type of an entity that its row does not name, from the deepest id it holds; 0 when it holds none.
long long derivedType(long long subclient, long long backupSet, long long instance, long long appType,
                      long long client, long long clientGroup) {
    // The checks run from the deepest id upward. A row with subclient 0, backup set 12 and
    // instance 3 gives 6. A row holding only a client group of 5 gives 28.
    if (subclient >= 1) return 7;
    if (backupSet >= 1) return 6;
    if (instance >= 1) return 5;
    if (appType >= 1) return 4;
    if (client >= 1) return 3;
    if (clientGroup >= 1) return 28;
    return 0;
}

// Copies the client, app type, instance, backup set and subclient ids and names of a row. Every
// row type passed in must have fields spelled exactly as read here, since all the procedures share
// this template.
template <class Row>
void fillTree(TwEntities::GenericEntity& e, const Row& r) {
    e.clientId.set(r.clientId);
    e.clientName.set(r.clientName);
    e.appTypeId.set(r.appTypeId);
    e.appTypeName.set(r.appTypename);
    e.instanceId.set(r.Instanceid);
    e.instanceName.set(r.instanceName);
    e.backupsetId.set(r.backupsetId);
    e.backupsetName.set(r.backuupSetName);
    e.subclientId.set(r.subclientId);
    e.subclientName.set(r.subclientName);
}

// Appends an entity per row of the procedure; true when the rows were read to their end.
template <class Procedure, class Fill>
bool readEntities(const char* tag, Procedure& procedure, std::vector<TwEntities::GenericEntity>& out,
                  Fill fill) {
    // Setting the isolation type here gives it to every lookup that goes through this helper.
    procedure.setIsolationType(4);
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&procedure, &fetched, -1, 0)) == 0)
        fill(out.emplace_back(), *procedure.getDataPtr());
    // 100 marks the end of the rows. Any other nonzero code is logged with the procedure's own
    // error text and gives false.
    if (rc == 100) return true;
    EvEvent().Debug(tag, "%s, Failed to get the list of Copy to Applications. The error returned is: %s", tag,
                    procedure.getErrorStr(rc));
    return false;
}

// include and exclude are sent as 0 or 1. A nonzero entityType in the row is used as it is;
// otherwise it is derived with the client group passed as 0, so 28 never results here. When the
// derivation gives 0, entityType is left unset.
template <class Row>
void fillIncluded(TwEntities::GenericEntity& e, const Row& r) {
    fillTree(e, r);
    TwEntities::EntityFlags& flags = e.flags.edit();
    flags.include.set(r.include ? 1 : 0);
    flags.exclude.set(r.exclude ? 1 : 0);
    const long long type =
        r.entityType ? r.entityType
                     : derivedType(r.subclientId, r.backupsetId, r.Instanceid, r.appTypeId, r.clientId, 0);
    if (type != 0) e.entityType.set(type);
}

// Every excluded row becomes type 7, whichever ids it holds; the client group is filled in as well
// as the tree.
template <class Row>
void fillExcluded(TwEntities::GenericEntity& e, const Row& r) {
    e.clientGroupId.set(r.clientGroupId);
    e.clientGroupName.set(r.clientGroupName);
    fillTree(e, r);
    e.flags.edit().exclude.set(1);
    e.entityType.set(7);
}

// The frame of the four entity messages: read, test the view right on the policy or the copy, look up,
// answer.
template <class Request, class Response>
bool answerEntities(MessageInfo* info, std::string& xml, const char* tag, const char* requestClass,
                    const char* responseClass, long long (*copyOf)(const Request&),
                    long long (*policyOf)(const Request&),
                    bool (*lookup)(EvArchMgr&, const Request&, std::vector<TwEntities::GenericEntity>&,
                                   const std::string&),
                    std::string (*filterOf)(const Request&, const std::string&), EvArchMgr& mgr) {
    // The locale id comes from the request handle, so localized texts and log lines follow the
    // requester.
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    Request request;
    Response response;
    std::string why;
    // A request that cannot be decoded is only logged, and the response is written as it was
    // constructed.
    if (const int rc = XMLDecoder().unSerialize(&request, xml, &why); rc != 0) {
        log.Error(tag, "Error [%d] return from %s::unserialize.", rc, requestClass);
    } else if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        response.error.edit().errorCode.set(kRequestNumberOutOfRange);
        response.error.edit().errorMessage.set(numbers.refusal(log, tag, log.getLocaleId()));
    } else {
        QueryVisibility visibility(*info);
        const long long copyId = copyOf(request);
        // The policy test always runs. copyOf gives 0 for the policy-level messages, so the copy
        // test runs only when copyId > 0.
        if (!visibility.canSeePolicy(policyOf(request)) || (copyId > 0 && !visibility.canSeeCopy(copyId))) {
            log.Error(tag, "%s", visibility.refusal().c_str());
            response.error.edit().errorCode.set(kRefused);
            response.error.edit().errorMessage.set(visibility.refusal());
        } else {
            std::vector<TwEntities::GenericEntity> entities;
            // filterOf picks what is handed to the procedure as its filter: the whole request XML,
            // or an empty string when an excluded-entity request sets noFilter.
            if (!lookup(mgr, request, entities, filterOf(request, xml))) {
                // The entities read before a failure are dropped and only code 2 goes out, so a
                // partial list never looks complete.
                response.error.edit().errorCode.set(kReadFailed);
            } else {
                for (TwEntities::GenericEntity& e : entities) response.entities.add() = std::move(e);
            }
        }
    }
    xmlquery::writeResponse(response, xml, log, tag, responseClass);
    log.DebugLvl(3, tag, "%s, OutPut XML: %s", tag, xml.c_str());
    // Always returns true; the outcome travels in the response's error block.
    return true;
}

// Passes the request XML through unchanged. The included-entity messages use it as their filter.
std::string wholeRequest(const std::string& xml) { return xml; }

}  // namespace

// Both ids are narrowed to int for setValues. The filter reaches the procedure as a C string taken
// from this by-value parameter, which lives until readEntities returns.
bool EvArchMgr::lookupCopyAssociationsIncludedEntities(unsigned long copyId, unsigned long policyId,
                                                       std::vector<TwEntities::GenericEntity>& out,
                                                       std::string filter) {
    ArchCopyAppIncludedEntities procedure(nullptr);
    procedure.setValues(static_cast<int>(copyId), static_cast<int>(policyId), filter.c_str());
    return readEntities("EvArchMgr::lookupCopyAssociationsIncludedEntities", procedure, out,
                        fillIncluded<ArchCopyAppIncludedEntities_t>);
}

// kind selects the policy association whose included entities are read. readAssociationView calls
// this with 1 or 2 and an empty filter.
bool EvArchMgr::lookupArchGroupAppAssociationsIncludedEntities(unsigned long policyId, int kind,
                                                               std::vector<TwEntities::GenericEntity>& out,
                                                               std::string filter) {
    ArchGroupAppIncludedEntities procedure(nullptr);
    procedure.setValues(static_cast<int>(policyId), kind, filter.c_str());
    return readEntities("EvArchMgr::lookupArchGroupAppAssociationsIncludedEntities", procedure, out,
                        fillIncluded<ArchGroupAppIncludedEntities_t>);
}

// Works as the included lookup does, but fills each entity through fillExcluded, which adds the
// client group and forces type 7.
bool EvArchMgr::lookupCopyAssociationsExcludedEntities(unsigned long copyId, unsigned long policyId,
                                                       std::vector<TwEntities::GenericEntity>& out,
                                                       std::string filter) {
    ArchCopyAppExcludedEntities procedure(nullptr);
    procedure.setValues(static_cast<int>(copyId), static_cast<int>(policyId), filter.c_str());
    return readEntities("EvArchMgr::lookupCopyAssociationsExcludedEntities", procedure, out,
                        fillExcluded<ArchCopyAppExcludedEntities_t>);
}

// The policy-level counterpart of the excluded lookup; kind and filter work as in the included
// lookup.
bool EvArchMgr::lookupArchGroupAppAssociationsExcludedEntities(unsigned long policyId, int kind,
                                                               std::vector<TwEntities::GenericEntity>& out,
                                                               std::string filter) {
    ArchGroupAppExcludedEntities procedure(nullptr);
    procedure.setValues(static_cast<int>(policyId), kind, filter.c_str());
    return readEntities("EvArchMgr::lookupArchGroupAppAssociationsExcludedEntities", procedure, out,
                        fillExcluded<ArchGroupAppExcludedEntities_t>);
}

// Copy-level message: copyOf gives the request's copy id, so both the policy and the copy must
// pass the visibility test.
bool EvArchMgr::onMsgGetCopyToAppIncludedEntities(MessageInfo* info, std::string& xml) {
    using Req = VUZez::GetCopyToAppIncludedEntitiesReq;
    return answerEntities<Req, VUZez::GetCopyToAppIncludedEntitiesResp>(
        info, xml, "EvArchMgr::onMsgGetCopyToAppIncludedEntities", "VUZez::GetCopyToAppIncludedEntitiesReq",
        "VUZez::GetCopyToAppIncludedEntitiesResp",
        [](const Req& r) { return static_cast<long long>(r.copyId.get()); },
        [](const Req& r) { return static_cast<long long>(r.storagePolicyId.get()); },
        [](EvArchMgr& m, const Req& r, std::vector<TwEntities::GenericEntity>& out,
           const std::string& filter) {
            return m.lookupCopyAssociationsIncludedEntities(
                static_cast<unsigned long>(r.copyId.get()),
                static_cast<unsigned long>(r.storagePolicyId.get()), out, filter);
        },
        [](const Req&, const std::string& xml) { return wholeRequest(xml); }, *this);
}

// Policy-level message: copyOf gives 0, so only the policy is tested. associationKind becomes the
// lookup's kind.
bool EvArchMgr::onMsgGetArchGroupToAppIncludedEntities(MessageInfo* info, std::string& xml) {
    using Req = VUZez::GetArchGroupToAppIncludedEntitiesReq;
    return answerEntities<Req, VUZez::GetArchGroupToAppIncludedEntitiesResp>(
        info, xml, "EvArchMgr::onMsgGetArchGroupToAppIncludedEntities",
        "VUZez::GetArchGroupToAppIncludedEntitiesReq", "VUZez::GetArchGroupToAppIncludedEntitiesResp",
        [](const Req&) { return 0LL; },
        [](const Req& r) { return static_cast<long long>(r.storagePolicyId.get()); },
        [](EvArchMgr& m, const Req& r, std::vector<TwEntities::GenericEntity>& out,
           const std::string& filter) {
            return m.lookupArchGroupAppAssociationsIncludedEntities(
                static_cast<unsigned long>(r.storagePolicyId.get()),
                static_cast<int>(r.associationKind.get()), out, filter);
        },
        [](const Req&, const std::string& xml) { return wholeRequest(xml); }, *this);
}

// For the excluded-entity messages, a nonzero noFilter sends an empty filter; otherwise the whole
// request XML is the filter, as for the included messages.
bool EvArchMgr::onMsgGetCopyToAppExcludedEntities(MessageInfo* info, std::string& xml) {
    using Req = VUZez::GetCopyToAppExcludedEntitiesReq;
    return answerEntities<Req, VUZez::GetCopyToAppExcludedEntitiesResp>(
        info, xml, "EvArchMgr::onMsgGetCopyToAppExcludedEntities", "VUZez::GetCopyToAppExcludedEntitiesReq",
        "VUZez::GetCopyToAppExcludedEntitiesResp",
        [](const Req& r) { return static_cast<long long>(r.copyId.get()); },
        [](const Req& r) { return static_cast<long long>(r.storagePolicyId.get()); },
        [](EvArchMgr& m, const Req& r, std::vector<TwEntities::GenericEntity>& out,
           const std::string& filter) {
            return m.lookupCopyAssociationsExcludedEntities(
                static_cast<unsigned long>(r.copyId.get()),
                static_cast<unsigned long>(r.storagePolicyId.get()), out, filter);
        },
        [](const Req& r, const std::string& xml) { return r.noFilter.get() != 0 ? std::string() : xml; },
        *this);
}

// Policy-level excluded message: only the policy is tested, and noFilter chooses the filter as in
// the copy-level form.
bool EvArchMgr::onMsgGetArchGroupToAppExcludedEntities(MessageInfo* info, std::string& xml) {
    using Req = VUZez::GetArchGroupToAppExcludedEntitiesReq;
    return answerEntities<Req, VUZez::GetArchGroupToAppExcludedEntitiesResp>(
        info, xml, "EvArchMgr::onMsgGetArchGroupToAppExcludedEntities",
        "VUZez::GetArchGroupToAppExcludedEntitiesReq", "VUZez::GetArchGroupToAppExcludedEntitiesResp",
        [](const Req&) { return 0LL; },
        [](const Req& r) { return static_cast<long long>(r.storagePolicyId.get()); },
        [](EvArchMgr& m, const Req& r, std::vector<TwEntities::GenericEntity>& out,
           const std::string& filter) {
            return m.lookupArchGroupAppAssociationsExcludedEntities(
                static_cast<unsigned long>(r.storagePolicyId.get()),
                static_cast<int>(r.associationKind.get()), out, filter);
        },
        [](const Req& r, const std::string& xml) { return r.noFilter.get() != 0 ? std::string() : xml; },
        *this);
}

// ---- the subclient associations of a copy and of a policy's snapshot operations ----

namespace {

// Appends the association view of the kind's procedure and then the policy's included entities of that
// kind: 0, the failing read's code, or 100 when only the included entities could not be read.
template <class Procedure, class Props>
int readAssociationView(EvArchMgr& mgr, const char* tag, const char* viewFailure, const char* includedFailure,
                        int kind, unsigned policyId, unsigned first, unsigned second, Props& props,
                        xj::List<TwEntities::GenericEntity>& associations,
                        xj::List<TwEntities::GenericEntity>& included) {
    // setValues takes the policy, then the second selector, then the first, then the requesting
    // user's id, so the order differs from the parameters'.
    Procedure procedure(nullptr);
    procedure.setValues(static_cast<int>(policyId), static_cast<int>(second), static_cast<int>(first),
                        static_cast<int>(mgr.getUserId()));
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&procedure, &fetched, -1, 0)) == 0) {
        const typename Procedure::Row& r = *procedure.getDataPtr();
        TwEntities::GenericEntity& e = associations.add();
        fillTree(e, r);
        e.clientHostName.set(r.netHostName);
        e.clientGroupName.set(r.clientGroupName);
        e.clientGroupId.set(r.clientGroupID);
        TwEntities::EntityFlags& flags = e.flags.edit();
        flags.include.set(r.include ? 1 : 0);
        flags.exclude.set(r.exclude ? 1 : 0);
        flags.isHidden.set(r.isHidden ? 1 : 0);
        // Unlike fillIncluded, this derivation includes the client group id, so a row that names
        // only a client group becomes type 28.
        e.entityType.set(r.entityType ? r.entityType
                                      : derivedType(r.subclientId, r.backupsetId, r.Instanceid, r.appTypeId,
                                                    r.clientId, r.clientGroupID));
    }
    (void)props;
    // A failed view read returns its code without reading the included entities; the associations
    // list keeps the rows already appended.
    if (rc != 100) {
        EvEvent().Error(tag, viewFailure, policyId, rc);
        return rc;
    }
    std::vector<TwEntities::GenericEntity> entities;
    // The filter is empty here. A failure returns 100, which callers treat like any other nonzero
    // result, as a failure.
    if (!mgr.lookupArchGroupAppAssociationsIncludedEntities(policyId, kind, entities, "")) {
        EvEvent().Error(tag, includedFailure, policyId);
        return 100;
    }
    for (TwEntities::GenericEntity& e : entities) included.add() = std::move(e);
    return 0;
}

}  // namespace

int EvArchMgr::GetAGSubclientAssociationsForBkpCopyByXML(unsigned int policyId, unsigned int firstSelector,
                                                         unsigned int secondSelector,
                                                         VUZez::SnapshotToTapeProps& props) {
    // Kind 1 selects the backup-copy association for the included-entity lookup. The view fills
    // props.associatedEntities, and the included entities go to props.includedEntities.
    return readAssociationView<ArchGroupAppSubsetForBackupCopyNewView>(
        *this, "EvArchMgr::GetAGSubclientAssociationsForBkpCopyByXML",
        "Failed to get the storage policy and backup copy association for archive group [%d], error code "
        "[%d].",
        "Failed to get the storage policy and backup copy association enabled entities for archive group "
        "[%d].",
        1, policyId, firstSelector, secondSelector, props, props.associatedEntities, props.includedEntities);
}

int EvArchMgr::GetAGSubclientAssociationsForDefCatalogByXML(unsigned int policyId, unsigned int firstSelector,
                                                            unsigned int secondSelector,
                                                            VUZez::DeferredCatalogProps& props) {
    // Kind 2 selects the deferred-catalog association. Otherwise it works as the backup-copy form
    // does.
    return readAssociationView<ArchGroupAppSubsetForDeferredCatalogNewView>(
        *this, "EvArchMgr::GetAGSubclientAssociationsForDefCatalogByXML",
        "Failed to get the storage policy and deferred catalog association for archive group [%d], error "
        "code "
        "[%d].",
        "Failed to get the storage policy and deferred catalog enabled entities for archive group [%d].", 2,
        policyId, firstSelector, secondSelector, props, props.associatedEntities, props.includedEntities);
}

// Unlike answerEntities, this handler tests the copy whatever its id. A decode failure sends the
// decoder's own code with a localized text built from its reason.
bool EvArchMgr::onMsgGetAGCSubclientAssociationsByXML(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGetAGCSubclientAssociationsByXML";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::GetCopyToAppAssociationReq request;
    VUZez::GetCopyToAppAssociationResp response;
    std::string why;
    auto fail = [&](long long code, const std::string& text) {
        response.error.edit().errorCode.set(code);
        response.error.edit().errorMessage.set(text);
    };
    if (int rc = XMLDecoder().unSerialize(&request, xml, &why)) {
        log.Error(kTag, "Error [%d] return from VUZez::GetCopyToAppAssociationReq::unserialize.", rc);
        char text[1024];
        fail(rc, EvGetLocText(0x23000452, text, sizeof text, log.getLocaleId(), why.c_str()));
    } else if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        fail(kRequestNumberOutOfRange, numbers.refusal(log, kTag, log.getLocaleId()));
    } else {
        QueryVisibility visibility(*info);
        const long long copyId = request.copyId.get();
        if (!visibility.canSeePolicy(request.storagePolicyId.get()) || !visibility.canSeeCopy(copyId)) {
            log.Error(kTag, "%s", visibility.refusal().c_str());
            fail(kRefused, visibility.refusal());
        } else {
            App::ArchGroupCopySubset subset;
            std::vector<TwEntities::GenericEntity> entities;
            // Both lookups run even when the first fails, and whatever each one read is still put
            // in the response.
            const bool subsetRead = lookupCopyAssociationsXMLResponse(
                static_cast<unsigned long>(copyId), static_cast<unsigned long>(request.storagePolicyId.get()),
                static_cast<int>(request.firstSelector.get()),
                static_cast<unsigned long>(request.secondSelector.get()), subset);
            const bool entitiesRead = lookupCopyAssociationsIncludedEntities(
                static_cast<unsigned long>(copyId), static_cast<unsigned long>(request.storagePolicyId.get()),
                entities, "");
            response.subset.set(std::move(subset));
            for (TwEntities::GenericEntity& e : entities) response.includedEntities.add() = std::move(e);
            // What could not be read is said, not shown as an empty association.
            if (!subsetRead || !entitiesRead) {
                char text[1024];
                fail(kReadFailed, EvGetLocText(0x41000053, text, sizeof text, log.getLocaleId(),
                                               static_cast<int>(request.storagePolicyId.get())));
            }
        }
    }
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::GetCopyToAppAssociationResp");
    log.DebugLvl(3, kTag, "%s, OutPut XML: %s", kTag, xml.c_str());
    return !response.error.get().errorMessage.get().empty();
}

// The response's outcome is set to 0 on every failure and to 1 only when the association view and
// its included entities were both read. The return value follows the outcome.
bool EvArchMgr::onMsgGetArchgGroupToAppAssociations(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGetArchgGroupToAppAssociations";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::GetArchGroupToAppAssociationsReq request;
    VUZez::GetSnapOpPropsResp response;
    std::string why;
    auto fail = [&](const std::string& text) {
        response.errorInfo.edit().outcome.set(0);
        response.errorInfo.edit().errorMessage.set(text);
    };
    // One buffer serves both localized messages, because only one of them is built on any path.
    char text[1024];
    if (int rc = XMLDecoder().unSerialize(&request, xml, &why)) {
        log.Error(kTag, "Error [%d] return from VUZez::GetArchGroupToAppAssociationsReq::unserialize.", rc);
        fail(EvGetLocText(0x23000452, text, sizeof text, log.getLocaleId(), why.c_str()));
    } else if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        fail(numbers.refusal(log, kTag, log.getLocaleId()));
    } else {
        QueryVisibility visibility(*info);
        const unsigned policyId = static_cast<unsigned>(request.storagePolicyId.get());
        if (!visibility.canSeePolicy(policyId)) {
            log.Error(kTag, "%s", visibility.refusal().c_str());
            fail(visibility.refusal());
        } else {
            const unsigned first = static_cast<unsigned>(request.firstSelector.get());
            const unsigned second = static_cast<unsigned>(request.secondSelector.get());
            // associationKind 1 selects the backup copy; every other value, for example 0 or 3,
            // reads the deferred catalog.
            const int rc = request.associationKind.get() == 1
                               ? GetAGSubclientAssociationsForBkpCopyByXML(policyId, first, second,
                                                                           response.snapshotToTape.edit())
                               : GetAGSubclientAssociationsForDefCatalogByXML(
                                     policyId, first, second, response.deferredCatalog.edit());
            // Any nonzero result, including the 100 from a failed included-entity read, gives the
            // same localized message naming the policy.
            if (rc != 0)
                fail(EvGetLocText(0x41000053, text, sizeof text, log.getLocaleId(),
                                  static_cast<int>(policyId)));
            else
                response.errorInfo.edit().outcome.set(1);
        }
    }
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::GetSnapOpPropsResp");
    log.Debug(kTag, "%s, OutPut XML: %s", kTag, xml.c_str());
    return response.errorInfo.get().outcome.get() != 0;
}
