// Stand-ins of the procedures that store and read the entity-extraction associations of a storage policy:
// the content-indexed applications it searches, the entities it looks for and the content-analyzer client
// that does the work.
#include "messages/VUZez/EntityExtractionAssoc.h"

#include <cctype>

#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"

namespace archdb {
namespace {

using namespace body;

// The values are in the same order as the insert columns in setAssociations, so they can be bound
// as they come.
struct ApplicationRow {
    int64_t values[6];  // association type, client, instance, agent type, backup set, subclient
};

// Reads one signed decimal number at `p`, after optional blanks.
bool readNumber(const std::string& text, size_t& p, int64_t& value) {
    while (p < text.size() && text[p] == ' ') ++p;
    // `start` is taken before the sign, so a leading '-' becomes part of the number.
    size_t start = p;
    if (p < text.size() && text[p] == '-') ++p;
    size_t digits = p;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
    // At least one digit is needed, so "" or a lone "-" fails. At most 18 digits keep std::stoll
    // within the 64-bit range.
    if (p == digits || p - digits > 18) return false;
    value = std::stoll(text.substr(start, p - start));
    return true;
}

bool readWord(const std::string& text, size_t& p, const char* word) {
    while (p < text.size() && text[p] == ' ') ++p;
    const size_t n = std::char_traits<char>::length(word);
    // On a mismatch, `p` is already past the blanks but not past the word.
    if (text.compare(p, n, word) != 0) return false;
    p += n;
    return true;
}

// The application rows come as six numbers each, separated by commas, the rows by semicolons
// ("2,10,1,33,41,51;2,11,5,22,40,52"). A text of any other shape is refused.
bool parseApplications(const std::string& text, std::vector<ApplicationRow>& rows) {
    size_t p = 0;
    // Empty text gives no rows and succeeds. Every row after the first must start with ';', so a
    // trailing ";" fails. "2,10,1,33,41,51;2,11" fails at the second row's third number.
    while (p < text.size()) {
        if (!rows.empty() && !readWord(text, p, ";")) return false;
        ApplicationRow row{};
        for (int i = 0; i < 6; ++i)
            if ((i > 0 && !readWord(text, p, ",")) || !readNumber(text, p, row.values[i])) return false;
        rows.push_back(row);
        while (p < text.size() && text[p] == ' ') ++p;
    }
    return true;
}

// "4, 9, 12"
bool parseIds(const std::string& text, std::vector<int64_t>& ids) {
    size_t p = 0;
    // "4, 9, 12" gives 4, 9, 12, while "4,,9" fails, because a number must follow each comma.
    while (p < text.size()) {
        int64_t id = 0;
        if ((!ids.empty() && !readWord(text, p, ",")) || !readNumber(text, p, id)) return false;
        ids.push_back(id);
        while (p < text.size() && text[p] == ' ') ++p;
    }
    return true;
}

// Two empty lists and client 0 clear the policy's associations.
int setAssociations(BodyCall& call) {
    // Inputs: 0 the user recorded as modifiedBy, 1 the policy, 2 the application text, 3 the
    // entity ids, 4 the content-analyzer client.
    if (int rc = expectInputs(call, "AppSetEntityClientAssoc", 5)) return rc;
    const DbValue policyId = DbValue::integer(intInput(call, 1));
    std::vector<ApplicationRow> applications;
    std::vector<int64_t> entities;
    // Both texts are parsed before anything is written, so a malformed request leaves the stored
    // associations untouched.
    if (!parseApplications(textInput(call, 2), applications))
        return refuse(call, "The application rows are not rows of six numbers.");
    if (!parseIds(textInput(call, 3), entities))
        return refuse(call, "The entity ids are not a list of numbers.");
    int64_t policy = 0;
    if (int rc = scalar(call, "SELECT COUNT(*) FROM archGroup WHERE id = ?", {policyId}, policy)) return rc;
    if (policy == 0)
        return refuse(call, "Storage policy [" + std::to_string(policyId.asInt()) + "] does not exist.");
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    // All three tables are cleared and refilled inside one unit, so the request replaces the
    // policy's whole set or, on failure, changes nothing.
    for (const char* table :
         {"archEntityExtractionApp", "archEntityExtractionEntity", "archEntityExtractionClient"})
        if (int rc = run(call, std::string("DELETE FROM ") + table + " WHERE archGroupId = ?", {policyId}))
            return rc;
    for (const ApplicationRow& a : applications) {
        std::vector<DbValue> binds{policyId};
        for (int64_t v : a.values) binds.push_back(DbValue::integer(v));
        if (int rc = run(call,
                         "INSERT INTO archEntityExtractionApp (archGroupId, assocType, clientId, instanceId, "
                         "appTypeId, backupSetId, subclientId) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         binds))
            return rc;
    }
    // OR IGNORE skips an entity row that breaks a table constraint instead of failing the whole
    // unit.
    for (int64_t id : entities)
        if (int rc =
                run(call,
                    "INSERT OR IGNORE INTO archEntityExtractionEntity (archGroupId, entityId) VALUES (?, ?)",
                    {policyId, DbValue::integer(id)}))
            return rc;
    // A client row is written only for a client id above 0, so client 0 leaves the policy without
    // one.
    if (intInput(call, 4) > 0)
        if (int rc = run(
                call,
                "INSERT INTO archEntityExtractionClient (archGroupId, clientId, modifiedBy) VALUES (?, ?, ?)",
                {policyId, call.inputs[4], call.inputs[0]}))
            return rc;
    if (int rc = unit.commit()) return rc;
    call.rows.push_back({DbValue::integer(0)});
    return 0;
}

// The applications the user may see (by their client), the entities named in the request's locale, and
// the content-analyzer client. A policy with no association at all gives no row.
int getAssociations(BodyCall& call) {
    // Inputs: 0 the policy, 1 the locale for entity names, 2 the user whose rights filter the
    // applications.
    if (int rc = expectInputs(call, "AppGetEntityClientAssoc", 3)) return rc;
    const DbValue policyId = DbValue::integer(intInput(call, 0));
    std::vector<DbRow> applications, entities, client;
    if (int rc = run(
            call,
            "SELECT clientId, appTypeId, instanceId, backupSetId, subclientId FROM archEntityExtractionApp X "
            "WHERE archGroupId = ?1 AND " +
                visibleTo(2, secrights::kClient, "X.clientId") +
                " ORDER BY clientId, appTypeId, instanceId, backupSetId, subclientId",
            {policyId, call.inputs[2]}, &applications))
        return rc;
    // Each name falls back from the request's locale to locale 0, then to an empty string.
    if (int rc = run(call,
                     "SELECT E.entityId, COALESCE((SELECT name FROM CIExtractionEntityName N WHERE "
                     "N.entityId = E.entityId AND N.localeId = ?2), (SELECT name FROM CIExtractionEntityName "
                     "N WHERE N.entityId = E.entityId AND N.localeId = 0), '') FROM "
                     "archEntityExtractionEntity E WHERE E.archGroupId = ?1 ORDER BY E.entityId",
                     {policyId, call.inputs[1]}, &entities))
        return rc;
    if (int rc = run(call, "SELECT clientId FROM archEntityExtractionClient WHERE archGroupId = ?",
                     {policyId}, &client))
        return rc;
    // This counts the unfiltered rows, so a policy whose applications are all hidden from the user
    // still answers, with an empty application list.
    int64_t stored = 0;
    if (int rc = scalar(call,
                        "SELECT (SELECT COUNT(*) FROM archEntityExtractionApp WHERE archGroupId = ?1) + "
                        "(SELECT COUNT(*) FROM archEntityExtractionEntity WHERE archGroupId = ?1) + (SELECT "
                        "COUNT(*) FROM archEntityExtractionClient WHERE archGroupId = ?1)",
                        {policyId}, stored))
        return rc;
    if (stored == 0) return 0;
    VUZez::EntityExtractionAssoc assoc;
    assoc.storagePolicyId.set(policyId.asInt());
    for (const DbRow& a : applications) {
        VUZez::ContentIndexingApp& app = assoc.applications.add();
        app.storagePolicyId.set(policyId.asInt());
        app.clientId.set(a[0].asInt());
        app.appTypeId.set(a[1].asInt());
        app.instanceId.set(a[2].asInt());
        app.backupSetId.set(a[3].asInt());
        app.subclientId.set(a[4].asInt());
    }
    for (const DbRow& e : entities) {
        VUZez::IdName& entity = assoc.entities.add();
        entity.id.set(e[0].asInt());
        entity.name.set(e[1].asText());
    }
    // Only the first client row is used.
    if (!client.empty()) assoc.contentAnalyzerClientId.set(client[0][0].asInt());
    return answerMessage(call, assoc);
}

// The set and get bodies are registered under their procedure names.
const BodyRegistrar set("AppSetEntityClientAssoc", setAssociations);
const BodyRegistrar get("AppGetEntityClientAssoc", getAssociations);

}  // namespace
}  // namespace archdb
