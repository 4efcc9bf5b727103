// A request that changes a copy's data paths is judged by the paths it leaves, through the real host
// program on the example world. Copy 2 ("Offsite") has its default path 2 (drive pool 2 through ma-south,
// spare group 1) and here a second path 20 (drive pool 1 through ma-north, spare group 9), disabled, with a
// subclient pinned to each. A generated table sends every two kinds of change item (add, remove, spare group
// move, enable, disable, prefer) in both orders in one request, by message and by XML, alone, with a move of
// the default path to spare group 9 in the same update (record 4025 / spareMediaGroup), and followed by a
// migration of the copy to drive pool 1 and spare group 1. Whatever a row asks: the copy's paths keep their
// rule (parts that belong together, one path per drive pool and spare group, one default path, no pin of a
// path that is gone), or the request is refused with nothing changed and nothing recorded; and the records of
// a request that was made name exactly the path rows it changed. Named rows follow, as the operator who holds
// rights on policy 2 alone. All rows are sent by one start of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"
#include "ExampleWorld.h"
#include "StoredState.h"

namespace {

constexpr const char* kCopyMessage = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kCopyUpdate = "copies/onMsgUpdateArchiveGroupCopy.datapath.xml";
constexpr const char* kMigrationMessage = "configuration/setArchiveGroupCopy.migrate.records";
constexpr const char* kMigration = "operations/onMsgMigrateArchiveGroupCopy.xml";

constexpr int kRemove = 0x01, kAdd = 0x02, kEnable = 0x04, kDisable = 0x08, kPrefer = 0x10, kMove = 0x40;

// Spare group 9 of the disk library; path 20 of copy 2, disabled; subclient 1 pinned to paths 2 and 20.
constexpr const char* kWorld =
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
    "(9, 'Second spare group', 1, 0);"
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(20, 2, 1, 101, 0, 9);"
    "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, backupType) "
    "VALUES (1, 1, 2, 1, 0, 0), (1, 1, 20, 2, 0, 0);";

// One kind of change item, by message and by XML.
struct Kind {
    const char* name;
    DataPathItem item;
    std::string xml;  // the contents of one dataPaths element
};
std::string xmlPath(const std::string& operation, int mediaAgent, int library, int drivePool, int spareGroup,
                    int dataPath) {
    return "<operation " + operation + "/><zorozUdede clientId=\"" + std::to_string(mediaAgent) +
           "\"/><library libraryId=\"" + std::to_string(library) + "\"/><drivePool drivePoolId=\"" +
           std::to_string(drivePool) + "\"/><spareGroup spareGroupId=\"" + std::to_string(spareGroup) + "\"/>" +
           (dataPath > 0 ? "<dataPath dataPathId=\"" + std::to_string(dataPath) + "\"/>" : "");
}
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        // A new path on drive pool 1 and spare group 1.
        {"Add", {2, 101, 1, kAdd, 1, 0}, xmlPath("add=\"1\"", 101, 1, 1, 1, 0)},
        {"Remove", {2, 101, 1, kRemove, 9, 20}, xmlPath("remove=\"1\"", 101, 1, 1, 9, 20)},
        // Path 20 to spare group 1.
        {"Move", {2, 101, 1, kMove, 1, 20}, xmlPath("add=\"1\" changeSpareGroup=\"1\"", 101, 1, 1, 1, 20)},
        {"Enable", {2, 101, 1, kEnable, 9, 20}, xmlPath("enable=\"1\"", 101, 1, 1, 9, 0)},
        // The default path.
        {"Disable", {2, 102, 2, kDisable, 1, 2}, xmlPath("disable=\"1\"", 102, 1, 2, 1, 0)},
        {"Prefer", {2, 101, 1, kPrefer, 9, 20}, xmlPath("makePreferred=\"1\"", 101, 1, 1, 9, 0)},
    };
    return all;
}

enum class Then { kNothing, kSpareGroupMove, kMigration };

struct Row {
    std::string name;
    bool xml;
    size_t first, second;  // kinds
    Then then;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::vector<Row> made;
        for (const bool xml : {false, true})
            for (size_t a = 0; a < kinds().size(); ++a)
                for (size_t b = 0; b < kinds().size(); ++b) {
                    if (a == b) continue;
                    const std::string pair = std::string(xml ? "Xml" : "Message") + kinds()[a].name + "Then" +
                                             kinds()[b].name;
                    made.push_back({pair, xml, a, b, Then::kNothing});
                    made.push_back({pair + "WithSpareGroupMove", xml, a, b, Then::kSpareGroupMove});
                    made.push_back({pair + "ThenMigration", xml, a, b, Then::kMigration});
                }
        return made;
    }();
    return all;
}

