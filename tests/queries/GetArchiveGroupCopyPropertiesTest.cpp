// The property sheet of one copy (reply 8311) as the console reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Drives EvArchMgr::onMsgGetArchiveGroupCopyProperties against a seeded database and checks its
// single reply frame item by item. properties() builds a request from a user, a policy id and a
// copy id, sends it, and keeps the handler's result, the frames and, for a one-frame reply, that
// frame's items. Each test then picks items out by tag and reads fixed byte offsets with int32At,
// int64At and textFrom. Results forced through managers::forceResult are cleared in the
// destructor. kProviderName is 300 bytes long so that the sheet's cut of the key provider name to
// 255 bytes can be seen.
const std::string kProviderName = std::string(290, 'k') + "0123456789";  // 300 bytes

class CopyProperties : public QueryTest {
  protected:
    // Policy 2 "Daily" (kind 4) holds command-line and Informix subclients; its copies:
    //   11 "Primary" through media agent 101;
    //   12 "Offsite": an encrypted secondary copy (type 2) through media agent 102 with its seal-store task
    //      5 (period type 4), data verification every 30 days, waits when busy or offline, a selective
    //      rule, media refresh, a KMIP key provider with a 300-byte name, an aux-copy alert, a deduplication
    //      store, and its media written through copy 91 of global aux-copy policy 9.
    CopyProperties() {
        // Copy 12's row carries most of the values checked later: sourceCopyId 11 names the
        // Primary, encType 3 with encKeyLen 256, sealStoreTaskId 5, archCheckValidPeriod 30 of
        // type 3, waits of 600 and 300, a 4103-byte description, and destMediaCopyId 91, which
        // points into policy 9. AuxCopyAlertGB is stored in longlongVal, so the sheet has to carry
        // it as a 64-bit value.
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, type, flags, maxStreams) VALUES "
            "(2, 11, 'Daily', 4, 0, 4), (9, 91, 'Global', 0, 0, 12);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, type, isActive, sourceCopyId, encType, "
            "encKeyLen, sealStoreTaskId, archCheckValidPeriod, archCheckValidPeriodType, startTime, endTime, "
            "flags, waitForIfBusy, waitForIfOffline, description, delayedDays, calendarId, maxMultiplex, "
            "extendedFlags, destMediaCopyId, maxCacheDBSizeMB) VALUES "
            "(11, 2, 1, 'Primary', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 1, 1, 0, 0, 0), "
            "(12, 2, 2, 'Offsite', 2, 1, 11, 3, 256, 5, 30, 3, 1000, 2000, 24, 600, 300, '" +
            std::string(4103, 'd') +
            "', 2, 1, 4, 2, 91, 64), "
            "(91, 9, 1, 'Global primary', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 0, 1, 7, 0, 0, 0);"
            "INSERT INTO archTask (id, type, flags, periodType, numPeriod, dayNumber, dataSizeGB, lastEvent, "
            "nextEvent, percentCorruptLimit) VALUES (5, 1, 2, 4, 3, 1, 5000000000, '2024-01-01 00:00:00', "
            "'2024-01-02 00:00:00', 10);"
            "INSERT INTO archSelectiveCopy (copyId, type, numPeriod, dayNumber, startPeriod, nextPeriod, "
            "prevPeriodBegin) VALUES (12, 3, 2, 5, 111, 222, 99);"
            "INSERT INTO archCopyMediaRefreshProp (copyId, targetCopyId, flags, daysAfterWritten, "
            "daysBeforeAged, "
            "percentage) VALUES (12, 0, 1, 10, 20, 30);"
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, monthStart, archiverRetDays) "
            "VALUES "
            "(11, 30, 2, 1, 0), (12, 90, 4, 1, 10), (91, 365, 3, 1, 0);"
            "INSERT INTO ArchEncKeyProvider (keyProviderId, keyProviderName, keyProviderType) VALUES (1, '" +
            kProviderName +
            "', 2);"
            "INSERT INTO ArchCopyToKeyProvider (copyId, keyProviderId) VALUES (12, 1);"
            "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal, longlongVal) VALUES "
            "(2, 12, 'AuxCopyAlertEnabled', 1, NULL), (2, 12, 'AuxCopyAlertDays', 2, NULL), "
            "(2, 12, 'AuxCopyAlertHours', 3, NULL), (2, 12, 'AuxCopyAlertGB', NULL, 5000000000);"
            "INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName) VALUES (44, 'store');"
            "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (12, 44, 4);"
            "INSERT INTO APP_Client (id, name, net_hostname) VALUES (101, 'ma-a', 'ma-a.lan'), "
            "(102, 'ma-b', 'ma-b.lan');"
            "INSERT INTO APP_Application (id, clientId, appTypeId, dataArchGrpID, subclientName) VALUES "
            "(1, 101, 3, 2, 'informix'), (2, 101, 1, 2, 'command line one');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, LibraryTypeId) VALUES (1, 'tape', 1);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, MasterPoolId) VALUES "
            "(1, 'pool', 1, 1);"
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag) VALUES "
            "(1, 11, 1, 101, 7), (2, 12, 1, 102, 7);");
    }
    // Clearing here keeps a result forced in one test from reaching the next.
    ~CopyProperties() override { managers::clearForcedResults(); }

    // result stays -1 unless the handler's return value is stored. items is filled only when
    // exactly one frame arrived, so a missing or split reply leaves it empty.
    struct Reply {
        long long result = -1;
        std::vector<evreply::Frame> frames;
        std::vector<evreply::Item> items;
    };
    // Field 8 is always 7 in this helper. Only fields 12 and 16 change between calls, carrying the
    // policy and copy ids.
    Reply properties(uint32_t user, long long policyId, long long copyId) {
        auto info = request(user, "field 8 7\nfield 12 " + std::to_string(policyId) + "\nfield 16 " +
                                      std::to_string(copyId) + "\n");
        Reply r;
        r.result = send<&EvArchMgr::onMsgGetArchiveGroupCopyProperties>(*info);
        r.frames = replies(*info);
        if (r.frames.size() == 1) r.items = r.frames[0].items;
        return r;
    }
};

}  // namespace

