// Stand-ins of the subclient associations of a storage policy's backup copy (snapshot to tape) and
// deferred catalog: the insert procedures read the feature's whole properties message and store which
// subclients of the policy take part (archGroupToApp); the subset procedures list the policy's subclients
// with that mark.
#include <set>

#include "db/bodies/BodySupport.h"
#include "xml/XJMessage.h"

// The parts of the properties messages that the insert procedures read, under the field names of the
// message classes; unknown attributes and elements of the text are ignored.
namespace TwEntities {
namespace {
// Only the subclient id is read from a subclient entity inside an association item.
#define SUBCLIENT_ENTITY_FIELDS(F) F(0, xj::Int64, subclientId)
XJ_MESSAGE(SubClientEntity, 10, 0, SUBCLIENT_ENTITY_FIELDS)

#define GENERIC_ENTITY_FIELDS(F) \
    F(0, xj::Int64, entityType)  \
    F(5, xj::Int64, subclientId) \
    F(8, xj::Int64, backupsetId) \
    F(11, xj::Int64, instanceId) \
    F(14, xj::Int64, appTypeId)  \
    F(17, xj::Int64, clientId)
XJ_MESSAGE(GenericEntity, 46, 0, GENERIC_ENTITY_FIELDS)
}  // namespace
}  // namespace TwEntities

namespace VUZez {
namespace {
// One item of the subclient list; isSelected is optional and only an explicit 0 drops the item.
#define ARCHGROUPTOAPPINFO_FIELDS(F)                         \
    F(1, xj::Object<TwEntities::SubClientEntity>, subclient) \
    F(2, xj::Int64, isSelected)
XJ_MESSAGE(archGroupToAppInfo, 949, 0, ARCHGROUPTOAPPINFO_FIELDS)

#define SNAPSHOTTOTAPEPROPS_FIELDS(F)                          \
    F(1, xj::Int64, storagePolicyId)                           \
    F(13, xj::List<archGroupToAppInfo>, subclientAssociations) \
    F(17, xj::List<TwEntities::GenericEntity>, associatedEntities)
XJ_MESSAGE(SnapshotToTapeProps, 476, 0xD6DCCAF, SNAPSHOTTOTAPEPROPS_FIELDS)

#define DEFERREDCATALOGPROPS_FIELDS(F)                         \
    F(1, xj::Int64, storagePolicyId)                           \
    F(13, xj::List<archGroupToAppInfo>, subclientAssociations) \
    F(14, xj::List<TwEntities::GenericEntity>, associatedEntities)
XJ_MESSAGE(DeferredCatalogProps, 869, 0xD415A76, DEFERREDCATALOGPROPS_FIELDS)
}  // namespace
}  // namespace VUZez

