// How a row struct's members map to the columns of a database object. Binding families produce these
// from their one declaration; the layer fills rows, binds inserts and writes DDL from them.
#pragma once

#include <cstddef>

namespace archdb {

struct ColumnDesc {
    const char* name;
    char letter;    // i 32-bit, b 64-bit, x time as 64-bit, f float, t date-time, s/u text
    int size;       // text buffer size with the terminating zero; 0 for a heap text
    size_t offset;  // of the member in the row struct
};

struct TableDecl {
    const char* objectName;
    const ColumnDesc* columns;
    size_t columnCount;
    const char* serialColumn;  // "" when the table has none
};

// An index on columns of a declared table, named after them ("archGroupId, name").
struct IndexDecl {
    const char* table;
    const char* columns;
    // A name column of `columns` that is indexed through its comparison key (see NAME_KEY): the table gets
    // a stored key column beside it, and conditions "column = value" of the table's bindings search it.
    const char* keyedName = nullptr;
};

}  // namespace archdb
