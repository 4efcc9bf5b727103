/*
 * Checks that the copies, storage policies and subclients a transaction has written still hold
 * together. Temporary triggers installed by storedRowNotesBegun note each inserted, changed or
 * removed row under a rule name in a temporary table. storedRowGuardRefusal reads the distinct
 * notes from commitguard's current connection, picks the rules those notes touch, and runs each
 * rule's query limited to the noted rows and to rows naming a removed one. The first row a rule
 * reports as broken ends the search with a refusal text and kStoredRowRefused; no notes, or
 * nothing broken, gives 0.
 */
#include "core/StoredRowGuard.h"

#include <optional>
#include <set>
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

using Row = std::vector<std::string>;

// A rule over one table (as `x`): the rows it tests, the query of those that break it (their id and name
// first) and what each leaves, "" for a row that the query only preselects and that holds after all.
enum class NewRows { kTested, kNot };
// One consistency rule. The same rule name may head several entries (copy.source,
// policy.defaults), each testing its own condition over the rows noted under that name.
struct Rule {
    const char* rule;  // the note of a change of the rule's column; its kind (before the dot) notes a new row
    NewRows newRows;   // whether a new row is tested too
    // Ends before any WHERE: ruleQuery appends the id filter and the breaks condition, and takes
    // the table for the naming search from the text after " FROM ", so the table must be aliased
    // x.
    const char* select;
    // A condition over x, ANDed after the id filter; the rows it matches are handed to leaves.
    const char* breaks;
    // Given the selected columns as text in order (id, name, then the rest), returns the
    // description of what the row would leave, or an empty string when the row holds after all.
    std::string (*leaves)(const Row&);
    // The rows whose column names what the transaction removed, noted as `gone`: tested too.
    const char* namingColumn = nullptr;
    // With namingColumn set, ruleQuery also tests rows whose namingColumn holds an id noted under
    // this kind; for example, copies whose sourceCopyId names a deleted copy.
    const char* gone = nullptr;
};

// The row formatters read r[0] as the id and r[1] as the name, so the row ("12", "Weekly") gives
// copy [Weekly] (12).
std::string copy(const Row& r) { return "copy [" + r[1] + "] (" + r[0] + ")"; }
std::string policy(const Row& r) { return "storage policy [" + r[1] + "] (" + r[0] + ")"; }
std::string subclient(const Row& r) { return "subclient [" + r[1] + "] (" + r[0] + ")"; }

// Whether a copy's cipher and key length go together.
std::string encryptionLeaves(const Row& r) {
    // The query's IFNULL makes both columns numeric text. A value beyond int gives no optional,
    // and the row is reported as not going together, as is a cipher not known or a key length the
    // cipher does not accept.
    const std::optional<int> cipher = boundedNumber<int>(std::stoll(r[2]));
    const std::optional<int> keyLength = boundedNumber<int>(std::stoll(r[3]));
    if (cipher && keyLength && rules::isKnownCipher(*cipher) && rules::validKeyLength(*cipher, *keyLength))
        return "";
    return copy(r) + " with cipher [" + r[2] + "] and key length [" + r[3] + "], which do not go together";
}