std::string updateText(const Row& row) {
    const Kind& a = kinds()[row.first];
    const Kind& b = kinds()[row.second];
    std::vector<std::pair<std::string, std::string>> edits;
    if (row.xml) {
        edits.push_back({"<dataPaths>\n      <operation add=\"1\"/>\n      <zorozUdede clientId=\"101\"/>\n      "
                         "<library libraryId=\"1\"/>\n      <drivePool drivePoolId=\"1\"/>\n      <spareGroup "
                         "spareGroupId=\"1\"/>\n    </dataPaths>",
                         "<dataPaths>" + a.xml + "</dataPaths><dataPaths>" + b.xml + "</dataPaths>"});
        if (row.then == Then::kSpareGroupMove)
            edits.push_back({"<copy copyId",
                             "<spareMediaGroup spareMediaGroupId=\"9\" spareMediaGroupName=\"Second spare "
                             "group\"/><copy copyId"});
        return edited(exampleText(kCopyUpdate), edits);
    }
    edits.push_back({"record 4026", dataPathItemRecord(a.item) + dataPathItemRecord(b.item) + "record 4026"});
    if (row.then == Then::kSpareGroupMove)
        edits.push_back({"record 4025 hex 0100000044656661756c742073706172652067726f757000",
                         "record 4025 hex 090000005365636f6e642073706172652067726f757000"});
    return edited(exampleText(kCopyMessage), edits);
}

// The migration of copy 2 to drive pool 1 and spare group 1.
std::string migrationText(bool xml) {
    if (xml)
        return edited(exampleText(kMigration), {{"copyId=\"1\" copyName=\"Primary\"", "copyId=\"2\" copyName=\"Offsite\""},
                                                {"drivePoolId=\"2\"", "drivePoolId=\"1\""}});
    return edited(exampleText(kMigrationMessage),
                  {{"record 4023 hex 0200000001000000010000000200000000", "record 4023 hex 0200000001000000020000000200000000"},
                   {"5072696d61727900", "4f66667369746500"},
                   {"record 8075 int 2", "record 8075 int 1"}});
}

// ---- What a row left ----

struct Path {
    int id = 0, drivePool = 0, mediaAgent = 0, spareGroup = 0, flag = 0, chunk = 0, block = 0, compressed = 0,
        encryption = 0;
    bool operator==(const Path&) const = default;
};
using Paths = std::map<int, Path>;

constexpr const char* kPathsQuery =
    "SELECT DataPathId, DrivePoolId, HostClientId, SpareGroupId, Flag, IFNULL(ChunkSizeMB, 0), "
    "IFNULL(FlushBlockSizeKB, 0), IFNULL(IsHardwareCompressed, 0), IFNULL(UseHardwareEncryption, 0) FROM "
    "MMDataPath WHERE CopyId = 2 ORDER BY DataPathId;";
constexpr const char* kPinsQuery =
    "SELECT componentNameId, dataPathId FROM APP_AppToDataPath ORDER BY dataPathId, componentNameId;";
// Each parameter of each record: record id, operation, message and its arguments.
constexpr const char* kRecordsQuery =
    "SELECT r.id, printf('0x%x', r.operationId), printf('0x%x', p.messageId), IFNULL((SELECT "
    "group_concat(value, '|') FROM (SELECT value FROM EvAuditArguments a WHERE a.auditId = p.auditId AND "
    "a.paramOrder = p.paramOrder ORDER BY argOrder)), '') FROM EvAuditRecords r JOIN EvAuditParams p ON "
    "p.auditId = r.id ORDER BY r.id, p.paramOrder;";
// The rule of copy 2's paths, a line for each row that breaks it.
constexpr const char* kRuleQuery =
    "SELECT 'parts of path ' || d.DataPathId FROM MMDataPath d LEFT JOIN MMDrivePool p ON p.DrivePoolId = "
    "d.DrivePoolId LEFT JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId LEFT JOIN MMSpareGroup s ON "
    "s.SpareGroupId = d.SpareGroupId WHERE d.CopyId = 2 AND (p.ClientId IS NOT d.HostClientId OR s.LibraryId "
    "IS NOT m.LibraryId);"
    "SELECT 'two paths on ' || DrivePoolId || '/' || SpareGroupId FROM MMDataPath WHERE CopyId = 2 GROUP BY "
    "DrivePoolId, SpareGroupId HAVING COUNT(*) > 1;"
    "SELECT COUNT(*) || ' default paths' FROM MMDataPath WHERE CopyId = 2 AND (Flag & 1) <> 0 HAVING COUNT(*) "
    "<> 1;"
    "SELECT 'pin of gone path ' || dataPathId FROM APP_AppToDataPath WHERE dataPathId NOT IN (SELECT "
    "DataPathId FROM MMDataPath);";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '|')) fields.push_back(field);
    if (!line.empty() && line.back() == '|') fields.push_back("");
    return fields;
}

