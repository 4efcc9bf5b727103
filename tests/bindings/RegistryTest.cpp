// The column registry: class-level metadata filled once per process, per-instance keys and values.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include "Db/Proc/MMSummPageGetSPDetails.h"
#include "Db/Proc/MMSummPageGetStoragePolicies.h"
#include "ProbeFamilies.h"
#include "TestDb.h"

// Families declared here only, so that the tests below build their first bindings.
// clang-format off
#define RaceFirst_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(u, name, 65) \
    COL(x, stamp, 0) \
    COL(s, note, 0)
// Declared only in this file, so no earlier test can have filled this family's metadata.
DB_TABLE_FAMILY(RaceFirst, RaceFirst_COLUMNS, "raceFirst", "1.0.0.1", "tests/bindings/raceFirst", __LINE__, "id",
                DB_KEYS("id"), "id", DB_NO_FKS)

#define SecondNoLock_COLUMNS(COL) COL(i, value, 0)
DB_PROC_FAMILY(SecondNoLock, SecondNoLock_COLUMNS, "secondNoLock", "tests/bindings/secondNoLock", __LINE__,
               "00010000000000040000", "%d", DB_INPUTS(int))

// Two keys, the serial sixth, two keys to one table and a key of two columns.
#define KeyShapes_COLUMNS(COL) \
    COL(i, SIDBStoreId, 0) \
    COL(i, SubStoreId, 0) \
    COL(i, libraryId, 0) \
    COL(i, spareLibraryId, 0) \
    COL(i, pathId, 0) \
    COL(i, rowId, 0) \
    COL(i, pathKind, 0)
DB_TABLE_FAMILY(KeyShapes, KeyShapes_COLUMNS, "keyShapes", "1.0.0.2", "tests/bindings/keyShapes", __LINE__,
                "SIDBStoreId, SubStoreId", DB_KEYS("SIDBStoreId", "SubStoreId"), "rowId",
                DB_FKS({1, "MMLibrary", "libraryId", "LibraryId"}, {2, "MMLibrary", "spareLibraryId", "LibraryId"},
                       {3, "MMDataPath", "pathId", "DataPathId"}, {3, "MMDataPath", "pathKind", "kind"}))
// clang-format on

TEST(Registry, FirstBindingsBuiltAtOnceOnTwoThreadsFillTheMetadataOnce) {
    ASSERT_FALSE(RaceFirst_t2::isInitialized());
    // Holding the registry semaphore lets both threads pass the first test of the flag before either
    // can fill anything.
    TWDBRowBase::s_semColumnVec.wait();
    constexpr int threads = 2;
    // The latch releases both threads together, so both build their first binding at the same
    // moment.
    std::latch start(threads);
    std::atomic<int> built{0};
    std::vector<std::thread> builders;
    std::vector<std::string> schemas(threads);
    for (int t = 0; t < threads; ++t)
        builders.emplace_back([&, t] {
            start.arrive_and_wait();
            RaceFirst b(nullptr);
            schemas[t] = b.getRegistry()->getStructDef();
            ++built;
        });
    // While the semaphore is held, neither thread may finish; a finished build here means the
    // metadata was filled without waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(built.load(), 0) << "the metadata was filled without the registry semaphore";
    // Releasing the semaphore lets one thread fill the metadata; the other must find it filled and
    // add nothing.
    TWDBRowBase::s_semColumnVec.release(1);
    for (auto& t : builders) t.join();
    EXPECT_EQ(built.load(), threads);
    EXPECT_TRUE(RaceFirst_t2::isInitialized());
    EXPECT_EQ(RaceFirst_t2::staticColumns(), (std::vector<std::string>{"id", "name", "stamp", "note"}));
    // Both threads see one definition with each column once; the x column shows as b and the text
    // column carries its length 65.
    for (const auto& s : schemas) EXPECT_EQ(s, "i|u65|b|s|");
    RaceFirst_t2 r;
    EXPECT_EQ(r.getTableName(), "RaceFirst");
    // Table families report header type 1; the procedures below report 2.
    EXPECT_EQ(r.getHeaderType(), 1);
}

TEST(Registry, LaterRegistriesTakeNoLock) {
    { SecondNoLock_t2 first; }
    // With the registry semaphore held elsewhere, a second registry of the family is still built.
    TWDBRowBase::s_semColumnVec.wait();
    auto second = std::async(std::launch::async, [] {
        SecondNoLock_t2 r;
        return r.getColumnName(0);
    });
    // The semaphore is released whatever happens, so a build that was blocked can still finish
    // before get().
    bool built = second.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    TWDBRowBase::s_semColumnVec.release(1);
    EXPECT_TRUE(built);
    EXPECT_EQ(second.get(), "value");
    EXPECT_EQ(SecondNoLock_t2::staticColumns().size(), 1u);
}