// clang-format off
const Rule kRules[] = {
    {"copy.type", NewRows::kTested,
     "SELECT x.id, x.name, IFNULL(x.type, 0) FROM main.archGroupCopy x",
     "IFNULL(x.type, 0) NOT IN (0, 1, 2)",
     [](const Row& r) {
         // Types 0 and 1 both pass as synchronous; type 2 then also falls under copy.selective,
         // which asks for its start time.
         return copy(r) + " of type [" + r[2] + "], which is neither synchronous (0 or 1) nor selective (2)";
     }},
    {"copy.active", NewRows::kTested,
     "SELECT x.id, x.name, IFNULL(x.isActive, 0) FROM main.archGroupCopy x",
     "IFNULL(x.isActive, 0) NOT IN (0, 1)",
     [](const Row& r) { return copy(r) + " with the active mark [" + r[2] + "], which is neither 0 nor 1"; }},
    {"copy.selective", NewRows::kTested,
     "SELECT x.id, x.name FROM main.archGroupCopy x",
     "x.type = 2 AND IFNULL(x.startTime, 0) <= 0",
     [](const Row& r) { return "selective " + copy(r) + " without its \"Backup on and After\" date"; }},
    {"copy.encryption", NewRows::kNot,
     "SELECT x.id, x.name, IFNULL(x.encType, 0), IFNULL(x.encKeyLen, 0) FROM main.archGroupCopy x",
     "IFNULL(x.encType, 0) <> 0 OR IFNULL(x.encKeyLen, 0) <> 0",
     &encryptionLeaves},
    {"copy.calendar", NewRows::kNot,
     "SELECT x.id, x.name, x.calendarId FROM main.archGroupCopy x",
     "IFNULL(x.calendarId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.APP_CustomCalendar k WHERE k.id = "
     "x.calendarId)",
     [](const Row& r) { return copy(r) + " on financial calendar [" + r[2] + "], which does not exist"; }},
    {"copy.source", NewRows::kTested,
     "SELECT x.id, x.name, x.sourceCopyId FROM main.archGroupCopy x",
     "IFNULL(x.sourceCopyId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy s WHERE s.id = "
     "x.sourceCopyId AND s.archGroupId = x.archGroupId AND s.id <> x.id)",
     [](const Row& r) {
         // The source may be 0 or NULL, meaning none; otherwise it must be a different copy in the
         // same policy. Rows whose sourceCopyId names a copy deleted in this transaction are
         // tested too.
         return copy(r) + " taking its data from copy [" + r[2] + "], which is not another copy of its storage policy";
     },
     "sourceCopyId", "copy.gone"},
    // A snapshot copy's source is made with it; what an update may change it to is another snapshot copy.
    {"copy.source", NewRows::kNot,
     "SELECT x.id, x.name, x.sourceCopyId FROM main.archGroupCopy x",
     "x.isSnapCopy = 1 AND IFNULL(x.sourceCopyId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy s "
     "WHERE s.id = x.sourceCopyId AND s.isSnapCopy = 1)",
     [](const Row& r) {
         // Only copies marked as snapshot copies are held to a snapshot source, and only when
         // their source column is noted as changed; a new copy is not tested by this entry.
         return "snapshot " + copy(r) + " taking its data from copy [" + r[2] + "], which is not a snapshot copy";
     }},
    {"copy.link", NewRows::kTested,
     "SELECT x.id, x.name, l.globalPolicyId FROM main.archGroupCopy x JOIN main.archCopyToGlobalPolicy l ON "
     "l.copyId = x.id",
     "(l.flags = 1 AND (IFNULL(x.dedupeFlags, 0) & 134217728) = 0) OR (l.flags = 2 AND "
     "(IFNULL(x.extendedFlags, 0) & 2) = 0) OR (l.flags = 4 AND (IFNULL(x.extendedFlags, 0) & 8192) = 0)",
     [](const Row& r) {
         // Each link flag value, 1, 2 or 4, requires its own mark in the copy's flags; a link with
         // any other flag value passes this rule.
         return copy(r) + " linked to global policy [" + r[2] + "] without the mark of that link in its flags";
     }},
    {"copy.policy", NewRows::kTested,
     "SELECT x.id, x.name, x.archGroupId FROM main.archGroupCopy x",
     "NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id = x.archGroupId)",
     [](const Row& r) { return copy(r) + " in storage policy [" + r[2] + "], which does not exist"; },
     "archGroupId", "policy.gone"},
    {"policy.incremental", NewRows::kTested,
     "SELECT x.id, x.name, x.incrSP FROM main.archGroup x",
     "IFNULL(x.incrSP, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup p WHERE p.id = x.incrSP)",
     [](const Row& r) {
         // An incremental policy of 0 or NULL means none; otherwise it must exist, which a policy
         // removed in this transaction and noted as policy.gone can break.
         return policy(r) + " with incremental storage policy [" + r[2] + "], which does not exist";
     },
     "incrSP", "policy.gone"},
    {"policy.log", NewRows::kTested,
     "SELECT x.id, x.name, x.logSP FROM main.archGroup x",
     "IFNULL(x.logSP, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup p WHERE p.id = x.logSP)",
     [](const Row& r) { return policy(r) + " with log storage policy [" + r[2] + "], which does not exist"; },
     "logSP", "policy.gone"},
    // The holder of the subclients of no policy has no copy.
    {"policy.defaults", NewRows::kNot,
     "SELECT x.id, x.name, IFNULL(x.defaultCopy, 0) FROM main.archGroup x",
     "x.id <> 1 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy c WHERE c.id = x.defaultCopy AND "
     "c.archGroupId = x.id AND IFNULL(c.isSnapCopy, 0) = 0)",
     [](const Row& r) {
         // Every policy except the holder needs a non-snapshot copy of its own as its default. A
         // NULL default matches no copy, so it breaks the rule, and the select shows it as 0.
         return policy(r) + " with default copy [" + r[2] + "], which is not a backup copy of its own";
     },
     "defaultCopy", "copy.gone"},
    {"policy.defaults", NewRows::kNot,
     "SELECT x.id, x.name, x.defaultSnapCopy FROM main.archGroup x",
     "IFNULL(x.defaultSnapCopy, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroupCopy c WHERE c.id = "
     "x.defaultSnapCopy AND c.archGroupId = x.id AND c.isSnapCopy = 1)",
     [](const Row& r) {
         // Unlike the default copy, the default snapshot copy may be 0 or NULL, meaning none.
         return policy(r) + " with default snapshot copy [" + r[2] + "], which is not a snapshot copy of its own";
     },
     "defaultSnapCopy", "copy.gone"},
    {"subclient.policy", NewRows::kTested,
     "SELECT x.id, x.subclientName, IFNULL(x.dataArchGrpID, 0) FROM main.APP_Application x",
     "NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id = x.dataArchGrpID)",
     [](const Row& r) { return subclient(r) + " in storage policy [" + r[2] + "], which does not exist"; },
     "dataArchGrpID", "policy.gone"},
    {"subclient.log", NewRows::kTested,
     "SELECT x.id, x.subclientName, x.logArchGrpID FROM main.APP_Application x",
     "IFNULL(x.logArchGrpID, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM main.archGroup g WHERE g.id = "
     "x.logArchGrpID)",
     [](const Row& r) { return subclient(r) + " with log storage policy [" + r[2] + "], which does not exist"; },
     "logArchGrpID", "policy.gone"},
};
// clang-format on
static_assert(kHolderPolicyId == 1, "the default-copy rule leaves out the holder by its id");