Paths pathsOf(const std::string& rows) {
    Paths paths;
    for (const std::string& line : linesOf(rows)) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() != 9) continue;
        Path p{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]),
               std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8])};
        paths[p.id] = p;
    }
    return paths;
}

// The names the records give, read from the world.
struct Names {
    std::map<int, std::string> agents, pools, spareGroups, libraries;
    std::map<int, int> poolLibrary;
};
Names namesOf(const std::filesystem::path& db) {
    Names n;
    auto read = [&](const char* sql, std::map<int, std::string>& into) {
        for (const std::string& line : linesOf(queryRows(db, sql))) {
            const size_t bar = line.find('|');
            if (bar != std::string::npos && bar > 0 && std::isdigit(static_cast<unsigned char>(line[0])))
                into[std::stoi(line.substr(0, bar))] = line.substr(bar + 1);
        }
    };
    read("SELECT id, name FROM APP_Client;", n.agents);
    read("SELECT DrivePoolId, DrivePoolName FROM MMDrivePool;", n.pools);
    read("SELECT SpareGroupId, SpareGroupName FROM MMSpareGroup;", n.spareGroups);
    read("SELECT LibraryId, AliasName FROM MMLibrary;", n.libraries);
    std::map<int, std::string> libraries;
    read("SELECT p.DrivePoolId, m.LibraryId FROM MMDrivePool p JOIN MMMasterPool m ON m.MasterPoolId = "
         "p.MasterPoolId;",
         libraries);
    for (const auto& [pool, library] : libraries) n.poolLibrary[pool] = std::stoi(library);
    return n;
}

// The lines a record of data path changes holds for what changed from `before` to `after`: each change's
// line, its details and its SILO line joined by ";". The line of a path moved to another spare group is left
// out for `unmovedPath` (the default path, which the update's own spare group record may move instead).
std::multiset<std::string> expectedLines(const Names& n, const Paths& before, const Paths& after, int unmovedPath) {
    auto named = [&](const char* id, const Path& p, bool library) {
        std::string line = std::string(id) + "|" + n.agents.at(p.mediaAgent) + "|" + n.pools.at(p.drivePool) +
                           "|" + n.spareGroups.at(p.spareGroup);
        if (library) line += "|" + n.libraries.at(n.poolLibrary.at(p.drivePool));
        return line;
    };
    auto silo = [](const Path& p) { return std::string(";0x55000218|") + ((p.flag & 8) ? "Yes" : "No"); };
    std::multiset<std::string> lines;
    for (const auto& [id, was] : before)
        if (!after.count(id)) lines.insert(named("0x550002af", was, true) + silo(was));
    for (const auto& [id, now] : after) {
        const auto found = before.find(id);
        if (found == before.end()) {
            lines.insert(named("0x55000304", now, true) + silo(now));
            continue;
        }
        const Path& was = found->second;
        if ((now.flag & 4) && !(was.flag & 4)) lines.insert(named("0x55000085", now, false) + silo(now));
        if (!(now.flag & 4) && (was.flag & 4)) lines.insert(named("0x55000086", now, false) + silo(now));
        if ((now.flag & 1) && !(was.flag & 1)) lines.insert(named("0x55000087", now, false) + silo(now));
        if ((now.flag & 2) && !(was.flag & 2)) lines.insert(named("0x55000088", now, false) + silo(now));
        if (now.spareGroup != was.spareGroup && id != unmovedPath)
            lines.insert(named("0x55000089", now, false) + silo(now));
        if (now.encryption != was.encryption)
            lines.insert(named("0x5500008a", now, false) + ";0x5500008f|" + std::to_string(was.encryption) + "|" +
                         std::to_string(now.encryption) + silo(now));
    }
    return lines;
}

// The lines of the records of data path changes and migrations (operations 0x54000011, 0x54000010) in
// `records`, joined as expectedLines joins them; the line of a spare group move of `unmovedPath` left out.
// `spareGroupRecord` tells whether a copy update recorded a move of its default path's spare group.
std::multiset<std::string> recordedLines(const Names& n, const std::string& records, const Paths& after,
                                         int unmovedPath, bool& spareGroupRecord) {
    std::multiset<std::string> lines;
    std::string current;
    spareGroupRecord = false;
    std::string unmoved;
    if (after.count(unmovedPath)) {
        const Path& p = after.at(unmovedPath);
        unmoved = "0x55000089|" + n.agents.at(p.mediaAgent) + "|" + n.pools.at(p.drivePool) + "|";
    }
    auto flush = [&] {
        if (!current.empty() && (unmoved.empty() || current.rfind(unmoved, 0) != 0)) lines.insert(current);
        current.clear();
    };
    for (const std::string& line : linesOf(records)) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 3) continue;
        if (f[2] == "0x55000045") spareGroupRecord = true;
        if (f[1] != "0x54000011" && f[1] != "0x54000010") continue;
        const std::string& message = f[2];
        if (message == "0x5500001a" || message == "0x5500001b") continue;
        std::string param = message;
        for (size_t i = 3; i < f.size(); ++i) param += "|" + f[i];
        const bool detail = message == "0x5500008b" || message == "0x5500008c" || message == "0x5500008d" ||
                            message == "0x5500008e" || message == "0x5500008f" || message == "0x55000218";
        if (detail) {
            current += ";" + param;
        } else {
            flush();
            current = param;
        }
    }
    flush();
    return lines;
}

