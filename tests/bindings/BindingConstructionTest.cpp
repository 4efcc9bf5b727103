// What a binding's constructor gives the statement, and its registration with a transaction.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "Db/Proc/MMSummPageGetSPDetails.h"
#include "Db/Proc/MMSummPageGetStoragePolicies.h"
#include "Db/Tbl/archGroup.h"
#include "ProbeFamilies.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"

namespace {

// Throws from addObject, so a binding's constructor meets a failed registration.
class RefusingTran : public DBtran {
  public:
    void addObject(DBtable*) override { throw std::runtime_error("registration refused"); }
};

// Counts calls and then registers normally, so the count shows which constructors called
// addObject.
class CountingTran : public DBtran {
  public:
    void addObject(DBtable* t) override {
        ++calls;
        DBtran::addObject(t);
    }
    int calls = 0;
};

// Builds the expected log text: header path, line, class name, and the binding's address cut to
// its low 32 bits as eight hex digits. For example, an address of 0x7ffd12345678 prints as
// 0x12345678.
std::string constructorFailureLine(const char* header, int line, const char* className, const void* binding) {
    char text[256];
    std::snprintf(text, sizeof text, "%s:%d %s Constructor [0x%08x], caught an exception", header, line,
                  className, static_cast<unsigned>(reinterpret_cast<uintptr_t>(binding) & 0xffffffffu));
    return text;
}

}  // namespace

using BindingConstruction = DbTest;

// Each kind fills different settings. Only the table has a version stamp, serial column and
// ordering. The procedures and the cursor have none of these. The table and the cursor have an
// empty procedure code.
TEST_F(BindingConstruction, StatementSettingsByKind) {
    {
        ArchGroup t(nullptr);
        EXPECT_EQ(t.getStatementKind(), 1);
        EXPECT_STREQ(t.getVersionStamp(), "1.49.66.4");
        EXPECT_STREQ(t.getSerialColumnName(), "id");
        EXPECT_EQ(t.getOrderBy(), "id");
        EXPECT_STREQ(t.getProcCode(), "");
    }
    {
        MMSummPageGetStoragePolicies p(nullptr);
        EXPECT_STREQ(p.getTableName(), "MMSummPageGetStoragePolicies");
        EXPECT_EQ(p.getStatementKind(), 2);
        EXPECT_EQ(p.getDescription(), "Procedure MMSummPageGetStoragePolicies");
        EXPECT_EQ(p.getColumnListText(), "");
        EXPECT_STREQ(p.getProcCode(), "00010006019000020000");
        EXPECT_EQ(p.getSerialColumnName(), nullptr);
        EXPECT_EQ(p.getVersionStamp(), nullptr);
        EXPECT_EQ(p.getOrderBy(), "");
    }
    {
        MMSummPageGetSPDetails p(nullptr);
        EXPECT_EQ(p.getDescription(), "Procedure MMSummPageGetSPDetails");
        EXPECT_STREQ(p.getProcCode(), "00010025000200080000");
    }
    {
        ProbeNoInputs p(nullptr);
        EXPECT_STREQ(p.getProcCode(), "v1.10.194.2.68.1");
        ProbeTextInt q(nullptr);
        EXPECT_EQ(q.getColumnListText(), "echoedNumber, echoedText");
        ProbeCursor c(nullptr);
        EXPECT_EQ(c.getStatementKind(), 3);
        EXPECT_EQ(c.getDescription(), "Cursor ProbeCursor");
        EXPECT_EQ(c.getSerialColumnName(), nullptr);
        EXPECT_STREQ(c.getProcCode(), "");
    }
}

TEST_F(BindingConstruction, RegistersWithAGivenTransactionOnly) {
    CountingTran tran;
    {
        ArchGroup a(&tran);
        MMSummPageGetSPDetails p(&tran);
        ArchGroup none(nullptr);
        // There are two calls, because the binding given a null transaction never calls addObject.
        EXPECT_EQ(tran.calls, 2);
        EXPECT_EQ(none.getTransaction(), nullptr);
    }
    // Once the bindings are destroyed, the transaction holds none of them.
    EXPECT_EQ(tran.objectCount(), 0u);
}

TEST_F(BindingConstruction, FailedRegistrationIsLoggedAndTheBindingStaysUsable) {
    RefusingTran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EvLogCapture capture;
    ArchGroup table(&tran);
    MMSummPageGetSPDetails proc(&tran);
    std::string log;
    for (const EvLogRecord& r : capture.records()) log += r.tag + " " + r.text + "\n";
    EXPECT_NE(log.find(constructorFailureLine("include/Db/Tbl/archGroup", 663, "ArchGroup", &table)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(constructorFailureLine("include/Db/Proc/MMSummPageGetSPDetails",
                                              MMSummPageGetSPDetails_family::logLine,
                                              "MMSummPageGetSPDetails", &proc)),
              std::string::npos)
        << log;
    // The refused registrations left nothing in the transaction, yet both bindings go on to insert
    // and execute below.
    EXPECT_EQ(tran.objectCount(), 0u);

    // The summary shows only the policies its user may see: user 1 administers.
    execSql("INSERT INTO secAdministrator (userId) VALUES (1)");
    std::snprintf(table.getDataPtr()->name, sizeof table.getDataPtr()->name, "%s", "after refusal");
    ASSERT_EQ(table.rowInsert(true), 0);
    // User 1 and the id that rowInsert filled into the table's data.
    proc.setValues(1, 0, table.getDataPtr()->id);
    std::string xml;
    ASSERT_EQ(proc.execute(), 0) << proc.getErrorStr(-1);
    ASSERT_EQ(proc.fetchResultText(xml), 0);
    EXPECT_NE(xml.find("after refusal"), std::string::npos);
    // The lock taken around registration was released.
    std::thread other([] { MMSummPageGetSPDetails p(nullptr); });
    other.join();
}

TEST_F(BindingConstruction, WithoutNewDBBaseThereIsNoRegistry) {
    // With the mode set off, none of the three binding kinds has a registry.
    NewDBBaseMode off(false);
    ArchGroup t(nullptr);
    MMSummPageGetSPDetails p(nullptr);
    ProbeCursor c(nullptr);
    EXPECT_EQ(t.getRegistry(), nullptr);
    EXPECT_EQ(p.getRegistry(), nullptr);
    EXPECT_EQ(c.getRegistry(), nullptr);
}
