// One declaration per database object yields its row struct X_t, its column registry X_t2 and its
// binding X, together with the column descriptors the database layer fills rows with and the table's
// DDL. A family header lists its columns once:
//
//   #define ArchGroup_COLUMNS(COL) COL(i, id, 0) COL(u, name, 577) COL(u, description, 0)
//   DB_TABLE_FAMILY(ArchGroup, ArchGroup_COLUMNS, "archGroup", "1.49.66.4", "include/Db/Tbl/archGroup",
//                   663, "id", DB_KEYS("id"), "id", DB_NO_FKS)
//
// A column is (schema letter, name, text size): i int32, b int64, x time as int64, f float, t DB_DATETIME,
// s/u char[size] or, with size 0, a heap text (array new, null when empty).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Db/DBsupport.h"
#include "Db/TWDBDataType.h"
#include "Db/TWDBRowBase.h"
#include "db/ColumnDesc.h"
#include "db/DBtable.h"
#include "host/log/BaseLib.h"

namespace twdb {

template <char Letter, int Size>
struct MemberType {
    // s and u: a fixed buffer, or with size 0 a heap text.
    using type = std::conditional_t<(Size > 0), char[(Size > 0) ? Size : 1], char*>;
};
template <int Size>
struct MemberType<'i', Size> {
    using type = int;
};
template <int Size>
struct MemberType<'b', Size> {
    using type = long long;
};
template <int Size>
struct MemberType<'x', Size> {
    using type = long long;
};
template <int Size>
struct MemberType<'f', Size> {
    using type = float;
};
template <int Size>
struct MemberType<'t', Size> {
    using type = DB_DATETIME;
};

struct ForeignKeyPair {
    int key;  // pairs with the same key number form one foreign key
    const char* table;
    const char* local;
    const char* referenced;
};

// Row struct operations, unrolled per family from its column table.
template <class F, size_t I>
void copyColumn(void* dst, const void* src) {
    constexpr archdb::ColumnDesc c = F::columns[I];
    char* d = static_cast<char*>(dst) + c.offset;
    const char* s = static_cast<const char*>(src) + c.offset;
    if constexpr (c.letter == 'i') {
        *reinterpret_cast<int*>(d) = *reinterpret_cast<const int*>(s);
    } else if constexpr (c.letter == 'b' || c.letter == 'x') {
        *reinterpret_cast<long long*>(d) = *reinterpret_cast<const long long*>(s);
    } else if constexpr (c.letter == 'f') {
        *reinterpret_cast<float*>(d) = *reinterpret_cast<const float*>(s);
    } else if constexpr (c.letter == 't') {
        *reinterpret_cast<DB_DATETIME*>(d) = *reinterpret_cast<const DB_DATETIME*>(s);
    } else if constexpr (c.size > 0) {
        twstrcpy(d, s, c.size);
    } else {
        char*& to = *reinterpret_cast<char**>(d);
        const char* from = *reinterpret_cast<char* const*>(s);
        delete[] to;
        to = nullptr;
        if (from) {
            size_t length = std::strlen(from);
            to = new char[length + 1];
            twstrcpy(to, from, length + 1);
        }
    }
}

template <class F>
void rowCopy(void* dst, const void* src) {
    [&]<size_t... I>(std::index_sequence<I...>) { (copyColumn<F, I>(dst, src), ...); }
    (std::make_index_sequence<F::columnCount>{});
}

// A move takes the heap texts of the source (and leaves it the ones of the destination, which the source
// then frees); every other column is copied.
template <class F, size_t I>
void moveColumn(void* dst, void* src) noexcept {
    constexpr archdb::ColumnDesc c = F::columns[I];
    if constexpr ((c.letter == 's' || c.letter == 'u') && c.size == 0) {
        std::swap(*reinterpret_cast<char**>(static_cast<char*>(dst) + c.offset),
                  *reinterpret_cast<char**>(static_cast<char*>(src) + c.offset));
    } else {
        copyColumn<F, I>(dst, src);
    }
}

template <class F>
void rowMove(void* dst, void* src) noexcept {
    [&]<size_t... I>(std::index_sequence<I...>) { (moveColumn<F, I>(dst, src), ...); }
    (std::make_index_sequence<F::columnCount>{});
}

template <class F, size_t I>
void freeColumn(void* row) {
    constexpr archdb::ColumnDesc c = F::columns[I];
    if constexpr ((c.letter == 's' || c.letter == 'u') && c.size == 0) {
        char*& p = *reinterpret_cast<char**>(static_cast<char*>(row) + c.offset);
        delete[] p;
        p = nullptr;
    }
}

// Frees the heap texts of a row (array delete) and leaves them null.
template <class F>
void rowFree(void* row) {
    [&]<size_t... I>(std::index_sequence<I...>) { (freeColumn<F, I>(row), ...); }
    (std::make_index_sequence<F::columnCount>{});
}

// Keys, the serial column and the local columns of foreign keys name columns of the family exactly
// (no blanks), so that the registry finds a value object for each of them.
constexpr bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
template <class F>
constexpr bool isColumnOf(const char* name) {
    for (size_t i = 0; i < F::columnCount; ++i)
        if (sameName(F::columns[i].name, name)) return true;
    return false;
}
// The index of the column of that name, -1 when the family has none (an empty name included).
template <class F>
constexpr int columnIndex(const char* name) {
    for (size_t i = 0; *name && i < F::columnCount; ++i)
        if (sameName(F::columns[i].name, name)) return static_cast<int>(i);
    return -1;
}
template <class F>
constexpr bool namedColumnsExist() {
    for (const char* k : F::keys)
        if (!isColumnOf<F>(k)) return false;
    if (*F::serialColumn && !isColumnOf<F>(F::serialColumn)) return false;
    for (const ForeignKeyPair& p : F::foreignKeys)
        if (!isColumnOf<F>(p.local)) return false;
    return true;
}

std::string schemaOf(const archdb::ColumnDesc* cols, size_t n);
std::string columnListOf(const archdb::ColumnDesc* cols, size_t n);
TWDBDataTypeBase* newValueFor(char letter);
// Reservation of a procedure's formatted values clause.
size_t valuesClauseSize(const char* format, const std::vector<size_t>& textLengths);

}  // namespace twdb