// The lines with the spare group that names `path` left out: the update's own move of the default path to
// another spare group may come after the record of the data path changes, which then names the spare group
// the path had before it.
std::string joined(const std::multiset<std::string>& lines, const Names& n, const Paths& after, int path) {
    std::string prefix;
    if (after.count(path))
        prefix = "|" + n.agents.at(after.at(path).mediaAgent) + "|" + n.pools.at(after.at(path).drivePool) + "|";
    std::multiset<std::string> shown;
    for (std::string line : lines) {
        const size_t at = prefix.empty() ? std::string::npos : line.find(prefix);
        if (at != std::string::npos && at == line.find('|')) {
            const size_t from = at + prefix.size();
            const size_t to = line.find_first_of("|;", from);
            line.replace(from, to == std::string::npos ? std::string::npos : to - from, "*");
        }
        shown.insert(line);
    }
    std::string text;
    for (const std::string& line : shown) text += line + "\n";
    return text;
}

// The rows' databases are thrown away after them: their commits need not wait for the disk.
const std::string kQuickCommits = "ARCHMGR_DB_SYNCHRONOUS=normal ";

struct Outcome {
    std::string verdict;  // not "": not sent, and why
    ProgramRun update, migration;
    std::string paths, pins, records, rule, broken;
};

// The world before any row, as every row finds it.
struct World {
    std::string paths, pins;
    Names names;
};

const World& world() {
    static const World read = [] {
        World w;
        PreparedRequest prepared = prepareRequestFile(kExampleRequests, kCopyMessage);
        if (!prepared.verdict.empty() || !runStatements(prepared.db, kWorld).empty()) return w;
        w.paths = queryRows(prepared.db, kPathsQuery);
        w.pins = queryRows(prepared.db, kPinsQuery);
        w.names = namesOf(prepared.db);
        return w;
    }();
    return read;
}

// Sends the rows at `indices`, each on its own copy of the world, by one start of the program, and reads
// what each left into `outcomes`.
void sendRows(const std::vector<size_t>& indices, std::vector<Outcome>& outcomes) {
    std::vector<PreparedRequest> prepared(rows().size()), migrations;
    std::vector<std::string> breaksBefore(rows().size());
    std::vector<ListedRun> listed;
    std::vector<std::pair<size_t, bool>> listedFor;  // row, whether the migration
    for (const size_t i : indices) {
        const Row& row = rows()[i];
        Outcome& outcome = outcomes[i];
        outcome = Outcome();
        const std::string text = updateText(row);
        PreparedRequest update =
            prepareRequestFile(kExampleRequests, row.xml ? kCopyUpdate : kCopyMessage, "1", text);
        if (text.empty()) update.verdict = "an edit does not match the example";
        if (update.verdict.empty()) {
            const std::string error = runStatements(update.db, kWorld);
            if (!error.empty()) update.verdict = "the world's statements failed: " + error;
        }
        outcome.verdict = update.verdict;
        if (update.verdict.empty()) {
            breaksBefore[i] = storedStateBreaks(update.db);
            listed.push_back({kQuickCommits + update.arguments, update.run->path().string()});
            listedFor.push_back({i, false});
            if (row.then == Then::kMigration) {
                PreparedRequest migration = prepareRequestFile(
                    kExampleRequests, row.xml ? kMigration : kMigrationMessage, "1", migrationText(row.xml));
                // Sent on the database of the update that comes before it.
                listed.push_back({kQuickCommits + substitute(migration.arguments, shellQuoted(migration.db.string()),
                                                             shellQuoted(update.db.string())),
                                  update.run->path().string()});
                listedFor.push_back({i, true});
                migrations.push_back(std::move(migration));  // its folder holds the request until it is sent
            }
        }
        prepared[i] = std::move(update);
    }
    TempFolder listDir;
    const std::vector<ProgramRun> results =
        listed.empty() ? std::vector<ProgramRun>() : runArchmgrList(listed, listDir.path().string());
    for (size_t k = 0; k < results.size(); ++k)
        (listedFor[k].second ? outcomes[listedFor[k].first].migration : outcomes[listedFor[k].first].update) =
            results[k];
    for (const size_t i : indices) {
        Outcome& outcome = outcomes[i];
        if (!outcome.verdict.empty()) continue;
        const std::filesystem::path& db = prepared[i].db;
        outcome.paths = queryRows(db, kPathsQuery);
        outcome.pins = queryRows(db, kPinsQuery);
        outcome.records = queryRows(db, kRecordsQuery);
        outcome.rule = queryRows(db, kRuleQuery);
        outcome.broken = newBreaks(breaksBefore[i], storedStateBreaks(db));
    }
}

