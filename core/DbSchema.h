// Every table the system's bindings declare, for creating a new database.
#pragma once

#include <string>
#include <vector>

#include "db/ColumnDesc.h"

std::vector<archdb::TableDecl> archmgrTableDecls();
std::vector<archdb::IndexDecl> archmgrNameIndexes();

// The storage policy that holds the subclients of no policy: a deleted policy's subclients move to it.
// Every database has it under this id; no request deletes, changes or clones it or gives it copies.
inline constexpr int kHolderPolicyId = 1;

// Opens (creating when new) the database at `path` with every declared table and name index. 0 or an
// SQLite code. A database without the holder policy gets it; a row that has its id already is the holder.
int archmgrOpenDatabase(const char* path, std::string* error);
