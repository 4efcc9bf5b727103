// What the stand-in procedure bodies share: their typed inputs, SQL with bound values on the caller's
// connection (so a body sees and joins the caller's open transaction), writes that land together or not
// at all, and which entities a user may see.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/DbValue.h"
#include "db/ProcBodies.h"

class XJMessageBase;

namespace archdb::body {

// A body that is one query: it takes `inputCount` inputs, bound to ?1, ?2 ... in order, and answers the
// query's rows. Registers at load time, as BodyRegistrar does.
struct SqlBody {
    SqlBody(const char* objectName, size_t inputCount, std::string sql);
};

// An input as a number (NULL reads 0) or a text (NULL reads empty).
int64_t intInput(const BodyCall& call, size_t index);
std::string textInput(const BodyCall& call, size_t index);

// The database's refusal of a call with the wrong number of inputs; 0 when the count is right.
int expectInputs(BodyCall& call, const char* procedure, size_t count);

// Runs SQL on the caller's connection with `binds` bound to its ?N places. Rows, when asked for, are
// appended. Returns 0 or an SQLite code with its text in call.error.
int run(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds,
        std::vector<DbRow>* rows = nullptr);

// The first column of the first row, or `otherwise` when there is no row.
int scalar(BodyCall& call, const std::string& sql, const std::vector<DbValue>& binds, int64_t& value,
           int64_t otherwise = 0);

// The id the last insert of the caller's connection gave its row.
int64_t lastInsertId(const BodyCall& call);
int64_t nowSeconds();

// How many rows the last write of the caller's connection changed.
int64_t changedRows(const BodyCall& call);

// A refusal as the database server raises it: an error code with a text, no rows.
int refuse(BodyCall& call, std::string text);

// The writes of one call take effect together or not at all, inside whatever transaction the caller
// holds: a savepoint released by commit() and rolled back when the scope ends without it.
class AtomicWrites {
  public:
    explicit AtomicWrites(BodyCall& call);
    ~AtomicWrites();
    AtomicWrites(const AtomicWrites&) = delete;
    AtomicWrites& operator=(const AtomicWrites&) = delete;
    int status() const { return m_status; }
    int commit();

  private:
    BodyCall& m_call;
    int m_status;
    bool m_open;
};

// An SQL condition that holds when the user bound to ?`userParam` may see the entity of `entityType`
// whose id is `idExpr`: administrators see everything, other users what they hold a right on.
std::string visibleTo(int userParam, int entityType, const std::string& idExpr);

// The same condition for several entities: the user may see one of them.
std::string visibleToAny(int userParam, const std::vector<std::pair<int, std::string>>& entities);

// Answers with one row holding the message's text form. 0, or non-zero with call.error set.
int answerMessage(BodyCall& call, const XJMessageBase& message);

inline DbValue num(int64_t v) { return DbValue::integer(v); }
inline DbValue text(std::string v) { return DbValue::text(std::move(v)); }

}  // namespace archdb::body
