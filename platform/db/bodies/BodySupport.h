// What the stand-in procedure bodies share: their inputs, statements on the caller's connection, one unit
// of work per call, the rights of the user a body answers for, and message texts as answers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "db/DbValue.h"
#include "db/ProcBodies.h"

class XJMessageBase;

namespace archdb {

// A body that is one query: it takes `inputCount` inputs, bound to ?1, ?2 ... in order, and answers the
// query's rows. Registers at load time, as BodyRegistrar does.
struct SqlBody {
    SqlBody(const char* objectName, size_t inputCount, std::string sql);
};

// An input as a number or a text; a NULL input reads as 0 or "".
int64_t intInput(const BodyCall& call, size_t index);
std::string textInput(const BodyCall& call, size_t index);

// Runs one statement on the call's connection; rows are collected when asked for. 0, or an SQLite code
// with call.error set.
int run(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds,
        std::vector<DbRow>* rows = nullptr);
// The first column of the first row of a query, or `fallback` when there is no row.
int scalar(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, DbValue& value,
           DbValue fallback = DbValue::null());
int64_t lastInsertId(BodyCall& call);
// A failed call: sets call.error to `text` and returns the database's general error code.
int bodyFailure(BodyCall& call, std::string text);
int64_t nowSeconds();

// A body that writes runs as one unit, as a procedure does: inside the caller's transaction when there is
// one, else on its own. Not committed, the unit is undone when it ends.
class BodyUnit {
  public:
    explicit BodyUnit(BodyCall& call);
    ~BodyUnit();
    BodyUnit(const BodyUnit&) = delete;
    BodyUnit& operator=(const BodyUnit&) = delete;
    int begin();
    int commit();

  private:
    BodyCall& m_call;
    std::string m_name;
    bool m_open = false;
};

// A condition that holds when the user bound to ?<userParam> is an administrator, or holds any right on
// one of the given entities (entity type, SQL expression of the entity id).
std::string userMaySee(int userParam, std::initializer_list<std::pair<int, const char*>> entities);

// Entity types of rights rows that bodies test.
enum BodyEntityType : int {
    kClientEntity = 3,
    kMediaAgentEntity = 11,
    kStoragePolicyEntity = 17,
    kCopyEntity = 18,
    kClientGroupEntity = 28,
    kKeyProviderEntity = 178,
};

// Answers with one row holding the message's text form. 0, or non-zero with call.error set.
int answerMessage(BodyCall& call, const XJMessageBase& message);

// A copy of `text` cut to fit a column of `size` bytes with its terminator.
std::string fitted(const std::string& text, size_t size);

}  // namespace archdb
