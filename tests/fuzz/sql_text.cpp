// Conditions and assignments as the system formats them (setWhere, rowUpdate), with values from outside.
// Whatever a quoted text holds, the statement that runs must keep the structure the format gives it:
// the same SQL as with a harmless text, one statement, and exactly one bound parameter per value.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFault.h"
#include "db/SqlText.h"

namespace {

enum class Kind : std::uint8_t { Int, LongLong, Text };

struct Arg {
    Kind kind = Kind::Int;
    int i = 0;
    long long ll = 0;
    std::string text;
    bool quoted = false;  // outside text inside quotes; the rest is the system's own
};

struct Call {
    std::string format;
    std::vector<Arg> args;
};

constexpr std::size_t kMaxArgs = 6;

int formatWith(archdb::SqlText& out, std::string& error, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int rc = archdb::formatSql(format, ap, out, error);
    va_end(ap);
    return rc;
}

// Passes the arguments with the C types their conversions read.
template <std::size_t N, class... A>
int dispatch(const Call& call, archdb::SqlText& out, std::string& error, A... a) {
    if constexpr (N == kMaxArgs) {
        return formatWith(out, error, call.format.c_str(), a...);
    } else {
        if (N == call.args.size()) return formatWith(out, error, call.format.c_str(), a...);
        const Arg& x = call.args[N];
        switch (x.kind) {
            case Kind::Int:
                return dispatch<N + 1>(call, out, error, a..., x.i);
            case Kind::LongLong:
                return dispatch<N + 1>(call, out, error, a..., x.ll);
            case Kind::Text:
                return dispatch<N + 1>(call, out, error, a..., x.text.c_str());
        }
        return -1;
    }
}

// Forms of a value that the system writes, with the arguments each takes: i an int, L a long long, q an
// outside text inside quotes, f an id the system printed itself.
struct Form {
    const char* text;
    const char* args;
};

constexpr Form kForms[] = {
    {"%d", "i"},
    {"%d2", "i"},  // a number that runs into the digits after it: one token, as displayed
    {"%u", "i"},
    {"%lld", "L"},
    {"%I64d", "L"},
    {"0x%x", "i"},
    {"%c", "i"},
    {"'%s'", "q"},
    {"N'%s'", "q"},
    {"'%w'", "q"},
    {"'%s%%'", "q"},
    {"'a%sb'", "q"},
    {"'%.3s'", "q"},
    {"'%-4s'", "q"},
    {"'%s-%d'", "qi"},
    {"'%s'' and ''%s'", "qq"},
    {"(%s)", "f"},
    {"'fixed'", ""},
    {"(SELECT id FROM t WITH (NOLOCK) WHERE name = N'%s' AND flags = %d)", "qi"},
};

void addValue(FuzzedDataProvider& input, Call& call) {
    const Form& form = input.PickValueInArray(kForms);
    call.format += form.text;
    for (const char* k = form.args; *k; ++k) {
        Arg a;
        switch (*k) {
            case 'i':
                a.kind = Kind::Int;
                a.i = input.ConsumeIntegral<int>();
                break;
            case 'L':
                a.kind = Kind::LongLong;
                a.ll = input.ConsumeIntegral<long long>();
                break;
            case 'q':
                a.kind = Kind::Text;
                a.text = input.ConsumeRandomLengthString(40);
                a.quoted = true;
                break;
            default:
                a.kind = Kind::Text;
                a.text = std::to_string(input.ConsumeIntegral<int>());
        }
        call.args.push_back(std::move(a));
    }
}

Call makeCall(FuzzedDataProvider& input, bool assignments) {
    static const char* const kColumns[] = {"id", "name", "flags", "descr"};
    static const char* const kOperators[] = {" = ", " <> ", " < ", " LIKE "};
    static const char* const kJoins[] = {" AND ", " OR "};
    Call call;
    do {
        if (!call.format.empty()) call.format += assignments ? ", " : input.PickValueInArray(kJoins);
        call.format += input.PickValueInArray(kColumns);
        call.format += assignments ? " = " : input.PickValueInArray(kOperators);
        addValue(input, call);
    } while (call.args.size() + 2 <= kMaxArgs && input.ConsumeBool());
    return call;
}

// The statement as the layer runs it, prepared; the number of parameters it has.
int parameters(sqlite3* db, const std::string& sql, const Call& call) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        fuzzFault("a formatted statement does not prepare",
                  call.format + "\n" + sql + "\n" + sqlite3_errmsg(db));
    if (tail && *tail) fuzzFault("a formatted statement holds a second one", call.format + "\n" + sql);
    const int count = sqlite3_bind_parameter_count(stmt);
    sqlite3_finalize(stmt);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        sqlite3_exec(handle, "CREATE TABLE t (id INTEGER, name TEXT, flags INTEGER, descr TEXT)", nullptr,
                     nullptr, nullptr);
        return handle;
    }();
    FuzzedDataProvider input(data, size);
    const bool assignments = input.ConsumeBool();
    const Call call = makeCall(input, assignments);

    archdb::SqlText formatted;
    std::string error;
    if (dispatch<0>(call, formatted, error) != 0)
        fuzzFault("a format of the system's own was refused", call.format + "\n" + error);

    // The same format with a harmless text in every quoted place.
    Call harmless = call;
    for (Arg& a : harmless.args) {
        if (a.quoted) a.text = "x";
    }
    archdb::SqlText reference;
    if (dispatch<0>(harmless, reference, error) != 0) fuzzFault("a harmless call was refused", error);
    if (formatted.sql != reference.sql || formatted.binds.size() != reference.binds.size())
        fuzzFault("a quoted text changed the statement", formatted.sql + "\n" + reference.sql);

    const std::string sql = assignments ? "UPDATE t SET " + archdb::toSqlite(formatted.sql)
                                        : "SELECT id FROM t WHERE " + archdb::toSqlite(formatted.sql);
    const int count = parameters(db, sql, call);
    if (count != static_cast<int>(formatted.binds.size()))
        fuzzFault("the statement's parameters are not its values",
                  call.format + "\n" + sql + "\nparameters " + std::to_string(count) + ", values " +
                      std::to_string(formatted.binds.size()));
    return 0;
}