// ---- registry ----

template <class F>
class TWDBRegistry : public TWDBRowBase {
  public:
    TWDBRegistry() {
        m_isRegistry = true;
        // The base destructor frees what the column list holds, so every value object enters the list
        // as soon as it exists: an allocation failure part way leaks none of them.
        m_columnList.reserve(F::columnCount);
        for (size_t i = 0; i < F::columnCount; ++i) {
            std::unique_ptr<TWDBDataTypeBase> value(twdb::newValueFor(F::columns[i].letter));
            m_columnList.push_back(value.get());
            value.release();
        }
        // The map is a copy of the family's name map (a copy needs no comparisons), then pointed at
        // this registry's value objects.
        const NameMap& names = nameMap();
        m_columnMap = names.map;
        size_t k = 0;
        for (auto& entry : m_columnMap) entry.second = m_columnList[names.columnAt[k++]];
        fillClassMetadata();
        for (const char* k : F::keys) m_keyNames.push_back(k);
        if (*F::serialColumn) m_serialColName = F::serialColumn;
    }

    // Fills the class-level members once per process, under the registry semaphore, tested before and
    // after taking it. A binding calls this when it is built, before it builds its registry.
    static void fillClassMetadata() {
        if (s_isInitialized.load(std::memory_order_acquire)) return;
        s_semColumnVec.wait();
        struct Unlock {
            ~Unlock() { s_semColumnVec.release(1); }
        } unlockOnExit;
        if (s_isInitialized.load(std::memory_order_relaxed)) return;
        m_name = F::registryName;
        m_type = F::kind;
        structSchema = fillForTime(twdb::schemaOf(F::columns, F::columnCount).c_str());
        for (const twdb::ForeignKeyPair& first : F::foreignKeys) {
            std::map<std::string, std::string> pairs;
            for (const twdb::ForeignKeyPair& p : F::foreignKeys)
                if (p.key == first.key) pairs[p.local] = p.referenced;
            m_foreignKeyMap[first.table] = pairs;
        }
        for (size_t i = 0; i < F::columnCount; ++i) m_staticColumnVec.push_back(F::columns[i].name);
        s_isInitialized.store(true, std::memory_order_release);
    }

    std::string getTableName() override { return m_name; }
    std::string getStructDef() override { return structSchema; }
    virtual std::map<std::string, std::map<std::string, std::string>> getForeignKeyMap() {
        return m_foreignKeyMap;
    }
    void setTableName(std::string name) override { m_name = std::move(name); }
    void pushColumnName(const char* name) override { m_staticColumnVec.push_back(name); }
    const char* getColumnName_t2(const int& index) const override { return m_staticColumnVec[index].c_str(); }
    int getHeaderType() override { return m_type; }