// The leak checker's own thread may crash as a run ends, whatever the run did; such a run says nothing of
// the row.
bool leakCheckerCrashed(const ProgramRun& run) {
    return (run.output + run.errors).find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

const std::vector<Outcome>& outcomes() {
    static const std::vector<Outcome> sent = [] {
        const std::set<std::string> selected = testsThisProcessRuns("Rows/DataPathResult");
        std::vector<Outcome> outcomes(rows().size());
        std::vector<size_t> wanted;
        for (size_t i = 0; i < rows().size(); ++i) {
            // A migration row needs the row of its pair alone (two before it) to tell what the migration did.
            if (selected.count("Generated/" + rows()[i].name) ||
                (rows()[i].then == Then::kNothing && i + 2 < rows().size() &&
                 selected.count("Generated/" + rows()[i + 2].name)))
                wanted.push_back(i);
            else
                outcomes[i].verdict = "not sent: this process does not run its test";
        }
        sendRows(wanted, outcomes);
        std::vector<size_t> again;
        for (const size_t i : wanted)
            if (leakCheckerCrashed(outcomes[i].update) || leakCheckerCrashed(outcomes[i].migration)) again.push_back(i);
        if (!again.empty()) sendRows(again, outcomes);
        return outcomes;
    }();
    return sent;
}

class DataPathResult : public ::testing::TestWithParam<size_t> {};

TEST_P(DataPathResult, Generated) {
    const Row& row = rows()[GetParam()];
    const Outcome& outcome = outcomes()[GetParam()];
    ASSERT_EQ(outcome.verdict, "");
    const World& w = world();
    ASSERT_NE(w.paths, "");
    const ProgramRun& update = outcome.update;
    ASSERT_TRUE(update.exitCode == 0 || update.exitCode == 3) << update.output << update.errors;
    EXPECT_EQ(outcome.rule, "") << update.output << outcome.migration.output;
    EXPECT_EQ(outcome.broken, "") << update.output << outcome.migration.output;

    // What the row's paths were before its last request: the world's, or those its update left (the row of
    // the same pair without the migration).
    std::string pathsBefore = w.paths, recordsBefore;
    const ProgramRun* last = &update;
    if (row.then == Then::kMigration) {
        const Outcome& pair = outcomes()[GetParam() - 2];
        ASSERT_EQ(pair.verdict, "");
        ASSERT_EQ(pair.update.exitCode, update.exitCode) << update.output;
        pathsBefore = pair.paths;
        recordsBefore = pair.records;
        last = &outcome.migration;
        ASSERT_TRUE(last->exitCode == 0 || last->exitCode == 3) << last->output << last->errors;
    }
    if (last->exitCode != 0) {
        // Refused: nothing of it changed, nothing of it recorded.
        if (row.then != Then::kMigration) {
            EXPECT_EQ(outcome.paths, w.paths) << last->output;
            EXPECT_EQ(outcome.pins, w.pins) << last->output;
        } else {
            EXPECT_EQ(outcome.paths, pathsBefore) << last->output;
            EXPECT_EQ(outcome.pins, outcomes()[GetParam() - 2].pins) << last->output;
        }
        EXPECT_EQ(outcome.records, recordsBefore) << last->output;
        return;
    }
    // Made: the records of this request name what changed in the rows.
    const Paths before = pathsOf(pathsBefore), after = pathsOf(outcome.paths);
    // The update by message always names a spare group (record 4025: spare group 1 but in the rows that
    // move it), and the default path goes there when it is elsewhere.
    int unmovedPath = 0;
    if (row.then == Then::kSpareGroupMove || (!row.xml && row.then == Then::kNothing))
        for (const auto& [id, p] : after)
            if (p.flag & 1) unmovedPath = id;
    std::string ownRecords = outcome.records;
    ASSERT_EQ(ownRecords.rfind(recordsBefore, 0), 0u) << ownRecords;
    ownRecords.erase(0, recordsBefore.size());
    bool spareGroupRecord = false;
    EXPECT_EQ(joined(recordedLines(w.names, ownRecords, after, unmovedPath, spareGroupRecord), w.names, after,
                     unmovedPath),
              joined(expectedLines(w.names, before, after, unmovedPath), w.names, after, unmovedPath))
        << last->output;
    if (unmovedPath > 0 && before.count(unmovedPath) &&
        before.at(unmovedPath).spareGroup != after.at(unmovedPath).spareGroup)
        EXPECT_TRUE(spareGroupRecord || ownRecords.find("0x55000089|" + w.names.agents.at(after.at(unmovedPath).mediaAgent)) != std::string::npos)
            << "the default path's move to another spare group is not recorded\n"
            << ownRecords;
}

INSTANTIATE_TEST_SUITE_P(Rows, DataPathResult, ::testing::Range<size_t>(0, rows().size()),
                         [](const auto& info) { return rows()[info.param].name; });

// ---- Named rows, as the operator who holds rights on policy 2 alone ----

std::pair<std::string, std::string> withItems(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& record : records) text += record;
    return {"record 4026", text + "record 4026"};
}
std::string item(const DataPathItem& path) { return dataPathItemRecord(path); }
// The item with hardware encryption (its twelfth number) set to 1.
std::string withEncryption(const DataPathItem& path) {
    std::string record = dataPathItemRecord(path);
    const size_t field = std::string("record 8345 hex ").size() + 11 * 8;
    record.replace(field, 8, "01000000");
    return record;
}
// The XML update's data path list replaced by these lists.
std::pair<std::string, std::string> withXmlPaths(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += "<dataPaths>" + path + "</dataPaths>";
    return {"<dataPaths>\n      <operation add=\"1\"/>\n      <zorozUdede clientId=\"101\"/>\n      "
            "<library libraryId=\"1\"/>\n      <drivePool drivePoolId=\"1\"/>\n      <spareGroup "
            "spareGroupId=\"1\"/>\n    </dataPaths>",
            text};
}
const std::pair<std::string, std::string> kXmlSpareGroup1 = {
    "<copy copyId", "<spareMediaGroup spareMediaGroupId=\"1\" spareMediaGroupName=\"Default spare group\"/><copy copyId"};