TEST_F(CopyProperties, TheFullSheetOfAnEncryptedSecondaryCopy) {
    // Copy 12 fills every optional table, so this one request exercises every optional item of the
    // sheet.
    const Reply r = properties(kAdmin, 2, 12);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].replyId, 8311u);
    EXPECT_EQ(r.result, 1);
    const auto& items = r.items;
    ASSERT_FALSE(items.empty());
    // The sheet is one record opened by item 2041 and closed by item 2052. The failure cases below
    // rely on 2052 being absent when a read fails.
    EXPECT_EQ(items.front().tag, 2041u);
    EXPECT_EQ(items.back().tag, 2052u);
    EXPECT_EQ(int32At(items.front(), 12 * 4), 30) << "data verification period of type 3 in field 12";

    // The items in their order, leaving out the retention items; the data path items start at 9132.
    const std::vector<uint32_t> retention = {8035, 8037, 9559, 8451, 9787, 8489, 9094, 9095, 9592, 9233};
    // The retention tags are dropped first, so the head and tail comparisons hold whatever
    // retention items the copy gets.
    std::vector<uint32_t> order;
    for (uint32_t tag : tagsOf(items))
        if (std::find(retention.begin(), retention.end(), tag) == retention.end()) order.push_back(tag);
    const std::vector<uint32_t> expectedHead = {2041, 9481, 9827, 9839, 8432, 9305, 9303,  15302, 8459,
                                                9350, 8130, 8131, 8449, 8448, 8315, 15303, 9434,  8081,
                                                8082, 8104, 8032, 8297, 8339, 8340, 9132};
    // Asserting the size first keeps the slice below from reading past order.end().
    ASSERT_GE(order.size(), expectedHead.size());
    EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + static_cast<long>(expectedHead.size())),
              expectedHead);
    // Only the two ends are compared. The data path items in between, starting at 9132, are not
    // pinned to a count.
    const std::vector<uint32_t> expectedTail = {9199,  9524,  9608,  9557,  9556, 9555, 9660, 9730, 9783,
                                                16110, 16112, 16113, 16111, 9255, 9581, 9582, 2052};
    EXPECT_EQ(std::vector<uint32_t>(order.end() - static_cast<long>(expectedTail.size()), order.end()),
              expectedTail);

    // Item 9481 carries seal-store task 5 in 48 bytes: type 1 at byte 0, flags 2 at 4, periodType
    // 4 at 12, and dataSizeGB at 24 as 64 bits, because 5000000000 does not fit in 32. lastEvent
    // and nextEvent follow at 32 and 36, and percentCorruptLimit 10 at 40.
    const evreply::Item& task = itemOf(items, 9481);
    ASSERT_EQ(task.value.size(), 48u);
    EXPECT_EQ(int32At(task, 0), 1);
    EXPECT_EQ(int32At(task, 4), 2);
    EXPECT_EQ(int32At(task, 8), 0);
    EXPECT_EQ(int32At(task, 12), 4);
    EXPECT_EQ(int64At(task, 24), 5000000000LL);
    EXPECT_EQ(int32At(task, 32), 1704067200) << "period type 4 sends the event times as Unix times";
    // The two event rows are one day apart, so the values differ by 1704153600 - 1704067200 =
    // 86400 seconds.
    EXPECT_EQ(int32At(task, 36), 1704153600);
    EXPECT_EQ(int32At(task, 40), 10);
    EXPECT_EQ(int32At(task, 44), 0);

    // Item 9827 repeats the verification period: 30 at offset 0 and its type 3 at offset 4.
    EXPECT_EQ(int32At(itemOf(items, 9827), 0), 30);
    EXPECT_EQ(int32At(itemOf(items, 9827), 4), 3);
    EXPECT_EQ(int32At(itemOf(items, 9303)), 4);
    // Item 15302 is checked only for its size, a single 32-bit value.
    EXPECT_EQ(itemOf(items, 15302).value.size(), 4u);
    // 4103 bytes still travel as one piece. The policy list test splits 5000 bytes into 4103 and
    // 897, which puts the piece limit at 4103.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& i) { return i.tag == 9350; }), 1)
        << "a 4103-byte description is one piece";
    // Item 8130 names the source copy, looked up from sourceCopyId 11; the name follows a 4-byte
    // prefix.
    EXPECT_EQ(textFrom(itemOf(items, 8130), 4), "Primary");
    // 600 comes from waitForIfBusy and 300 from waitForIfOffline of copy 12.
    EXPECT_EQ(int32At(itemOf(items, 8449)), 600);
    EXPECT_EQ(int32At(itemOf(items, 8448)), 300);
    // Item 15303 orders the archSelectiveCopy values as prevPeriodBegin, startPeriod, nextPeriod,
    // which is not their column order.
    const evreply::Item& period = itemOf(items, 15303);
    EXPECT_EQ(int32At(period, 0), 99);
    EXPECT_EQ(int32At(period, 4), 111);
    EXPECT_EQ(int32At(period, 8), 222);
    // Offset 4 holds daysAfterWritten 10 and offset 12 holds percentage 30 from
    // archCopyMediaRefreshProp.
    const evreply::Item& refresh = itemOf(items, 9434);
    EXPECT_EQ(int32At(refresh, 4), 10);
    EXPECT_EQ(int32At(refresh, 12), 30);
    // The 2 counts the APP_Application rows whose dataArchGrpID is policy 2.
    EXPECT_EQ(int32At(itemOf(items, 8297)), 2) << "command-line and Informix subclients";
    // The host name is client 102's net_hostname, reached through copy 12's own data path, not
    // through copy 11's path on client 101.
    EXPECT_EQ(textFrom(itemOf(items, 8340), 4), "ma-b.lan");
    EXPECT_EQ(int32At(itemOf(items, 9199)), 44);
    // Item 9555 describes the policy of destination copy 91; its name starts at byte 8.
    EXPECT_EQ(textFrom(itemOf(items, 9555), 8), "Global");
    // Item 9660 is 12 bytes; the 7 at offset 0 matches copy 91's maxMultiplex.
    const evreply::Item& destination = itemOf(items, 9660);
    ASSERT_EQ(destination.value.size(), 12u);
    EXPECT_EQ(int32At(destination, 0), 7);
    EXPECT_EQ(int32At(destination, 4), 0);
    // 365 days and 3 cycles are copy 91's aging rule, not copy 12's (90 and 4).
    EXPECT_EQ(int32At(itemOf(items, 9730), 0), 365);
    EXPECT_EQ(int32At(itemOf(items, 9730), 4), 3);
    EXPECT_EQ(int32At(itemOf(items, 9783)), 1);
    // Copy 12's four alert properties come back as 16110 enabled, 16112 days, 16113 hours and
    // 16111 GB. The GB value is read from longlongVal and sent as 64 bits.
    EXPECT_EQ(int32At(itemOf(items, 16110)), 1);
    EXPECT_EQ(int32At(itemOf(items, 16113)), 3);
    EXPECT_EQ(int64At(itemOf(items, 16111)), 5000000000LL);

    // Item 9255 is 524 bytes: the provider type at 0, a zero at 4, a 256-byte NUL-terminated type
    // name from 8, a 256-byte name field from 264, and the provider id at 520. The offsets add up
    // as 8 + 256 = 264, 264 + 256 = 520 and 520 + 4 = 524.
    const evreply::Item& encryption = itemOf(items, 9255);
    ASSERT_EQ(encryption.value.size(), 524u);
    EXPECT_EQ(int32At(encryption, 0), 2);
    EXPECT_EQ(int32At(encryption, 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encryption.value.data()) + 8), "KMIP");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encryption.value.data()) + 264),
              kProviderName.substr(0, 255))
        << "the 300-byte name is cut to 255";
    // 264 + 255 = 519, so this is the terminator right after the cut name.
    EXPECT_EQ(encryption.value[519], 0);
    EXPECT_EQ(int32At(encryption, 520), 1);
    // No transaction may stay open once the reply is sent, even on success.
    EXPECT_TRUE(noOpenTransaction());
}