    int getSerialColNum() override {
        if (m_serialColName.empty()) return -1;
        for (size_t i = 0; i < m_staticColumnVec.size(); ++i)
            if (m_staticColumnVec[i] == m_serialColName) return static_cast<int>(i);
        return -1;
    }
    std::string getPrimaryWhere() override {
        std::string w;
        for (size_t i = 0; i < m_keyNames.size(); ++i) {
            if (i) w += "AND ";
            w += m_keyNames[i] + " = ?";
        }
        return w;
    }
    std::vector<TWDBDataTypeBase*> getPrimaryData() override {
        std::vector<TWDBDataTypeBase*> v;
        for (const auto& k : m_keyNames) v.push_back(column(k));
        return v;
    }

    static bool isInitialized() { return s_isInitialized.load(std::memory_order_acquire); }
    static const std::vector<std::string>& staticColumns() { return m_staticColumnVec; }

    static inline std::atomic<bool> s_isInitialized{false};
    static inline std::string m_name;
    static inline int m_type = 0;
    static inline std::string structSchema;
    static inline std::map<std::string, std::map<std::string, std::string>> m_foreignKeyMap;
    static inline std::vector<std::string> m_staticColumnVec;

  private:
    struct NameMap {
        std::map<std::string, TWDBDataTypeBase*> map;  // values unset
        std::vector<size_t> columnAt;                  // column of each entry, in map order
    };
    static const NameMap& nameMap() {
        static const NameMap names = [] {
            NameMap n;
            for (size_t i = 0; i < F::columnCount; ++i) n.map.emplace(F::columns[i].name, nullptr);
            for (const auto& entry : n.map)
                for (size_t i = 0; i < F::columnCount; ++i)
                    if (entry.first == F::columns[i].name) n.columnAt.push_back(i);
            return n;
        }();
        return names;
    }
};

// ---- bindings ----

template <class F>
class TWDBBinding : public DBtable {
  public:
    using Row = typename F::Row;
    using Registry = typename F::Registry;

    explicit TWDBBinding(DBtran* tran) : DBtable(F::objectName, 0, tran) {
        const FamilyTexts& texts = familyTexts();
        setStatementKind(F::kind);
        setColumnListText(texts.columnList);
        if constexpr (F::kind == DBKIND_TABLE) {
            m_versionStamp = F::versionStamp;
            setVersionStamp(F::versionStamp);
            setSerialColumn(F::serialColumn, serialMember());
        } else {
            setSerialColumn(nullptr, nullptr);
        }
        setDescription(texts.description);
        if constexpr (F::kind == DBKIND_TABLE) setOrderBy(F::orderBy);
        dataBindClearFirstTime();
        if (F::columnCount > 0) setExtIndicatorArray(m_indicators.data());
        // The registry's value objects are the binding's own; they are built when first asked for, so
        // that a binding used for one statement does not pay for them.
        if (b_newDBBase) {
            Registry::fillClassMetadata();
            setRegistryFactory([]() -> TWDBRowBase* { return new Registry(); });
        }
        if constexpr (F::kind == DBKIND_PROCEDURE) strcpy_s(procCodeField(), 21, F::procCode);
        DBCriticalSection.Lock();
        if (tran) {
            try {
                tran->addObject(this);
            } catch (...) {
                log_error(F::headerPath, F::logLine, F::constructorFailureFormat,
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) & 0xffffffffu));
            }
        }
        DBCriticalSection.Unlock();
    }

    ~TWDBBinding() override {
        if constexpr (F::kind == DBKIND_TABLE) dataBindClear();
        delete builtRegistry();
    }

    // A procedure without result columns has no row to read.
    Row* getDataPtr() requires(F::columnCount > 0) { return &m_row; }

  protected:
    void dataBindClearFirstTime() {
        const FamilyTexts& texts = familyTexts();
        setRowLayout(F::columns, F::columnCount, &m_row, texts.keyColumns, texts.layout);
    }
    void dataBindClear() { clearRowLayout(); }

    void* serialMember() {
        constexpr int serial = twdb::columnIndex<F>(F::serialColumn);
        if constexpr (serial < 0)
            return nullptr;
        else
            return reinterpret_cast<char*>(&m_row) + F::columns[serial].offset;
    }

    // What every binding of the family shares, built by the first one.
    struct FamilyTexts {
        std::string columnList = twdb::columnListOf(F::columns, F::columnCount);
        std::string description = std::string(F::kind == DBKIND_TABLE       ? "Table "
                                              : F::kind == DBKIND_PROCEDURE ? "Procedure "
                                                                            : "Cursor ") +
                                  F::registryName;
        std::vector<int> keyColumns = F::keyColumnIndexes();
        const DBtable::LayoutTexts& layout =
            DBtable::layoutFor(F::objectName, F::columns, F::columnCount, F::serialColumn);
    };
    static const FamilyTexts& familyTexts() {
        static const FamilyTexts texts;
        return texts;
    }

    const char* m_versionStamp = nullptr;
    Row m_row;
    std::array<int64_t, F::columnCount> m_indicators{};
};

