// The database procedure that the spool-copy batch runs on its working list of copy and subclient
// pairs: it keeps the pairs whose copy copies that subclient by the copy's associations.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "db/ProcBodies.h"

namespace archdb {

using CopyAppPairs = std::set<std::pair<int64_t, int64_t>>;  // (copy id, subclient id)

// A copy copies a subclient when one of its archCopyToApp rows other than those of assocType 2 covers
// it: each level of the row (client, agent type, instance, backup set, subclient) is 0, which takes every
// entity below it, or names the subclient's own. Returns 0 or an SQLite code (text in call.error).
int archGetArchCopyToAppAssociations(BodyCall& call, CopyAppPairs& pairs);

}  // namespace archdb
