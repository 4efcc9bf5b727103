// The snapshot operation property managers answer a policy's lookup alike whether they read its row alone
// or every policy's rows ahead, as a list of thousands of policies has them do.
#include <gtest/gtest.h>

#include <string>

#include "ManagerWorld.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"

namespace {

class SnapOpPropReadAhead : public ManagerWorld {
  protected:
    // Policy 2 is on with its source copy, 3 is off, 4 has no row.
    void SetUp() override {
        execSql("INSERT INTO archGroup (id, name) VALUES (2, 'On'), (3, 'Off'), (4, 'None')");
        for (const char* table : {"archMaterializeSnapshotProp", "ArchDeferredCatalogProp"})
            execSql(std::string("INSERT INTO ") + table +
                    " (archGroupId, enabled, sourceCopyId, deferredDays) VALUES (2, 1, 21, 3), (3, 0, 0, 0)");
    }

    struct Looked {
        int rc = -1;
        int status = -1;
        int getRc = -1;
        int enabled = -1;
        int sourceCopyId = -1;
        int deferredDays = -1;
        bool operator==(const Looked&) const = default;
    };
    template <class Manager>
    static Looked look(Manager& manager, int policyId) {
        Looked l;
        l.rc = manager.lookupProp(policyId);
        l.status = manager.getStatus();
        typename Manager::Row row;
        l.getRc = manager.getProp(row);
        if (l.getRc == 0) {
            l.enabled = row.enabled;
            l.sourceCopyId = row.sourceCopyId;
            l.deferredDays = row.deferredDays;
        }
        return l;
    }
    template <class Manager>
    void expectAlike(const char* name) {
        Manager alone(nullptr);
        Manager ahead(nullptr);
        ASSERT_EQ(ahead.readAllProps(), 0) << name;
        // Each policy in turn, and a policy looked up again after another, as a list does.
        for (int policyId : {2, 3, 4, 2, 4, 3}) {
            const Looked a = look(alone, policyId);
            EXPECT_EQ(a.rc, 0) << name << " policy " << policyId;
            EXPECT_TRUE(a == look(ahead, policyId)) << name << " policy " << policyId;
        }
        EXPECT_EQ(look(ahead, 2).enabled, 1) << name;
        EXPECT_EQ(look(ahead, 2).sourceCopyId, 21) << name;
        EXPECT_EQ(look(ahead, 4).status, 1) << name << ": no row";
        EXPECT_EQ(look(ahead, 4).getRc, 1) << name << ": no row to get";
    }
};

TEST_F(SnapOpPropReadAhead, LookupsAnswerAlikeWithAndWithoutTheReadAhead) {
    expectAlike<AMMaterializeSnapshotProp>("materialize");
    expectAlike<AMDeferredCatalogProp>("deferred");
}

TEST_F(SnapOpPropReadAhead, AFailedReadAheadLeavesTheLookupsReadingRowByRow) {
    managers::forceResult("AMDeferredCatalogProp::readAllProps", 7);
    AMDeferredCatalogProp deferred(nullptr);
    EXPECT_EQ(deferred.readAllProps(), 7);
    managers::clearForcedResults();
    execSql("UPDATE ArchDeferredCatalogProp SET enabled = 0 WHERE archGroupId = 2");
    EXPECT_EQ(look(deferred, 2).enabled, 0) << "read now, not from a reading ahead";
    // A lookup's own failure still shows after a successful read-ahead.
    ASSERT_EQ(deferred.readAllProps(), 0);
    managers::forceResult("AMDeferredCatalogProp::lookupProp", 9);
    EXPECT_EQ(deferred.lookupProp(2), 9);
}

}  // namespace
