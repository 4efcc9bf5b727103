// Readers of what a request left in the test's database, as text that tests compare whole.
#pragma once

#include <string>
#include <vector>

#include "db/DbValue.h"

// The rows of a query on the thread's connection as the layer reads them; a query that fails fails the test.
std::vector<archdb::DbRow> queryDbRows(const std::string& sql);

// The rows of a query on the thread's connection, each its columns joined by "|" (NULL as "NULL"); a
// query that fails fails the test.
std::vector<std::string> queryRows(const std::string& sql);

// Every row of every table but the audit trail and the alerts, table by table: equal before and after a
// request that must leave the database as it was.
std::string databaseRows();

// The audit records, oldest first: "0xop user type/id: 0xparam(tag:value|tag:value) ...", each argument
// with its type tag unless told otherwise.
std::vector<std::string> auditRecords(bool withTypeTags = true);
