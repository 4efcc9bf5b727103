// What holds of a copy's data paths whenever a transaction commits, whichever handler, procedure or manager
// wrote them: every path's drive pool, media agent, library and spare group belong together, a copy has one
// path per drive pool and spare group and exactly one default path, and no subclient is pinned to a path
// that is gone. The database layer runs the guard before every outermost commit, over the copies whose
// paths or pins the transaction wrote (the connection's triggers note them as they are written); a
// transaction whose result breaks it is rolled back whole and its commit refused. The checks a handler makes
// before a change stay for their texts; this is what holds of the result.
#pragma once

#include <string>

// The refusal of a commit: its catalogue message and text in the locale.
struct CommitFailure {
    long long code = 0;
    std::string text;
};

// What a commit that answered `rc` (not 0) failed with: the guard's refusal when the guard refused it on
// this thread (0x23000c09 "Invalid data path.", 0x230006b1 for a second path on a drive pool and spare group,
// 0x2300068e for a copy without exactly one default path), else the database error 0x50000012.
CommitFailure commitFailure(int rc, long long localeId);

// Runs the guard over the copies that the open transaction wrote: 0 when it holds, else the catalogue
// message of the refusal, with the log's account of it in `refusal`.
long long dataPathGuardRefusal(std::string& refusal);

class EvArchMgrXML;

// The handler's error after its commit answered `rc` (not 0): commitFailure's code and text.
void setCommitFailure(EvArchMgrXML& handler, int rc);
