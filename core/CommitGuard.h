// What holds of the stored state whenever a transaction commits, whichever handler, procedure or manager
// wrote it: the data paths of the copies (core/DataPathGuard.h) and the copy, policy and subclient rows
// (core/StoredRowGuard.h). The database layer runs the guards before every outermost commit, over the rows
// the transaction wrote (the connection's triggers note them as they are written); a transaction whose
// result breaks a guard is rolled back whole and its commit refused. The checks a handler makes before a
// change stay for their texts; this is what holds of the result.
#pragma once

#include <string>
#include <vector>

class EvArchMgrXML;

namespace archdb {
class Connection;
}

// The refusal of a commit: its catalogue message and text in the locale.
struct CommitFailure {
    long long code = 0;
    std::string text;
};

// What a commit that answered `rc` (not 0) failed with: the refusal of the guard that refused it on this
// thread (0x23000c09 "Invalid data path.", 0x230006b1 for a second path on a drive pool and spare group,
// 0x2300068e for a copy without exactly one default path, kStoredRowRefused for a copy, policy or subclient
// row), else the database error 0x50000012.
CommitFailure commitFailure(int rc, long long localeId);

// The handler's error after its commit answered `rc` (not 0): commitFailure's code and text.
void setCommitFailure(EvArchMgrXML& handler, int rc);

// What the guards share: the thread's connection and their reads of it.
namespace commitguard {

archdb::Connection* connection();

// The rows of a query, the `values` parameters bound in order, each column as a whole number (or its text,
// NULL as ""); false when it cannot run (a database without the tables a guard reads has nothing to guard).
bool readNumbers(archdb::Connection& conn, const std::string& sql, const std::vector<long long>& values,
                 std::vector<std::vector<long long>>& rows);
bool readTexts(archdb::Connection& conn, const std::string& sql, const std::vector<long long>& values,
               std::vector<std::vector<std::string>>& rows);

// Makes ready the notes of one guard as a transaction begins: its notes table emptied (notes written
// outside a transaction are no transaction's to guard), or, while the connection lacks some of the
// triggers named `prefix`%, each statement run in turn (the table and its triggers). A statement that
// fails is left out: a database without the table a trigger watches has nothing there to note.
void beginNotes(archdb::Connection& conn, const char* prefix, const std::vector<const char*>& statements,
                const char* notesTable);

}  // namespace commitguard