// The query of a rule over the rows noted for it. The rows that name what was removed are looked for only
// when something was: that search reads the whole table.
std::string ruleQuery(const Rule& rule, const std::set<std::string>& noted) {
    // Builds the ids as a union of noted rows. For the first copy.source entry with copy.gone
    // noted, the ids are those noted 'copy.source' or 'copy', together with copies whose
    // sourceCopyId is a noted gone id, read from "main.archGroupCopy x".
    const std::string name = rule.rule;
    std::string ids = "SELECT id FROM temp.stored_row_guard_notes WHERE rule = '" + name + "'";
    // The kind is the rule name up to its first dot: 'copy.type' gives 'copy', the note a new row
    // leaves.
    if (rule.newRows == NewRows::kTested) ids += " OR rule = '" + name.substr(0, name.find('.')) + "'";
    if (rule.gone && noted.count(rule.gone)) {
        const std::string select = rule.select;
        // Everything after " FROM " is taken as the table with its alias; only single-table rules
        // name a gone kind.
        const std::string table = select.substr(select.find(" FROM ") + 6);
        ids += std::string(" UNION SELECT x.id FROM ") + table + " WHERE x." + rule.namingColumn +
               " IN (SELECT id FROM temp.stored_row_guard_notes WHERE rule = '" + rule.gone + "')";
    }
    // The breaks condition is parenthesised so that its OR terms stay bound under the id filter.
    return std::string(rule.select) + " WHERE x.id IN (" + ids + ") AND (" + rule.breaks + ")";
}

// Whether anything the rule tests was noted.
bool applies(const Rule& rule, const std::set<std::string>& noted) {
    // Uses the same three id sources as ruleQuery, so a rule runs only when its query could return
    // rows. With only 'copy' noted, copy.type runs but copy.encryption does not.
    const std::string name = rule.rule;
    return noted.count(name) ||
           (rule.newRows == NewRows::kTested && noted.count(name.substr(0, name.find('.')))) ||
           (rule.gone && noted.count(rule.gone));
}

}  // namespace

// Installs the notes table and the kNotes triggers on the connection through commitguard. Rows
// written before this call are not noted, so it has to run before the writes it is meant to check.
void storedRowNotesBegun(archdb::Connection& conn) {
    commitguard::beginNotes(conn, "stored_row_guard_", kNotes, "stored_row_guard_notes");
}

// Returns 0 when nothing breaks. Otherwise it returns kStoredRowRefused, with refusal set to "it
// would leave …" and argument set to the bare description. Rules run in kRules order and rows in
// query order, so only the first broken row is reported.
long long storedRowGuardRefusal(std::string& refusal, std::string& argument) {
    archdb::Connection* conn = commitguard::connection();
    // Without a current commitguard connection there is nothing to test.
    if (!conn) return 0;
    std::vector<Row> rules;
    // Nothing noted, or a database without the tables: nothing to test.
    if (!commitguard::readTexts(*conn, "SELECT DISTINCT rule FROM temp.stored_row_guard_notes", {}, rules) ||
        rules.empty())
        return 0;
    std::set<std::string> noted;
    // Each distinct rule name, kept once, for applies and ruleQuery to look up.
    for (const Row& row : rules) noted.insert(row[0]);
    for (const Rule& rule : kRules) {
        if (!applies(rule, noted)) continue;
        std::vector<Row> rows;
        if (!commitguard::readTexts(*conn, ruleQuery(rule, noted), {}, rows))
            continue;  // a table the world lacks
        for (const Row& row : rows) {
            std::string leaves = rule.leaves(row);
            // An empty text marks a row the query only preselected, as the encryption rule's is
            // when cipher and key length go together.
            if (leaves.empty()) continue;
            refusal = "it would leave " + leaves;
            // refusal is built from leaves first, because the move leaves that string with no
            // defined text.
            argument = std::move(leaves);
            return kStoredRowRefused;
        }
    }
    return 0;
}