TEST_F(CopyProperties, APrimaryCopySendsNeitherTheSelectiveItemsNorTheDataInterfaces) {
    // Copy 11 is given the same task with period type 2, so the event-time check below compares
    // against a period type other than 4.
    execSql("UPDATE archTask SET periodType = 2; UPDATE archGroupCopy SET sealStoreTaskId = 5 WHERE id = 11");
    const Reply r = properties(kAdmin, 2, 11);
    EXPECT_EQ(r.result, 1);
    // Every listed tag must be absent from every item of the primary's sheet.
    for (uint32_t absent : {8315u, 15303u, 9434u, 8339u, 8340u, 9350u, 8449u, 8448u, 9555u})
        for (const auto& item : r.items) EXPECT_NE(item.tag, absent);
    const evreply::Item& task = itemOf(r.items, 9481);
    EXPECT_EQ(int32At(task, 32), 0) << "another period type sends no event times";
    EXPECT_EQ(int32At(task, 36), 0);
    // Copy 11 has encType 0, so the provider type reads 0 and the type name reads N/A.
    const evreply::Item& encryption = itemOf(r.items, 9255);
    EXPECT_EQ(int32At(encryption, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encryption.value.data()) + 8), "N/A");
}

TEST_F(CopyProperties, FailuresStopTheRecordWithoutItsEndAndRollBack) {
    struct Case {
        const char* name;
        const char* force;  // an operation forced to fail, or ""
        const char* sql;    // or a change that makes a read fail
        // This is the tag the cut record must end on: the error item when the forced operation
        // fails, otherwise the last item sent before the failing read.
        uint32_t lastTag;
        const char* logged;
    };
    // SQL changes are not undone between cases, so each case runs with every earlier change in
    // place. Only forced results are cleared per case.
    const Case cases[] = {
        {"the source copy cannot be read", "ArchiveManagerKH::getArchGroupCopyInfo", "",
         evreply::kErrorItemTag, ""},
        {"the destination copy's retention cannot be read", "", "DELETE FROM archAgingRule WHERE copyId = 91",
         9660,
         "Error retrieving archAgingRule info for copy [91] in "
         "EvArchMgr::lookupArchiveGroupCopyProperties(): "},
        {"the destination copy cannot be read", "", "DELETE FROM archGroupCopy WHERE id = 91", 9555,
         "Error retrieving archGroupCopy info for copy [91] in "
         "EvArchMgr::lookupArchiveGroupCopyProperties(): "},
        {"the destination policy cannot be read", "", "UPDATE archGroup SET defaultCopy = 0 WHERE id = 9",
         9556,
         "Error retrieving archGroup info for copy [91] in EvArchMgr::lookupArchiveGroupCopyProperties(): "},
    };
    for (const Case& c : cases) {
        managers::clearForcedResults();
        // The named operation is made to report 11 instead of running normally.
        if (*c.force) managers::forceResult(c.force, 11);
        if (*c.sql) execSql(c.sql);
        // Clearing the log makes the expected message come from this case's own request.
        log.clear();
        const Reply r = properties(kAdmin, 2, 12);
        ASSERT_EQ(r.frames.size(), 1u) << c.name << ": the reply is still ended";
        EXPECT_EQ(r.result, 0) << c.name;
        ASSERT_FALSE(r.items.empty()) << c.name;
        // For example, with copy 91's aging rule deleted, item 9660 still goes out from the copy
        // row, and then the retention read fails. So 9660 is last, and 2052 never follows.
        EXPECT_EQ(r.items.back().tag, c.lastTag) << c.name;
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        }
        EXPECT_TRUE(noOpenTransaction()) << c.name;
    }
}

