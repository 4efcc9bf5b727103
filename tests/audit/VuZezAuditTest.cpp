/*
 * Tests VuZezAudit, which gathers an operation, a user, an entity and an ordered list of message
 * parameters. guiAudit writes them as one EvAuditRecords row plus EvAuditParams and
 * EvAuditArguments rows. Parameters come either through addAuditParam, with an EvMessageContainer
 * whose arguments keep type tags, or through addGUIAuditParam, with old and new texts. clear drops
 * the operation and parameters but keeps the entity, and writing clears nothing. A record without
 * an operation is refused, and a failed write leaves no rows. writeAuditIfChanged writes only when
 * something besides the identifying parameter was added.
 */
#include <gtest/gtest.h>

#include <string>

#include "AuditDbTest.h"
#include "core/events/EvEventArguments.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/VuZezAudit.h"

namespace {

class VuZezAuditTest : public AuditDbTest {};

TEST(VuZezAuditRecord, AFreshRecordHasNothingAndClearKeepsTheEntity) {
    VuZezAudit audit(nullptr);
    EXPECT_EQ(audit.numParam(), 0);
    // -1 means no record has been written yet, and a failed write leaves it at -1.
    EXPECT_EQ(audit.getLastAuditId(), -1);
    EXPECT_EQ(audit.getEntityType(), 0);
    EXPECT_EQ(audit.getEntityId(), 0);

    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyCopyEntity, 12);
    audit.setGUIAuditOperation(0x54000010, 3);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    // clear keeps the entity, so the next record reuses it unless it is set again.
    audit.clear();
    EXPECT_EQ(audit.numParam(), 0);
    EXPECT_EQ(audit.getOperationId(), 0);
    EXPECT_EQ(audit.getEntityType(), TwEntities::kStoragePolicyCopyEntity);
    EXPECT_EQ(audit.getEntityId(), 12);
}

TEST_F(VuZezAuditTest, ARecordLandsWithThePolicyNameAndEveryArgumentTyped) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, 5);
    audit.setGUIAuditOperation(0x5400001D, 42);
    ASSERT_EQ(addAuditParam(audit, message, 0x5500001A, "O'Brien SP"), 0);
    // One parameter carries six arguments: int, unsigned, long, unsigned long, long long and a
    // string, each stored with its own tag.
    ASSERT_EQ(addAuditParam(audit, message, 0x550000DF, -7, 4000000000u, -8L, 18446744073709551615UL, -9LL,
                            "Cloud \"A\""),
              0);
    ASSERT_EQ(audit.guiAudit(0), 0);
    const std::string id = std::to_string(audit.getLastAuditId());

    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 1);
    EXPECT_EQ(queryInt("SELECT operationId FROM EvAuditRecords WHERE id = " + id), 0x5400001D);
    EXPECT_EQ(queryInt("SELECT userId FROM EvAuditRecords WHERE id = " + id), 42);
    // The record keeps kStoragePolicyEntity as 17.
    EXPECT_EQ(queryInt("SELECT entityType FROM EvAuditRecords WHERE id = " + id), 17);
    EXPECT_EQ(queryInt("SELECT entityId FROM EvAuditRecords WHERE id = " + id), 5);
    EXPECT_EQ(queryText("SELECT group_concat(printf('%d:0x%08x', paramOrder, messageId), ' ') FROM "
                        "(SELECT * FROM EvAuditParams WHERE auditId = " +
                        id + " ORDER BY paramOrder)"),
              "1:0x5500001a 2:0x550000df");

    struct Expected {
        int param, arg, tag;
        const char* value;
    };
    // The tags map as follows: int 5, unsigned 6, long 7, unsigned long 8, long long 9, text 11.
    // The largest unsigned long survives exactly as text.
    const Expected expected[] = {
        {1, 1, 11, "O'Brien SP"},          {2, 1, 5, "-7"}, {2, 2, 6, "4000000000"},   {2, 3, 7, "-8"},
        {2, 4, 8, "18446744073709551615"}, {2, 5, 9, "-9"}, {2, 6, 11, "Cloud \"A\""},
    };
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditArguments WHERE auditId = " + id),
              static_cast<long long>(std::size(expected)));
    for (const Expected& e : expected) {
        const std::string where = " FROM EvAuditArguments WHERE auditId = " + id +
                                  " AND paramOrder = " + std::to_string(e.param) +
                                  " AND argOrder = " + std::to_string(e.arg);
        SCOPED_TRACE(where);
        EXPECT_EQ(queryInt("SELECT typeTag" + where), e.tag);
        EXPECT_EQ(queryText("SELECT value" + where), e.value);
    }
}

TEST(VuZezAuditTags, AnUnsignedLongIsEightInAContainerAndTenInTheLogger) {
    EvMessageContainer message;
    // Streamed into a container, 5UL keeps EV_ARG_ULONG. Streamed straight into the logger, the
    // same value becomes EV_ARG_ULONGLONG, which the test name gives as tags 8 and 10.
    message << 5UL;
    EvEvent logger;
    logger << 5UL << message.GetArguments();
    const ArgumentInfo logged = logger.pendingArguments();
    EXPECT_EQ(message.GetType(0), EV_ARG_ULONG);
    ASSERT_EQ(logged.GetCount(), 2u);
    EXPECT_EQ(logged.GetType(0), EV_ARG_ULONGLONG);
    EXPECT_EQ(logged.GetUnsigned(0), 5u);
    // A container's arguments keep their own tags in the logger.
    EXPECT_EQ(logged.GetType(1), EV_ARG_ULONG);
}

