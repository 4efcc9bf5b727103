// The incremental policy compatibility cursor: index cache first, then the data-path choice flags, then
// the drive pools of the two default copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"
#include "TestDb.h"

class IncrPolicyCompatibleCursor : public DbTest {
  protected:
    void SetUp() override {
        // Drive pools 1 to 7 on media agents 100 to 700. Index cache 7 (type 1) is reached from 100 and 200,
        // cache 8 (type 1) from 300, cache 9 (type 2) from 400 and 700; 500 and 600 reach none.
        execSql(
            "INSERT INTO MMDrivePool (DrivePoolId, ClientId) VALUES (1, 100), (2, 200), (3, 300), (4, 400), "
            "(5, 500), (6, 600), (7, 700);"
            "INSERT INTO IdxCache (IdxCacheId, IdxCacheType) VALUES (7, 1), (8, 1), (9, 2);"
            "INSERT INTO IdxAccessPath (IdxCacheId, ClientId) VALUES (7, 100), (7, 200), (8, 300), (9, 400), "
            "(9, 700);");
        // Policy n has default copy 100 + n with the given flags and data paths on the given drive pools.
        struct Policy {
            int id;
            int flags;
            std::vector<int> pools;
        } policies[] = {
            {1, 8, {1}},    {2, 16, {2}},   {3, 512, {3}}, {4, 0, {4}}, {5, 0, {3}},
            {6, 8, {5, 6}}, {7, 0, {5, 6}}, {8, 8, {5}},   {9, 8, {4}}, {10, 8, {5, 5, 6}},
            {11, 8, {}},    {12, 0, {}},    {13, 8, {7}},
        };
        for (const Policy& p : policies) {
            std::string id = std::to_string(p.id), copy = std::to_string(100 + p.id);
            // Policy 1 takes the place of the holder of subclients of no policy that every database has.
            execSql("INSERT OR REPLACE INTO archGroup (id, name, defaultCopy) VALUES (" + id + ", 'p" + id +
                    "', " +
                    copy + ")");
            execSql("INSERT INTO archGroupCopy (id, archGroupId, flags) VALUES (" + copy + ", " + id + ", " +
                    std::to_string(p.flags) + ")");
            for (int pool : p.pools)
                execSql("INSERT INTO MMDataPath (CopyId, DrivePoolId) VALUES (" + copy + ", " +
                        std::to_string(pool) + ")");
        }
    }
};

TEST_F(IncrPolicyCompatibleCursor, ComparesCacheThenFlagsThenDrivePools) {
    struct Case {
        const char* what;
        int policy;
        int incremental;
        const char* answer;  // bCompatibility|nWhyNotCompatible
    } cases[] = {
        {"the same index cache, whatever flags and pools", 1, 2, "1|0"},
        {"one cache each, different ones: on to flags and pools", 1, 3, "0|1"},
        {"a cache of another type does not count", 9, 13, "0|1"},
        {"flags clear on both, no pool in common", 12, 4, "1|0"},
        {"flags set on one only: on to the pools", 7, 9, "0|1"},
        {"flags set on one, the same pools", 6, 7, "1|0"},
        {"some pools in common", 6, 8, "0|2"},
        {"no pool in common", 6, 9, "0|1"},
        {"two paths on one pool count once", 10, 6, "1|0"},
        {"a default copy without data paths", 11, 6, "0|1"},
        {"a missing policy", 99, 6, "0|1"},
        {"a missing incremental policy", 7, 99, "0|1"},
        {"the same policy twice", 6, 6, "1|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CursorAnswer a = runCursor<ArchIsIncrPolicyCompatible>(c.policy, c.incremental);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.answer});
    }
}