// Policy 9 holds only copy 91, so copy 12 is not in its list. The reply is just the error item,
// carrying the text at byte 4.
TEST_F(CopyProperties, TheCopyListMustHoldTheCopy) {
    const Reply r = properties(kAdmin, 9, 12);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(tagsOf(r.frames.at(0)), (std::vector<uint32_t>{evreply::kErrorItemTag}));
    EXPECT_EQ(textFrom(r.items[0], 4), "Get Archive Group [9] Copy list failed.");
}

TEST_F(CopyProperties, AUserWithoutRightsOnThePolicyGetsNoneOfItsCopies) {
    // The operator holds rights on policy 9 only, while copy 12 belongs to policy 2.
    grantPolicyRights(kOperator, 9);
    for (long long policyId : {2LL, 9LL}) {  // naming a policy of theirs does not open a copy of another
        const Reply r = properties(kOperator, policyId, 12);
        EXPECT_EQ(r.result, 0);
        ASSERT_EQ(r.frames.size(), 1u);
        EXPECT_EQ(tagsOf(r.frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag}));
        // The same refusal code comes back whichever policy is named, so the check goes by the
        // copy's own policy.
        EXPECT_EQ(int32At(r.items[0]), 0x230006ed);
    }
    // The right on policy 9 does open its own copy 91, so the refusals above concern copy 12 only.
    EXPECT_EQ(properties(kOperator, 9, 91).result, 1);
}
