#include "core/StoredRowGuard.h"

#include <optional>
#include <string>
#include <vector>

#include "core/CommitGuard.h"
#include "core/DbSchema.h"
#include "core/RequestNumbers.h"
#include "rules/CopyValues.h"

namespace {

// The rows written since the transaction began, noted by the connection's own triggers: a new copy, policy
// or subclient for every rule of its kind ('copy', 'policy', 'subclient'), a changed row for the rules of
// the columns that changed, and a removed copy or policy ('copy.gone', 'policy.gone') for the rules of the
// rows that name it. The notes are the transaction's: a rollback takes them back.
const std::vector<const char*> kNotes = {
    "CREATE TEMP TABLE IF NOT EXISTS stored_row_guard_notes(rule TEXT, id INTEGER)",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_copy_added AFTER INSERT ON main.archGroupCopy BEGIN "
    "INSERT INTO stored_row_guard_notes VALUES ('copy', NEW.id); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_copy_changed AFTER UPDATE ON main.archGroupCopy "
    "BEGIN "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.type', NEW.id WHERE OLD.type IS NOT NEW.type; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.active', NEW.id WHERE OLD.isActive IS NOT NEW.isActive; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.selective', NEW.id WHERE OLD.type IS NOT NEW.type OR "
    "OLD.startTime IS NOT NEW.startTime; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.encryption', NEW.id WHERE OLD.encType IS NOT "
    "NEW.encType OR OLD.encKeyLen IS NOT NEW.encKeyLen; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.calendar', NEW.id WHERE OLD.calendarId IS NOT "
    "NEW.calendarId; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.source', NEW.id WHERE OLD.sourceCopyId IS NOT "
    "NEW.sourceCopyId OR OLD.archGroupId IS NOT NEW.archGroupId; "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.link', NEW.id WHERE (IFNULL(OLD.dedupeFlags, 0) & "
    "134217728) IS NOT (IFNULL(NEW.dedupeFlags, 0) & 134217728) OR (IFNULL(OLD.extendedFlags, 0) & 8194) IS "
    "NOT (IFNULL(NEW.extendedFlags, 0) & 8194); "
    "INSERT INTO stored_row_guard_notes SELECT 'copy.policy', NEW.id WHERE OLD.archGroupId IS NOT "
    "NEW.archGroupId; END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_copy_removed AFTER DELETE ON main.archGroupCopy "
    "BEGIN "
    "INSERT INTO stored_row_guard_notes VALUES ('copy.gone', OLD.id); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_link_added AFTER INSERT ON "
    "main.archCopyToGlobalPolicy "
    "BEGIN INSERT INTO stored_row_guard_notes VALUES ('copy.link', NEW.copyId); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_link_changed AFTER UPDATE ON "
    "main.archCopyToGlobalPolicy BEGIN INSERT INTO stored_row_guard_notes VALUES ('copy.link', NEW.copyId); "
    "END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_policy_added AFTER INSERT ON main.archGroup BEGIN "
    "INSERT INTO stored_row_guard_notes VALUES ('policy', NEW.id); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_policy_changed AFTER UPDATE ON main.archGroup BEGIN "
    "INSERT INTO stored_row_guard_notes SELECT 'policy.incremental', NEW.id WHERE OLD.incrSP IS NOT "
    "NEW.incrSP; "
    "INSERT INTO stored_row_guard_notes SELECT 'policy.log', NEW.id WHERE OLD.logSP IS NOT NEW.logSP; "
    "INSERT INTO stored_row_guard_notes SELECT 'policy.defaults', NEW.id WHERE OLD.defaultCopy IS NOT "
    "NEW.defaultCopy OR OLD.defaultSnapCopy IS NOT NEW.defaultSnapCopy; END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_policy_removed AFTER DELETE ON main.archGroup BEGIN "
    "INSERT INTO stored_row_guard_notes VALUES ('policy.gone', OLD.id); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_subclient_added AFTER INSERT ON main.APP_Application "
    "BEGIN INSERT INTO stored_row_guard_notes VALUES ('subclient', NEW.id); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS stored_row_guard_subclient_changed AFTER UPDATE ON "
    "main.APP_Application "
    "BEGIN "
    "INSERT INTO stored_row_guard_notes SELECT 'subclient.policy', NEW.id WHERE OLD.dataArchGrpID IS NOT "
    "NEW.dataArchGrpID; "
    "INSERT INTO stored_row_guard_notes SELECT 'subclient.log', NEW.id WHERE OLD.logArchGrpID IS NOT "
    "NEW.logArchGrpID; END",
};

// The ids a rule tests: the rows whose column of the rule the transaction changed, the new rows of its kind
// unless the rule is one of changes only, and, through `named`, the rows whose column names a copy or policy
// that the transaction removed.
enum class NewRows { kTested, kNot };
std::string noted(const char* rule, NewRows newRows, const std::string& named = "") {
    const std::string name = rule;
    std::string ids = "SELECT id FROM temp.stored_row_guard_notes WHERE rule = '" + name + "'";
    if (newRows == NewRows::kTested) ids += " OR rule = '" + name.substr(0, name.find('.')) + "'";
    if (!named.empty()) ids += " UNION " + named;
    return "(" + ids + ")";
}
std::string naming(const char* table, const std::string& column, const char* gone) {
    return std::string("SELECT id FROM main.") + table + " WHERE " + column +
           " IN (SELECT id FROM temp.stored_row_guard_notes WHERE rule = '" + gone + "')";
}

using Row = std::vector<std::string>;

// A rule: the query of the rows that break it (their id and name first), and what each leaves, "" for a
// row that the query only preselects and that holds after all.
struct Rule {
    std::string query;
    std::string (*leaves)(const Row&);
};

std::string copy(const Row& r) { return "copy [" + r[1] + "] (" + r[0] + ")"; }
std::string policy(const Row& r) { return "storage policy [" + r[1] + "] (" + r[0] + ")"; }
std::string subclient(const Row& r) { return "subclient [" + r[1] + "] (" + r[0] + ")"; }

// Whether a copy's cipher and key length go together.
std::string encryptionLeaves(const Row& r) {
    const std::optional<int> cipher = boundedNumber<int>(std::stoll(r[2]));
    const std::optional<int> keyLength = boundedNumber<int>(std::stoll(r[3]));
    if (cipher && keyLength && rules::isKnownCipher(*cipher) && rules::validKeyLength(*cipher, *keyLength))
        return "";
    return copy(r) + " with cipher [" + r[2] + "] and key length [" + r[3] + "], which do not go together";
}

const std::vector<Rule>& storedRowRules() {
    const std::string holder = std::to_string(kHolderPolicyId);
    static const std::vector<Rule> rules = {
        {"SELECT c.id, c.name, IFNULL(c.type, 0) FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.type", NewRows::kTested) + " AND IFNULL(c.type, 0) NOT IN (0, 1, 2)",
         [](const Row& r) {
             return copy(r) + " of type [" + r[2] +
                    "], which is neither synchronous (0 or 1) nor selective (2)";
         }},
        {"SELECT c.id, c.name, IFNULL(c.isActive, 0) FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.active", NewRows::kTested) + " AND IFNULL(c.isActive, 0) NOT IN (0, 1)",
         [](const Row& r) {
             return copy(r) + " with the active mark [" + r[2] + "], which is neither 0 nor 1";
         }},
        {"SELECT c.id, c.name FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.selective", NewRows::kTested) + " AND c.type = 2 AND IFNULL(c.startTime, 0) <= 0",
         [](const Row& r) { return "selective " + copy(r) + " without its \"Backup on and After\" date"; }},
        {"SELECT c.id, c.name, IFNULL(c.encType, 0), IFNULL(c.encKeyLen, 0) FROM main.archGroupCopy c WHERE "
         "c.id IN " +
             noted("copy.encryption", NewRows::kNot) +
             " AND (IFNULL(c.encType, 0) <> 0 OR IFNULL(c.encKeyLen, 0) <> 0)",
         &encryptionLeaves},
        {"SELECT c.id, c.name, c.calendarId FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.calendar", NewRows::kNot) +
             " AND IFNULL(c.calendarId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.APP_CustomCalendar k "
             "WHERE "
             "k.id = c.calendarId)",
         [](const Row& r) {
             return copy(r) + " on financial calendar [" + r[2] + "], which does not exist";
         }},
        {"SELECT c.id, c.name, c.sourceCopyId FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.source", NewRows::kTested, naming("archGroupCopy", "sourceCopyId", "copy.gone")) +
             " AND IFNULL(c.sourceCopyId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy s WHERE "
             "s.id "
             "= c.sourceCopyId AND s.archGroupId = c.archGroupId AND s.id <> c.id)",
         [](const Row& r) {
             return copy(r) + " taking its data from copy [" + r[2] +
                    "], which is not another copy of its storage policy";
         }},
        // A snapshot copy's source is made with it; what an update may change it to is another snapshot copy.
        {"SELECT c.id, c.name, c.sourceCopyId FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.source", NewRows::kNot) +
             " AND c.isSnapCopy = 1 AND IFNULL(c.sourceCopyId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM "
             "main.archGroupCopy s WHERE s.id = c.sourceCopyId AND s.isSnapCopy = 1)",
         [](const Row& r) {
             return "snapshot " + copy(r) + " taking its data from copy [" + r[2] +
                    "], which is not a snapshot copy";
         }},
        {"SELECT c.id, c.name, l.globalPolicyId FROM main.archGroupCopy c JOIN main.archCopyToGlobalPolicy l "
         "ON "
         "l.copyId = c.id WHERE c.id IN " +
             noted("copy.link", NewRows::kTested) +
             " AND ((l.flags = 1 AND (IFNULL(c.dedupeFlags, 0) & 134217728) = 0) OR (l.flags = 2 AND "
             "(IFNULL(c.extendedFlags, 0) & 2) = 0) OR (l.flags = 4 AND (IFNULL(c.extendedFlags, 0) & 8192) "
             "= 0))",
         [](const Row& r) {
             return copy(r) + " linked to global policy [" + r[2] +
                    "] without the mark of that link in its flags";
         }},
        {"SELECT c.id, c.name, c.archGroupId FROM main.archGroupCopy c WHERE c.id IN " +
             noted("copy.policy", NewRows::kTested, naming("archGroupCopy", "archGroupId", "policy.gone")) +
             " AND NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id = c.archGroupId)",
         [](const Row& r) { return copy(r) + " in storage policy [" + r[2] + "], which does not exist"; }},
        {"SELECT g.id, g.name, g.incrSP FROM main.archGroup g WHERE g.id IN " +
             noted("policy.incremental", NewRows::kTested, naming("archGroup", "incrSP", "policy.gone")) +
             " AND IFNULL(g.incrSP, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup p WHERE p.id = "
             "g.incrSP)",
         [](const Row& r) {
             return policy(r) + " with incremental storage policy [" + r[2] + "], which does not exist";
         }},
        {"SELECT g.id, g.name, g.logSP FROM main.archGroup g WHERE g.id IN " +
             noted("policy.log", NewRows::kTested, naming("archGroup", "logSP", "policy.gone")) +
             " AND IFNULL(g.logSP, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup p WHERE p.id = "
             "g.logSP)",
         [](const Row& r) {
             return policy(r) + " with log storage policy [" + r[2] + "], which does not exist";
         }},
        {"SELECT g.id, g.name, IFNULL(g.defaultCopy, 0) FROM main.archGroup g WHERE g.id IN " +
             noted("policy.defaults", NewRows::kNot, naming("archGroup", "defaultCopy", "copy.gone")) +
             " AND g.id <> " + holder +
             " AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy c WHERE c.id = g.defaultCopy AND "
             "c.archGroupId "
             "= g.id AND IFNULL(c.isSnapCopy, 0) = 0)",
         [](const Row& r) {
             return policy(r) + " with default copy [" + r[2] + "], which is not a backup copy of its own";
         }},
        {"SELECT g.id, g.name, g.defaultSnapCopy FROM main.archGroup g WHERE g.id IN " +
             noted("policy.defaults", NewRows::kNot, naming("archGroup", "defaultSnapCopy", "copy.gone")) +
             " AND IFNULL(g.defaultSnapCopy, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy c "
             "WHERE "
             "c.id = g.defaultSnapCopy AND c.archGroupId = g.id AND c.isSnapCopy = 1)",
         [](const Row& r) {
             return policy(r) + " with default snapshot copy [" + r[2] +
                    "], which is not a snapshot copy of its own";
         }},
        {"SELECT a.id, a.subclientName, IFNULL(a.dataArchGrpID, 0) FROM main.APP_Application a WHERE a.id "
         "IN " +
             noted("subclient.policy", NewRows::kTested,
                   naming("APP_Application", "dataArchGrpID", "policy.gone")) +
             " AND NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id = a.dataArchGrpID)",
         [](const Row& r) {
             return subclient(r) + " in storage policy [" + r[2] + "], which does not exist";
         }},
        {"SELECT a.id, a.subclientName, a.logArchGrpID FROM main.APP_Application a WHERE a.id IN " +
             noted("subclient.log", NewRows::kTested,
                   naming("APP_Application", "logArchGrpID", "policy.gone")) +
             " AND IFNULL(a.logArchGrpID, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id "
             "= "
             "a.logArchGrpID)",
         [](const Row& r) {
             return subclient(r) + " with log storage policy [" + r[2] + "], which does not exist";
         }},
    };
    return rules;
}

}  // namespace

void storedRowNotesBegun(archdb::Connection& conn) {
    commitguard::beginNotes(conn, "stored_row_guard_", kNotes, "stored_row_guard_notes");
}

long long storedRowGuardRefusal(std::string& refusal, std::string& argument) {
    archdb::Connection* conn = commitguard::connection();
    if (!conn) return 0;
    std::vector<std::vector<long long>> notes;
    // Nothing noted, or a database without the tables: nothing to test.
    if (!commitguard::readNumbers(*conn, "SELECT COUNT(*) FROM temp.stored_row_guard_notes", {}, notes) ||
        notes.empty() || notes[0][0] == 0)
        return 0;
    for (const Rule& rule : storedRowRules()) {
        std::vector<Row> rows;
        if (!commitguard::readTexts(*conn, rule.query, {}, rows)) continue;  // a table the world lacks
        for (const Row& row : rows) {
            std::string leaves = rule.leaves(row);
            if (leaves.empty()) continue;
            refusal = "it would leave " + leaves;
            argument = std::move(leaves);
            return kStoredRowRefused;
        }
    }
    return 0;
}
