// Creates and lists at once, as the service runs them: each request on a thread of its own, every thread
// on its own connection to one database file.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CreatePolicyWorld.h"
#include "core/EvArchMgr.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"

namespace {

constexpr int kWriters = 8;
constexpr int kReaders = 8;
constexpr int kNames = 6;  // every writer tries every name: one create of each may land
constexpr int kListsPerReader = 4;

class ConcurrentRequests : public CreatePolicyWorldTest {
  protected:
    ConcurrentRequests() {
        execSql("INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (91, 1, 1)");
        // The fixture's connection ends here: from now on every thread opens its own.
        archdb::closeThreadConnection();
    }
};

// The policy list as the console asks it; the number of bytes of its reply.
size_t listPolicies() {
    MessageInfo info;
    info.userId = 1;
    info.browserSessionId = 91;
    EvArchMgr manager;
    manager.setUserId(1);
    manager.onMsgGetArchiveGroups(&info);
    return info.socket.takeReceived().size();
}

}  // namespace

TEST_F(ConcurrentRequests, EveryCreateLandsWholeOrIsRefusedWhileListsAreRead) {
    std::atomic<int> accepted{0}, refused{0}, emptyLists{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kNames; ++i) {
                const int name = (i + w) % kNames;  // writers meet on each name at different moments
                const CreateAnswer answer = create(diskRequest("Concurrent " + std::to_string(name)));
                (answer.ok ? accepted : refused)++;
            }
            archdb::closeThreadConnection();
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < kListsPerReader; ++i)
                if (listPolicies() == 0) emptyLists++;
            archdb::closeThreadConnection();
        });
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(accepted + refused, kWriters * kNames);
    EXPECT_EQ(emptyLists, 0) << "a list was not answered";
    // One policy of each name, each with its primary copy, retention, data path and audit record.
    EXPECT_EQ(accepted, kNames);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE name LIKE 'Concurrent %'"), kNames);
    EXPECT_EQ(queryInt("SELECT COUNT(DISTINCT name) FROM archGroup WHERE name LIKE 'Concurrent %'"), kNames);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup g WHERE g.name LIKE 'Concurrent %' AND NOT EXISTS "
                       "(SELECT 1 FROM archGroupCopy c JOIN archAgingRule r ON r.copyId = c.id "
                       "JOIN MMDataPath d ON d.CopyId = c.id WHERE c.id = g.defaultCopy)"),
              0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup g WHERE g.name LIKE 'Concurrent %' AND NOT EXISTS "
                       "(SELECT 1 FROM EvAuditRecords a WHERE a.entityId = g.id)"),
              0);
    EXPECT_EQ(queryText("PRAGMA integrity_check"), "ok");
}