template <class F>
class TWDBTableBinding : public TWDBBinding<F> {
  public:
    using TWDBBinding<F>::TWDBBinding;
    void setValues(typename F::Row* row) { this->m_row = *row; }
};

namespace twdb {
// The value object that carries a procedure input of type T in bound-input mode.
template <class T>
using InputValue = std::conditional_t<std::is_same_v<T, const char*>, TWDB_string,
                                      std::conditional_t<sizeof(T) == 8, TWDB_int64, TWDB_int>>;

template <class T>
std::unique_ptr<InputValue<T>> newInputValue(T v) {
    if constexpr (std::is_same_v<T, const char*>)
        return std::make_unique<TWDB_string>(v ? v : "");
    else
        return std::make_unique<InputValue<T>>(v);
}
}  // namespace twdb

template <class F, class Inputs = typename F::Inputs>
class TWDBProcBinding;

template <class F, class... In>
class TWDBProcBinding<F, std::tuple<In...>> : public TWDBBinding<F> {
  public:
    using TWDBBinding<F>::TWDBBinding;

    int setValues(In... in) {
        if (DBtable::b_newDBBase) {
            std::apply([this](auto&&... v) { setTWDBValues(v.release()...); },
                       std::make_tuple(twdb::newInputValue<In>(in)...));
            this->setBoundInputsFlag();
            return 0;
        }
        std::vector<size_t> texts;
        (addText(texts, in), ...);
        size_t size = twdb::valuesClauseSize(F::valuesFormat, texts);
        if (size == 0) return 0;
        this->valuesClauseCheck(size);
        return this->CallDBsprintfWrapper(F::valuesFormat, in...);
    }

    // The statement owns the value objects from here on.
    void setTWDBValues(twdb::InputValue<In>*... values) {
        this->ClearBoundInputs();
        (this->BindInput(values), ...);
    }

  private:
    template <class T>
    static void addText(std::vector<size_t>& texts, T v) {
        if constexpr (std::is_same_v<T, const char*>) texts.push_back(v ? std::strlen(v) : 0);
    }
};

template <class F, class Inputs = typename F::Inputs>
class TWDBCursorBinding;

template <class F, class... In>
class TWDBCursorBinding<F, std::tuple<In...>> : public TWDBBinding<F> {
  public:
    using TWDBBinding<F>::TWDBBinding;

    // Cursors always send their whole batch formatted, whatever the layer's mode.
    int setValues(In... in) {
        this->querySizeCheck(2 * (std::strlen(F::batch) + 12 * sizeof...(In)), false);
        return this->CallDBsprintfWrapper(F::batch, in...);
    }
};

// ---- declaration macros ----

#define DB_KEYS(...) std::to_array<const char*>({__VA_ARGS__})
#define DB_NO_KEYS \
    std::array<const char*, 0> {}
#define DB_FKS(...) std::to_array<twdb::ForeignKeyPair>({__VA_ARGS__})
#define DB_NO_FKS \
    std::array<twdb::ForeignKeyPair, 0> {}
#define DB_INPUTS(...) std::tuple<__VA_ARGS__>

#define DBF_MEMBER(letter, name, size) typename twdb::MemberType<#letter[0], size>::type name{};
#define DBF_DESC(letter, name, size) archdb::ColumnDesc{#name, #letter[0], size, offsetof(Row_, name)},
#define DBF_COUNT(letter, name, size) +1

