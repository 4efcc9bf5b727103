// Reads of a C++ body on its call's connection. The first failure is kept: later reads do nothing and
// answer NULL or no rows, and the body returns status() before it answers anything.
#pragma once

#include <string>
#include <vector>

#include "db/DbValue.h"
#include "db/ProcBodies.h"

namespace archdb {

class BodyReader {
  public:
    explicit BodyReader(BodyCall& call) : m_call(call) {}

    std::vector<DbRow> rows(const char* sql, const std::vector<DbValue>& binds);
    // The first column of the first row; NULL when there is no row.
    DbValue value(const char* sql, const std::vector<DbValue>& binds);
    bool exists(const char* sql, const std::vector<DbValue>& binds) { return !rows(sql, binds).empty(); }

    // 0, or the code of the first failed read (its text in the call's error).
    int status() const { return m_status; }

  private:
    BodyCall& m_call;
    int m_status = 0;
};

}  // namespace archdb
