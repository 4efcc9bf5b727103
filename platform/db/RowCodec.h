// Moving values between a row struct and SQLite, by the row's column descriptors.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "Db/DBsupport.h"
#include "db/ColumnDesc.h"
#include "db/DbValue.h"

namespace archdb {

// "YYYY-MM-DD HH:MM:SS.fffffffff": the fraction in billionths, as ODBC holds it.
std::string dateTimeText(const DB_DATETIME& v);
bool parseDateTime(const char* text, DB_DATETIME& v);

// Fills column `c` of `row` from a result column.
void fillColumn(const ColumnDesc& c, void* row, sqlite3_stmt* stmt, int column);
// Fills the row from the leading result columns, as many as both have.
void fillRow(const ColumnDesc* columns, size_t count, void* row, sqlite3_stmt* stmt);
void fillColumn(const ColumnDesc& c, void* row, const DbValue& value);
// Writes the serial value the database gave a new row into its (integer) column.
void setSerial(const ColumnDesc& c, void* row, long long value);

// Binds column `c` of `row` to parameter `index`; texts are bound without copying, so the row must
// outlive the step.
int bindColumn(const ColumnDesc& c, const void* row, sqlite3_stmt* stmt, int index);
// Binds the given columns of the row to parameters 1, 2, ... in that order.
int bindColumns(const std::vector<ColumnDesc>& columns, const void* row, sqlite3_stmt* stmt);
DbValue columnOf(const ColumnDesc& c, const void* row);

}  // namespace archdb
