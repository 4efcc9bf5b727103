// Every table the system's bindings declare, for creating a new database.
#pragma once

#include <string>
#include <vector>

#include "db/ColumnDesc.h"

std::vector<archdb::TableDecl> archmgrTableDecls();
std::vector<archdb::IndexDecl> archmgrNameIndexes();

// Opens (creating when new) the database at `path` with every declared table and name index. 0 or an
// SQLite code.
int archmgrOpenDatabase(const char* path, std::string* error);