namespace archdb {
namespace {

using body::num;

// Stored in archGroupToApp.assocType, so the two features keep separate rows for the same policy:
// each insert deletes and each subset reads only rows of its own type.
enum AssocType : int { kBackupCopy = 1, kDeferredCatalog = 2 };

// One APP_Application row of the policy, filled in the column order of the query at the start of
// insertAssociation.
struct Subclient {
    int64_t id, clientId, appTypeId, instanceId, backupSetId;
};

// A field of the entity that is zero or negative matches any subclient, while a positive field
// must be equal. An entity with clientId 7 and every other field 0 covers each subclient of client
// 7 in the policy, and one with every field at 0 or below covers all of them. entityType is not
// consulted.
bool covers(const TwEntities::GenericEntity& e, const Subclient& s) {
    auto matches = [](const xj::Int64& field, int64_t value) {
        return field.get() <= 0 || field.get() == value;
    };
    return matches(e.subclientId, s.id) && matches(e.backupsetId, s.backupSetId) &&
           matches(e.instanceId, s.instanceId) && matches(e.appTypeId, s.appTypeId) &&
           matches(e.clientId, s.clientId);
}

// retVal 1: no such storage policy; 2: a named subclient is not one of the policy's. Either way nothing
// is stored. A text that is not the feature's properties message is an error of the call.
template <class Props>
int insertAssociation(BodyCall& call, const char* procedure, AssocType type) {
    // The single input is the properties text; the policy id is taken from the message, not from
    // an input.
    if (int rc = body::expectInputs(call, procedure, 1)) return rc;
    Props props;
    std::string parseError;
    if (props.unserialize(body::textInput(call, 0), &parseError) != 0)
        return body::refuse(call,
                            std::string(procedure) + ": not a " + Props::kClassName + " text: " + parseError);
    const int64_t policyId = props.storagePolicyId.get();
    int64_t policyExists = 0;
    std::vector<DbRow> rows;
    // Both the count and the subclient list are read before the policy's existence is judged. For
    // a missing policy the list is simply empty.
    if (int rc =
            body::scalar(call, "SELECT COUNT(*) FROM archGroup WHERE id = ?1", {num(policyId)}, policyExists))
        return rc;
    if (int rc = body::run(call,
                           "SELECT id, clientId, appTypeId, instance, backupSet FROM APP_Application "
                           "WHERE dataArchGrpID = ?1",
                           {num(policyId)}, &rows))
        return rc;
    if (!policyExists) {
        call.rows.push_back({num(1)});
        return 0;
    }
    std::vector<Subclient> subclients;
    for (const DbRow& r : rows)
        subclients.push_back({r[0].asInt(), r[1].asInt(), r[2].asInt(), r[3].asInt(), r[4].asInt()});
    auto isOfPolicy = [&](int64_t id) {
        for (const Subclient& s : subclients)
            if (s.id == id) return true;
        return false;
    };
    // A set drops ids named both by the list and by entities, and it inserts them in ascending id
    // order.
    std::set<int64_t> selected;
    bool foreign = false;
    for (const auto& item : props.subclientAssociations.get()) {
        // An item whose isSelected is absent counts as selected. A dropped item is not checked
        // against the policy, so it cannot cause result 2.
        if (item.isSelected.isSet() && item.isSelected.get() == 0) continue;
        const int64_t id = item.subclient.get().subclientId.get();
        if (isOfPolicy(id))
            selected.insert(id);
        else
            foreign = true;
    }
    for (const auto& entity : props.associatedEntities.get()) {
        // A positive subclientId that is not one of the policy's marks the message foreign. Such
        // an entity covers nothing, because covers then needs an id that no subclient has.
        if (entity.subclientId.get() > 0 && !isOfPolicy(entity.subclientId.get())) foreign = true;
        for (const Subclient& s : subclients)
            if (covers(entity, s)) selected.insert(s.id);
    }
    // The check runs only after both lists are read, so a single foreign id refuses the whole
    // message and leaves the stored rows unchanged.
    if (foreign) {
        call.rows.push_back({num(2)});
        return 0;
    }
    // The delete and the inserts reach the database together only through commit below; any
    // earlier error return leaves commit uncalled.
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    // The whole selection of this type is replaced: rows of the other type stay, and an empty
    // selection leaves the policy with no rows of this type.
    if (int rc = body::run(call, "DELETE FROM archGroupToApp WHERE archGroupId = ?1 AND assocType = ?2",
                           {num(policyId), num(type)}))
        return rc;
    for (int64_t id : selected)
        if (int rc = body::run(
                call, "INSERT INTO archGroupToApp (archGroupId, appId, assocType) VALUES (?1, ?2, ?3)",
                {num(policyId), num(id), num(type)}))
            return rc;
    if (int rc = writes.commit()) return rc;
    call.rows.push_back({num(0)});
    return 0;
}

// Every subclient whose data the policy keeps, in name order; the text input is not used.
int appSubset(BodyCall& call, const char* procedure, AssocType type) {
    // Input 0 is the policy id; input 1 is only counted.
    if (int rc = body::expectInputs(call, procedure, 2)) return rc;
    // The last column is 1 when the subclient has a row of this type for the policy, else 0. The
    // LEFT JOINs keep subclients whose names are missing, with '' in their place. The ORDER BY
    // uses the raw names, so NULL names sort first, and a.id makes the order total.
    return body::run(
        call,
        "SELECT a.clientId, IFNULL(c.name, ''), IFNULL(c.net_hostname, ''), a.appTypeId, "
        "IFNULL(t.name, ''), a.instance, IFNULL(i.name, ''), a.backupSet, IFNULL(b.name, ''), a.id, "
        "IFNULL(a.subclientName, ''), EXISTS (SELECT 1 FROM archGroupToApp s WHERE s.archGroupId = ?1 "
        "AND s.assocType = ?2 AND s.appId = a.id) "
        "FROM APP_Application a LEFT JOIN APP_Client c ON c.id = a.clientId "
        "LEFT JOIN APP_bNYType t ON t.type = a.appTypeId LEFT JOIN APP_InstanceName i ON i.id = "
        "a.instance LEFT JOIN APP_BackupSetName b ON b.id = a.backupSet WHERE a.dataArchGrpID = ?1 "
        "ORDER BY c.name, t.name, i.name, b.name, a.subclientName, a.id",
        {call.inputs[0], num(type)}, &call.rows);
}

// Each wrapper binds the message class, the procedure name used in error texts, and the
// association type.
int insertForBackupCopy(BodyCall& call) {
    return insertAssociation<VUZez::SnapshotToTapeProps>(call, "archGroupToAppInsertForBackupCopy",
                                                         kBackupCopy);
}
int insertForDeferredCatalog(BodyCall& call) {
    return insertAssociation<VUZez::DeferredCatalogProps>(call, "archGroupToAppInsertForDeferredCatalog",
                                                          kDeferredCatalog);
}
int subsetForBackupCopy(BodyCall& call) {
    return appSubset(call, "archGroupAppSubsetForBackupCopy", kBackupCopy);
}
int subsetForDeferredCatalog(BodyCall& call) {
    return appSubset(call, "archGroupAppSubsetForDeferredCatalog", kDeferredCatalog);
}

// The registered names are the same strings the wrappers pass for their error texts.
const BodyRegistrar backupCopyInsert("archGroupToAppInsertForBackupCopy", insertForBackupCopy);
const BodyRegistrar deferredCatalogInsert("archGroupToAppInsertForDeferredCatalog", insertForDeferredCatalog);
const BodyRegistrar backupCopySubset("archGroupAppSubsetForBackupCopy", subsetForBackupCopy);
const BodyRegistrar deferredCatalogSubset("archGroupAppSubsetForDeferredCatalog", subsetForDeferredCatalog);

}  // namespace
}  // namespace archdb