TEST(Registry, KeysSerialAndForeignKeys) {
    KeyShapes_t2 r;
    EXPECT_TRUE(r.isRegistry());
    // Key columns are joined with AND in their declared order, each compared with a placeholder.
    EXPECT_EQ(r.getPrimaryWhere(), "SIDBStoreId = ?AND SubStoreId = ?");
    auto keys = r.getPrimaryData();
    ASSERT_EQ(keys.size(), 2u);
    // The key values are the same objects as the first two columns' values, not copies of them.
    EXPECT_EQ(keys[0], r.getData()[0]);
    EXPECT_EQ(keys[1], r.getData()[1]);
    // Counted from 0, so 5 is rowId, the sixth column.
    EXPECT_EQ(r.getSerialColNum(), 5);
    EXPECT_EQ(r.getColumnName(5), "rowId");
    using Pairs = std::map<std::string, std::string>;
    auto fks = r.getForeignKeyMap();
    // The map is keyed by table, so of the two keys to MMLibrary only the later pair,
    // spareLibraryId, is kept, while the two-column key gives MMDataPath both pairs.
    EXPECT_EQ(fks.size(), 2u);
    EXPECT_EQ(fks["MMLibrary"], (Pairs{{"spareLibraryId", "LibraryId"}}));
    EXPECT_EQ(fks["MMDataPath"], (Pairs{{"pathId", "DataPathId"}, {"pathKind", "kind"}}));
    // Base behaviour that no family overrides.
    EXPECT_FALSE(r.searchForeignKey("MMLibrary"));
    KeyShapes_t2 other;
    // Base assignment returns the left side and leaves its key values as they were.
    EXPECT_EQ(&(static_cast<TWDBRowBase&>(r) = other), &r);
    EXPECT_EQ(r.getPrimaryData(), keys);
}

TEST(Registry, ValueObjectsStartNullAndNotUpdated) {
    KeyShapes_t2 r;
    for (TWDBDataTypeBase* v : r.getData()) {
        EXPECT_TRUE(v->isNull());
        EXPECT_EQ(v->updatedStatus(), TWDB_NOT_UPDATED);
        // Every column here is 'i', and each reports data type 1.
        EXPECT_EQ(v->getDataType(), 1);
    }
}

TEST(Registry, ProceduresWithoutColumns) {
    MMSummPageGetStoragePolicies_t2 list;
    MMSummPageGetSPDetails_t2 details;
    for (TWDBRowBase* r : {static_cast<TWDBRowBase*>(&list), static_cast<TWDBRowBase*>(&details)}) {
        // These procedures have no columns, so every key and column query comes back empty, and
        // the serial column is -1.
        EXPECT_EQ(r->getHeaderType(), 2);
        EXPECT_EQ(r->getStructDef(), "");
        EXPECT_EQ(r->getSerialColNum(), -1);
        EXPECT_EQ(r->getPrimaryWhere(), "");
        EXPECT_TRUE(r->getPrimaryData().empty());
        EXPECT_TRUE(r->getData().empty());
    }
    EXPECT_EQ(list.getTableName(), "MMSummPageGetStoragePolicies");
    EXPECT_EQ(details.getTableName(), "MMSummPageGetSPDetails");
    EXPECT_TRUE(list.getForeignKeyMap().empty());
    EXPECT_TRUE(MMSummPageGetSPDetails_t2::staticColumns().empty());
}

TEST(Registry, BaseDefaults) {
    // Overrides the members it needs in order to build a bare instance and keeps the base versions
    // of the rest.
    struct Bare : TWDBRowBase {
        int getSerialColNum() override { return -1; }
        std::string getTableName() override { return ""; }
        std::string getPrimaryWhere() override { return ""; }
        std::vector<TWDBDataTypeBase*> getPrimaryData() override { return {}; }
        void setTableName(std::string) override {}
        const char* getColumnName_t2(const int&) const override { return ""; }
        void pushColumnName(const char*) override {}
    } bare;
    EXPECT_FALSE(bare.isRegistry());
    EXPECT_EQ(bare.getStructDef(), "");
    EXPECT_EQ(bare.getHeaderType(), -1);
    // Each 'x' becomes 'b', even twice in one code; u12, b and t stay as they are.
    EXPECT_EQ(TWDBRowBase::fillForTime("x|xx|u12|b|t|"), "b|bb|u12|b|t|");
}
