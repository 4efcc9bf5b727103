// A small management database for the procedures of policies, copies, jobs and media: users and rights,
// clients and their application tree, storage policies and copies, libraries with drive pools and data
// paths, a deduplication store and jobs. Ids below are the ones the world uses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDb.h"
#include "db/DBtable.h"

namespace world {

// Users: an administrator, an operator with a few rights, and a visitor with none.
constexpr int kAdmin = 1, kOperator = 2, kVisitor = 3;
// Clients: the server's own, two clients, two media agents and an NDMP host.
constexpr int kServerClient = 1, kAlpha = 10, kBeta = 11, kMa1 = 20, kMa2 = 21, kNdmpHost = 22;
constexpr int kFinanceGroup = 100, kLabGroup = 101;
constexpr int kFileSystem = 33, kSqlServer = 22;
// Subclients: alpha's default and docs, beta's db.
constexpr int kAlphaDefault = 50, kAlphaDocs = 51, kBetaDb = 52;
// Storage policies and their copies.
constexpr int kDaily = 1, kWeekly = 2, kLogs = 3;
constexpr int kDailyPrimary = 11, kDailyOffsite = 12, kWeeklyPrimary = 21, kLogsPrimary = 31;
// Libraries: disk, tape and a Lumora cloud library; their drive pools.
constexpr int kDiskLib = 7, kTapeLib = 8, kCloudLib = 9;
constexpr int kDiskPool = 700, kTapePool = 800, kNasPool = 801, kCloudPool = 900;
constexpr int kDailyStore = 500;
// Secrets the world holds, which no log line may show.
inline const std::string kClientPassword = "ALPHA-CLIENT-SECRET";
inline const std::string kPathPassword = "PATH-SECRET-600";
inline const std::string kMasterKey = "MASTER-KEY-SECRET";

void buildMediaWorld();

}  // namespace world

// A fresh database with the world in it.
class MediaWorldTest : public DbTest {
  protected:
    void SetUp() override { world::buildMediaWorld(); }
};

// Every row a binding returns, until the first code other than 0 (left in `rc`).
template <class X>
std::vector<typename X::Row> fetchAll(X& binding, int& rc) {
    std::vector<typename X::Row> rows;
    int flag = 0;
    while ((rc = getNextRow(&binding, &flag, -1, 0)) == 0) rows.push_back(*binding.getDataPtr());
    return rows;
}

// Sets the layer's input mode (DBtable::b_newDBBase) for a scope.
class InputMode {
  public:
    explicit InputMode(bool bound) : m_saved(DBtable::b_newDBBase) { DBtable::b_newDBBase = bound; }
    ~InputMode() { DBtable::b_newDBBase = m_saved; }
    InputMode(const InputMode&) = delete;
    InputMode& operator=(const InputMode&) = delete;

  private:
    bool m_saved;
};

// Runs a test body in the layer's formatted (old) and bound (new) input modes.
class BothInputModes : public MediaWorldTest, public ::testing::WithParamInterface<bool> {
  protected:
    bool m_saved = DBtable::b_newDBBase;
    void SetUp() override {
        DBtable::b_newDBBase = GetParam();
        MediaWorldTest::SetUp();
    }
    void TearDown() override { DBtable::b_newDBBase = m_saved; }
};

inline std::string inputModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "bound" : "formatted";
}