// The row struct and the family facts shared by all three kinds.
#define DBF_ROW_AND_FAMILY(X, COLUMNS, KIND, OBJECT, HEADER, LINE)                                        \
    struct X##_t {                                                                                        \
        COLUMNS(DBF_MEMBER)                                                                               \
        X##_t();                                                                                          \
        X##_t(const X##_t& other);                                                                        \
        X##_t& operator=(const X##_t& other);                                                             \
        X##_t(X##_t&& other) noexcept;                                                                    \
        X##_t& operator=(X##_t&& other) noexcept;                                                         \
        ~X##_t();                                                                                         \
    };                                                                                                    \
    class X##_t2;                                                                                         \
    struct X##_family {                                                                                   \
        using Row = X##_t;                                                                                \
        using Registry = X##_t2;                                                                          \
        using Row_ = X##_t;                                                                               \
        static constexpr int kind = KIND;                                                                 \
        static constexpr const char* objectName = OBJECT;                                                 \
        static constexpr const char* registryName = #X;                                                   \
        static constexpr const char* constructorFailureFormat =                                           \
            #X " Constructor [0x%08x], caught an exception";                                              \
        static constexpr const char* headerPath = HEADER;                                                 \
        static constexpr int logLine = LINE;                                                              \
        static constexpr size_t columnCount = 0 COLUMNS(DBF_COUNT);                                       \
        static constexpr archdb::ColumnDesc columns[columnCount == 0 ? 1 : columnCount] = {               \
            COLUMNS(DBF_DESC)};                                                                           \
        static archdb::TableDecl tableDecl() { return {objectName, columns, columnCount, serialColumn}; } \
        static std::vector<int> keyColumnIndexes() {                                                      \
            std::vector<int> v;                                                                           \
            for (const char* k : keys)                                                                    \
                for (size_t i = 0; i < columnCount; ++i)                                                  \
                    if (std::strcmp(columns[i].name, k) == 0) v.push_back(static_cast<int>(i));           \
            return v;                                                                                     \
        }

#define DBF_ROW_MEMBERS(X)                                                                   \
    inline X##_t::X##_t() {}                                                                 \
    inline X##_t::X##_t(const X##_t& other) { twdb::rowCopy<X##_family>(this, &other); }     \
    inline X##_t& X##_t::operator=(const X##_t& other) {                                     \
        if (this != &other) twdb::rowCopy<X##_family>(this, &other);                         \
        return *this;                                                                        \
    }                                                                                        \
    inline X##_t::X##_t(X##_t&& other) noexcept { twdb::rowMove<X##_family>(this, &other); } \
    inline X##_t& X##_t::operator=(X##_t&& other) noexcept {                                 \
        if (this != &other) twdb::rowMove<X##_family>(this, &other);                         \
        return *this;                                                                        \
    }                                                                                        \
    inline X##_t::~X##_t() { twdb::rowFree<X##_family>(this); }                              \
    static_assert(twdb::namedColumnsExist<X##_family>(),                                     \
                  #X ": a key, serial or foreign-key column is not a column of the family"); \
    class X##_t2 : public TWDBRegistry<X##_family> {};

// Closes the family facts and declares the row members, the registry and the binding X on `BASE`.
#define DBF_FINISH(X, BASE)             \
    }                                   \
    ;                                   \
    DBF_ROW_MEMBERS(X)                  \
    class X : public BASE<X##_family> { \
      public:                           \
        using BASE<X##_family>::BASE;   \
    };

// Procedures and cursors have no key, serial column or foreign key.
#define DBF_NO_TABLE_FACTS                          \
    static constexpr auto keys = DB_NO_KEYS;        \
    static constexpr const char* serialColumn = ""; \
    static constexpr auto foreignKeys = DB_NO_FKS;

#define DB_TABLE_FAMILY(X, COLUMNS, OBJECT, VERSION, HEADER, LINE, ORDERBY, KEYS, SERIAL, FKS) \
    DBF_ROW_AND_FAMILY(X, COLUMNS, DBKIND_TABLE, OBJECT, HEADER, LINE)                         \
    static constexpr const char* versionStamp = VERSION;                                       \
    static constexpr const char* orderBy = ORDERBY;                                            \
    static constexpr auto keys = KEYS;                                                         \
    static constexpr const char* serialColumn = SERIAL;                                        \
    static constexpr auto foreignKeys = FKS;                                                   \
    DBF_FINISH(X, TWDBTableBinding)

#define DB_PROC_FAMILY(X, COLUMNS, OBJECT, HEADER, LINE, PROCCODE, VALUESFORMAT, INPUTS) \
    DBF_ROW_AND_FAMILY(X, COLUMNS, DBKIND_PROCEDURE, OBJECT, HEADER, LINE)               \
    static constexpr const char* procCode = PROCCODE;                                    \
    static constexpr const char* valuesFormat = VALUESFORMAT;                            \
    using Inputs = INPUTS;                                                               \
    DBF_NO_TABLE_FACTS                                                                   \
    DBF_FINISH(X, TWDBProcBinding)

#define DB_CURSOR_FAMILY(X, COLUMNS, OBJECT, HEADER, LINE, BATCH, INPUTS) \
    DBF_ROW_AND_FAMILY(X, COLUMNS, DBKIND_CURSOR, OBJECT, HEADER, LINE)   \
    static constexpr const char* batch = BATCH;                           \
    using Inputs = INPUTS;                                                \
    DBF_NO_TABLE_FACTS                                                    \
    DBF_FINISH(X, TWDBCursorBinding)