// Paths 20 (drive pool 1, ma-north, spare group 9) and 21 (spare group 1) of copy 2 with a pin each.
constexpr const char* kTwoPinnedPaths =
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
    "(9, 'Second spare group', 1, 0);"
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(20, 2, 1, 101, 4, 9), (21, 2, 1, 101, 4, 1);"
    "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, backupType) "
    "VALUES (1, 1, 20, 1, 0, 0), (1, 1, 21, 2, 0, 0);";
// Subclient 1 pinned to path 2.
constexpr const char* kPinOfPath2 =
    "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, backupType) "
    "VALUES (1, 1, 2, 1, 0, 0);";
// Copy 2's paths, every pin, the number of audit records and the parameters of data path records.
constexpr const char* kNamedState =
    "SELECT DataPathId, DrivePoolId, HostClientId, Flag, SpareGroupId, IFNULL(UseHardwareEncryption, 0) FROM "
    "MMDataPath "
    "WHERE CopyId = 2 ORDER BY DataPathId;"
    "SELECT dataPathId FROM APP_AppToDataPath ORDER BY dataPathId; SELECT COUNT(*) FROM EvAuditRecords;"
    "SELECT printf('0x%x', p.messageId), IFNULL((SELECT group_concat(value, '|') FROM (SELECT value FROM "
    "EvAuditArguments a WHERE a.auditId = p.auditId AND a.paramOrder = p.paramOrder ORDER BY argOrder)), '') "
    "FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id WHERE r.operationId IN (0x54000010, "
    "0x54000011) OR p.messageId = 0x55000045 ORDER BY r.id, p.paramOrder;";
constexpr const char* kWorldPath2 = "2|2|102|7|1|0\n";
constexpr const char* kInvalid = "Invalid data path.";
constexpr const char* kTwoPathsLeft = "2|2|102|7|1|0\n20|1|101|4|1|0\n20\n";
const std::string kNorthPath = "ma-north|Disk library 1 (ma-north)|";
const std::string kSouthPath = "ma-south|Disk library 1 (ma-south)|";
const std::string kOffsiteNames = "0x5500001a|Daily backups\n0x5500001b|Offsite\n";
// A copy creation whose items add drive pool 1 through ma-north and remove the new copy's own path.
const std::string kCreatedPaths =
    "<dataPaths>" + xmlPath("add=\"1\"", 101, 1, 1, 1, 0) + "</dataPaths><dataPaths>" +
    xmlPath("remove=\"1\"", 102, 1, 2, 1, 0) + "</dataPaths>";
constexpr const char* kCopiesAndPaths =
    "SELECT COUNT(*) FROM archGroupCopy; SELECT COUNT(*) FROM MMDataPath; SELECT COUNT(*) FROM EvAuditRecords;";
constexpr const char* kNoDefault = "No data path can be found for the copy.";