TEST_F(VuZezAuditTest, AChangedSettingIsKeptOnlyWhenItsTextsDiffer) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(0x54000020, 1);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    message.SetMessageID(0x55000100, true);
    // Equal old and new texts add nothing, so the count stays at the one parameter from
    // addAuditParam; differing texts add a second.
    ASSERT_EQ(audit.addGUIAuditParam(message, "30", "30"), 0);
    EXPECT_EQ(audit.numParam(), 1);
    ASSERT_EQ(audit.addGUIAuditParam(message, "30", "45"), 0);
    EXPECT_EQ(audit.numParam(), 2);
    ASSERT_EQ(audit.guiAudit(0), 0);
    EXPECT_EQ(queryText("SELECT oldValue || '>' || newValue FROM EvAuditParams WHERE paramOrder = 2"),
              "30>45");
    // The message parameter has no texts, and the result '>' shows both columns hold empty text
    // rather than NULL, since a NULL would make the concatenation NULL.
    EXPECT_EQ(queryText("SELECT oldValue || '>' || newValue FROM EvAuditParams WHERE paramOrder = 1"), ">");
}

TEST_F(VuZezAuditTest, OnlyTheIdentifyingParameterMeansNothingIsWritten) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(0x54000020, 1);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    bool written = true;
    // With only the policy-name parameter, nothing is written, written turns false and the
    // parameters are cleared, so the next round starts empty.
    ASSERT_EQ(writeAuditIfChanged(audit, &written), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(audit.numParam(), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);

    audit.setGUIAuditOperation(0x54000020, 1);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    addAuditParam(audit, message, 0x55000101, 3);
    ASSERT_EQ(writeAuditIfChanged(audit, &written), 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditParams"), 2);
}

TEST_F(VuZezAuditTest, ASecondRecordAfterClearHoldsOnlyItsOwnParameters) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyCopyEntity, 12);
    audit.setGUIAuditOperation(0x54000030, 4);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    addAuditParam(audit, message, 0x5500001B, "Primary");
    ASSERT_EQ(audit.guiAudit(0), 0);
    EXPECT_EQ(audit.numParam(), 2);  // writing does not empty the record
    // The second record must get a different id and only its own one parameter.
    const int first = audit.getLastAuditId();

    audit.clear();
    audit.setGUIAuditOperation(0x54000031, 4);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    ASSERT_EQ(audit.guiAudit(0), 0);
    const int second = audit.getLastAuditId();
    EXPECT_NE(first, second);

    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditParams WHERE auditId = " + std::to_string(second)), 1);
    EXPECT_EQ(queryInt("SELECT operationId FROM EvAuditRecords WHERE id = " + std::to_string(second)),
              0x54000031);
    // Entity 12 was set before the first record, and clear kept it.
    EXPECT_EQ(queryInt("SELECT entityId FROM EvAuditRecords WHERE id = " + std::to_string(second)), 12);
}

TEST_F(VuZezAuditTest, NothingIsWrittenWithoutAnOperation) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    addAuditParam(audit, message, 0x5500001A, "SP1");
    // With no setGUIAuditOperation call, guiAudit returns -1, logs the reason and writes nothing.
    EXPECT_EQ(audit.guiAudit(0), -1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);
    EXPECT_TRUE(log.contains("No audit operation was started"));
}

TEST_F(VuZezAuditTest, AFailedWriteLeavesNoPartOfTheRecord) {
    // Without the argument table the write cannot finish. The record and parameter rows are absent
    // as well, so the write is all or nothing and the last id stays -1.
    execSql("DROP TABLE EvAuditArguments");
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(0x54000020, 1);
    addAuditParam(audit, message, 0x5500001A, "SP1");
    EXPECT_NE(audit.guiAudit(0), 0);
    EXPECT_EQ(audit.getLastAuditId(), -1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditParams"), 0);
    EXPECT_TRUE(log.contains("Failed to write audit operation [0x54000020]"));
}

TEST_F(VuZezAuditTest, WideTextsOfThePlainFormAreKeptAsUtf8) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    message.SetMessageID(0x5500001A, true);
    audit.setGUIAuditOperation(0x54000020, 1);
    // The wide text lands in oldValue as UTF-8, the two integers in value1 and value2, and the
    // null pointer leaves newValue empty.
    ASSERT_EQ(audit.addGUIAuditParam(message, 3, 4, L"Gr\u00fc\u00dfe", nullptr), 0);
    ASSERT_EQ(audit.guiAudit(0), 0);
    EXPECT_EQ(queryText("SELECT oldValue FROM EvAuditParams"),
              "Gr\xc3\xbc\xc3\x9f"
              "e");
    EXPECT_EQ(queryText("SELECT value1 || ',' || value2 || ',' || newValue FROM EvAuditParams"), "3,4,");
}

}  // namespace