// clang-format off
const std::vector<EditedExample>& namedRows() {
    static const std::vector<EditedExample> all = {
        // The removal of path 2, then a path on its drive pool through ma-north, which is not its agent.
        {"RemovalThenAdditionThroughAnotherAgent", kCopyMessage, "2",
         {withItems({item({2, 102, 2, kRemove, 1, 2}), item({2, 101, 2, kAdd | kPrefer, 1, 0})})}, "", 3, kInvalid,
         kNamedState, std::string(kWorldPath2) + "0\n"},
        {"RemovalThenAdditionThroughAnotherAgentByXml", kCopyUpdate, "2",
         {withXmlPaths({xmlPath("remove=\"1\"", 102, 1, 2, 1, 0), xmlPath("add=\"1\" makePreferred=\"1\"", 101, 1, 2, 1, 0)})},
         "", 3, kInvalid, kNamedState, std::string(kWorldPath2) + "0\n"},
        // A default path on the scale-out pool's drive pool 3 moved by the update to the disk library's spare
        // group 1.
        {"AdditionOfAnotherLibraryThenSpareGroupOfTheFirst", kCopyMessage, "2",
         {withItems({item({2, 101, 3, kAdd | kPrefer, 2, 0})})}, "", 3, kInvalid, kNamedState,
         std::string(kWorldPath2) + "0\n"},
        {"AdditionOfAnotherLibraryThenSpareGroupOfTheFirstByXml", kCopyUpdate, "2",
         {withXmlPaths({xmlPath("add=\"1\" makePreferred=\"1\"", 101, 2, 3, 2, 0)}), kXmlSpareGroup1}, "", 3, kInvalid,
         kNamedState, std::string(kWorldPath2) + "0\n"},
        // Remove 21, move 20 onto 21's parts, remove 21 again: 21 goes with its pin, 20 stays with its own.
        {"RemovalMoveAndSecondRemoval", kCopyMessage, "2",
         {withItems({item({2, 101, 1, kRemove, 1, 21}), item({2, 101, 1, kMove, 1, 20}), item({2, 101, 1, kRemove, 1, 21})})},
         kTwoPinnedPaths, 0, "", kNamedState,
         kTwoPathsLeft + std::string("2\n") + kOffsiteNames + "0x550002af|" + kNorthPath +
             "Default spare group|Disk library 1\n0x55000218|No\n0x55000089|" + kNorthPath +
             "Default spare group\n0x55000218|No\n"},
        {"RemovalMoveAndSecondRemovalByXml", kCopyUpdate, "2",
         {withXmlPaths({xmlPath("remove=\"1\"", 101, 1, 1, 1, 21), xmlPath("add=\"1\" changeSpareGroup=\"1\"", 101, 1, 1, 1, 20),
                        xmlPath("remove=\"1\"", 101, 1, 1, 1, 21)})},
         kTwoPinnedPaths, 0, "", kNamedState,
         kTwoPathsLeft + std::string("1\n") + kOffsiteNames + "0x550002af|" + kNorthPath +
             "Default spare group|Disk library 1\n0x55000218|No\n0x55000089|" + kNorthPath +
             "Default spare group\n0x55000218|No\n"},
        // Remove 20, move 21 to spare group 9, remove 21 by the parts it had: both go, with their pins.
        {"RemovalMoveAndRemovalByOldParts", kCopyMessage, "2",
         {withItems({item({2, 101, 1, kRemove, 9, 20}), item({2, 101, 1, kMove, 9, 21}), item({2, 101, 1, kRemove, 1, 21})})},
         kTwoPinnedPaths, 0, "", kNamedState,
         std::string(kWorldPath2) + "2\n" + kOffsiteNames + "0x550002af|" + kNorthPath +
             "Second spare group|Disk library 1\n0x55000218|No\n0x550002af|" + kNorthPath +
             "Default spare group|Disk library 1\n0x55000218|No\n"},
        // The migration of copy 2 to drive pool 1 replaces path 2 by path 12; the pin moves with it.
        {"MigrationMovesThePins", kMigrationMessage, "2", {}, kPinOfPath2, 0, "", kNamedState, ""},
        {"MigrationMovesThePinsByXml", kMigration, "2", {}, kPinOfPath2, 0, "", kNamedState, ""},
        // To the path the copy writes through already: nothing changes, nothing is recorded.
        {"MigrationToItsOwnPath", kMigrationMessage, "2", {}, kPinOfPath2, 0, "", kNamedState,
         std::string(kWorldPath2) + "2\n0\n"},
        {"MigrationToItsOwnPathByXml", kMigration, "2", {}, kPinOfPath2, 0, "", kNamedState,
         std::string(kWorldPath2) + "2\n0\n"},
        // A new copy whose items leave it a path that is not its default: refused, no copy made.
        {"CopyCreationLeavingNoDefaultPath", "copies/onMsgCreateArchiveGroupCopy.xml", "2",
         {{"<sourceCopy", kCreatedPaths + "<sourceCopy"}}, "", 3, kNoDefault, kCopiesAndPaths, "9\n11\n0\n"},
        {"PolicyCreationLeavingNoDefaultPath", "policies/onMsgCreateArchiveGroup.xml", "1",
         {{"<dedupeFlags", "<dataPaths>" + xmlPath("add=\"1\"", 102, 1, 2, 1, 0) +
                               "</dataPaths><dataPaths><operation remove=\"1\"/><zorozUdede clientId=\"101\"/><library "
                               "libraryId=\"1\"/><drivePool drivePoolId=\"1\"/></dataPaths><dedupeFlags"}},
         "", 3, kNoDefault, kCopiesAndPaths, "9\n11\n0\n"},
        // A removal naming path 2 by its id and path 21 by its parts, by XML as by message.
        {"RemovalNamingTwoPaths", kCopyMessage, "2", {withItems({item({2, 101, 1, kRemove, 1, 2})})}, kTwoPinnedPaths, 3,
         "The data paths of copy [Offsite] were not changed: A removal names data path [2] by its id and data path "
         "[21] by its drive pool, media agent and spare group.",
         kNamedState, "2|2|102|7|1|0\n20|1|101|4|9|0\n21|1|101|4|1|0\n20\n21\n0\n"},
        {"RemovalNamingTwoPathsByXml", kCopyUpdate, "2", {withXmlPaths({xmlPath("remove=\"1\"", 101, 1, 1, 1, 2)})},
         kTwoPinnedPaths, 3,
         "The data paths of copy [Offsite] were not changed: A removal names data path [2] by its id and data path "
         "[21] by its drive pool, media agent and spare group.",
         kNamedState, "2|2|102|7|1|0\n20|1|101|4|9|0\n21|1|101|4|1|0\n20\n21\n0\n"},
        // An item of copy 0 naming path 2 adds nothing: the encryption it sets is recorded as what changed.
        {"AdditionOfAnExistingPathWithEncryption", kCopyMessage, "2", {withItems({withEncryption({0, 102, 2, kAdd, 1, 0})})},
         "", 0, "", kNamedState,
         "2|2|102|7|1|1\n2\n" + kOffsiteNames + "0x5500008a|" + kSouthPath +
             "Default spare group\n0x5500008f|0|1\n0x55000218|No\n"},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& namedOutcomes() {
    static const std::vector<ExampleOutcome> sent = [] {
        std::vector<EditedExample> cases = namedRows();
        // The migrations are of copy 2; the one to its own path names drive pool 2, as path 2 has it.
        for (EditedExample& c : cases) {
            const std::string name = c.name;
            if (name.rfind("Migration", 0) != 0) continue;
            const bool xml = name.find("ByXml") != std::string::npos;
            const bool own = name.find("OwnPath") != std::string::npos;
            const std::string text = migrationText(xml);
            c.edits = {{exampleText(c.example), own ? substitute(substitute(text, "drivePoolId=\"1\"", "drivePoolId=\"2\""),
                                                                  "record 8075 int 1", "record 8075 int 2")
                                                     : text}};
            c.edits.back().second = substitute(c.edits.back().second, "userId=\"1\"", "userId=\"2\"");
        }
        return runEditedExamples("Named/DataPathResultNamed", "Row", cases);
    }();
    return sent;
}

class DataPathResultNamed : public ::testing::TestWithParam<size_t> {};

TEST_P(DataPathResultNamed, Row) {
    EditedExample c = namedRows()[GetParam()];
    const ExampleOutcome& outcome = namedOutcomes()[GetParam()];
    if (std::string(c.name).rfind("MigrationMovesThePins", 0) == 0) {
        // Path 2 is replaced by the migration's new path, which takes its pin; the record names both.
        ASSERT_EQ(outcome.verdict, "");
        EXPECT_EQ(outcome.run.exitCode, 0) << outcome.run.output;
        const std::vector<std::string> lines = linesOf(outcome.state);
        ASSERT_GE(lines.size(), 3u) << outcome.state;
        const std::string newPath = lines[0].substr(0, lines[0].find('|'));
        EXPECT_EQ(lines[0], newPath + "|1|101|5|1|0") << outcome.state;
        EXPECT_EQ(lines[1], newPath) << outcome.state;
        EXPECT_EQ(outcome.state.substr(outcome.state.find('\n', lines[0].size() + lines[1].size() + 1) + 1),
                  "1\n" + kOffsiteNames + "0x550002af|" + kSouthPath + "Default spare group|Disk library 1\n0x55000218|No\n" +
                      "0x55000304|" + kNorthPath + "Default spare group|Disk library 1\n0x55000218|No\n")
            << outcome.state;
        EXPECT_EQ(outcome.brokenState, "") << outcome.run.output;
        return;
    }
    c.edits.clear();  // edited in namedOutcomes
    expectEditedExample(c, outcome);
}

INSTANTIATE_TEST_SUITE_P(Named, DataPathResultNamed, ::testing::Range<size_t>(0, namedRows().size()),
                         [](const auto& info) { return std::string(namedRows()[info.param].name); });

}  // namespace
