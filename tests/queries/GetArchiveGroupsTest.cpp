// The storage policy list (reply 1013) as the console reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Drives EvArchMgr::onMsgGetArchiveGroups and checks its single reply frame: header items first,
// then one entry per policy starting at item 2231. list() sends the selector and sub-selector in
// fields 16 and 20 and can replace the browser session id. It then splits the items at the first
// 2231 into the header and the entries, and idsOf reads each entry's policy id from the first
// bytes of the entry's first item. The fixture's policies differ in description length, snapshot
// marks, control hosts, drive pool type and pending aux-copy data, which toCopy seeds job by job.
constexpr long long kTiB = 1024LL * 1024 * 1024 * 1024;

// The 35 items of an entry of a filtered list whose policy has snapshot marks, in their order.
const std::vector<uint32_t> kEntryTags = {2231, 2290, 2422, 2232, 2233, 8061, 8227, 9170, 8104,
                                          8317, 8298, 9305, 8299, 8439, 8440, 9829, 9830, 9238,
                                          8459, 9398, 9491, 9399, 9400, 9255, 9303, 4003, 9718,
                                          9790, 2407, 9590, 9524, 9608, 9743, 9862, 2052};

class PolicyList : public QueryTest {
  protected:
    // Three policies besides the database's own holder of subclients of no policy (1):
    //   2 "Daily"   copies 11 (primary, follows a global deduplication policy) and 12; a 5,000-byte
    //                description; both snapshot operations on; copy 12 has 10 TiB to copy against its
    //                own alert of 5: fallen behind.
    //   3 "Weekly"  copy 21 (uses a global aux-copy policy); managed through NAS control hosts 7 and 8;
    //                30 TiB to copy against its alert of 50: not behind.
    //   4 "Archive" copy 31 on an NDMP drive pool (type 3); deferred catalog on; 30 TiB to copy and no alert
    //                of its own, so the default 25 applies: fallen behind. Its description is empty.
    PolicyList() {
        // incrSP 4 and logSP 3 make Archive and Weekly Daily's incremental and log policies.
        // ReserveField1 8 supplies Weekly's second control host.
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, description, flags, incrSP, logSP) VALUES "
            "(2, 11, 'Daily', '" +
            std::string(4100, 'a') + std::string(900, 'b') +
            "', 0, 4, 3), (3, 21, 'Weekly', 'weekly', 2048, 0, 0), (4, 31, 'Archive', NULL, 0, 0, 0);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, dedupeFlags, extendedFlags) VALUES "
            "(11, 2, 1, 'Primary', 134217728, 0), (12, 2, 2, 'Offsite', 0, 0), (21, 3, 1, 'Primary', 0, 2), "
            "(31, 4, 1, 'Primary', 0, 0);"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, LibraryTypeId) VALUES (1, 'lib', 1);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, MasterPoolId) VALUES "
            "(1, 'tape pool', 1, 1), (3, 'ndmp pool', 3, 1);"
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, Flag) VALUES (1, 11, 1, 7), (2, 31, 3, "
            "7);"
            "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (2, 1), (3, 0);"
            "INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1), (4, 1);"
            "INSERT INTO SMControlHost (ControlHostId, SMHostName) VALUES (7, 'dfm-a'), (8, 'dfm-b');"
            "INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId, ReserveField1) VALUES (3, 7, 8);"
            "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, longlongVal) VALUES "
            "(2, 12, 'AuxCopyAlertGB', 5), (2, 21, 'AuxCopyAlertGB', 50);");
        // The pending amounts land on both sides of the thresholds: 10 TiB for copy 12 against its
        // alert value 5, 30 TiB for copy 21 against 50, and 30 TiB for copy 31, which has no
        // alert, against the default 25.
        toCopy(1, 2, 12, 10 * kTiB);
        toCopy(2, 3, 21, 30 * kTiB);
        toCopy(3, 4, 31, 30 * kTiB);
    }
    // Clearing here keeps a result forced in one test from reaching the next.
    ~PolicyList() override { managers::clearForcedResults(); }

    // A job of the policy whose data the copy has still to copy.
    static void toCopy(int jobId, int policyId, int copyId, long long bytes) {
        execSql("INSERT INTO JMBkpStats (jobId, totalUncompBytes) VALUES (" + std::to_string(jobId) + ", " +
                std::to_string(bytes) +
                ");"
                "INSERT INTO JMJobDatastats (jobId, archGrpId, archGrpCopyId, status, disabled, dataType) "
                "VALUES (" +
                std::to_string(jobId) + ", " + std::to_string(policyId) + ", " + std::to_string(copyId) +
                ", 1, 0, 1)");
    }

    struct Reply {
        long long result = -1;
        std::vector<evreply::Frame> frames;
        std::vector<evreply::Item> header;                // the items before the first entry
        std::vector<std::vector<evreply::Item>> entries;  // each from its 2231
    };
    Reply list(uint32_t user, unsigned selector = 0, unsigned subSelector = 0, uint32_t session = 0) {
        auto info = request(user, "field 8 0\nfield 16 " + std::to_string(selector) + "\nfield 20 " +
                                      std::to_string(subSelector) + "\n");
        // A session of 0 keeps the request's own id; only a nonzero value replaces it.
        if (session) info->browserSessionId = session;
        Reply r;
        r.result = send<&EvArchMgr::onMsgGetArchiveGroups>(*info);
        r.frames = replies(*info);
        if (r.frames.size() != 1) return r;
        const auto& items = r.frames[0].items;
        size_t first = 0;
        while (first < items.size() && items[first].tag != 2231) ++first;
        r.header.assign(items.begin(), items.begin() + static_cast<long>(first));
        r.entries = recordsOf(items, first);
        return r;
    }
    static std::vector<long long> idsOf(const Reply& r) {
        std::vector<long long> ids;
        for (const auto& e : r.entries) ids.push_back(int32At(e.at(0)));
        return ids;
    }
};

}  // namespace

TEST_F(PolicyList, ThreePoliciesWithTheirHeaderAndEveryItemInOrder) {
    execSql(
        "INSERT INTO settingsConfigParam (name, value) VALUES ('MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG', 6), "
        "('MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD', 1)");
    const Reply r = list(kAdmin, 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].replyId, 1013u);
    // The count is 1 holder + 2 copies of policy 2 + 1 + 1 = 5, while idsOf below sees four
    // records.
    EXPECT_EQ(r.result, 5) << "every entry of the manager's list, one per copy, one for the holder";
    EXPECT_EQ(tagsOf(r.header), (std::vector<uint32_t>{9482, 15305, 9596}));
    EXPECT_EQ(int32At(r.header[0]), 1) << "hidden policies are hidden";
    EXPECT_EQ(int32At(r.header[1]), 1);
    // The 6 is the value given to MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG above.
    EXPECT_EQ(int32At(r.header[2]), 6);
    ASSERT_EQ(idsOf(r), (std::vector<long long>{1, 2, 3, 4})) << "the two entries of policy 2 give one record";
    EXPECT_EQ(textFrom(r.entries[0][0], 4), "No storage policy");

    // Policy 2: every item, the 5,000-byte description in pieces of 4103 and 897.
    std::vector<uint32_t> withTwoPieces = kEntryTags;
    // 5000 bytes exceed one 4103-byte piece, so a second 2407 of 5000 - 4103 = 897 bytes follows
    // the first at index 28.
    withTwoPieces.insert(withTwoPieces.begin() + 28, 2407);
    const auto& daily = r.entries[1];
    ASSERT_EQ(tagsOf(daily), withTwoPieces);
    EXPECT_EQ(textFrom(daily[0], 4), "Daily");
    EXPECT_EQ(int32At(daily[1], 0), 1) << "drive pool type";
    EXPECT_EQ(int32At(daily[1], 4), 0);
    ASSERT_EQ(daily[2].value.size(), 8u);
    // In a filtered list, item 2422 is 8 bytes wide and holds the user's capability value.
    EXPECT_EQ(int64At(daily[2]), 3) << "an administrator's capabilities";
    EXPECT_EQ(int32At(itemOf(daily, 2233)), 2) << "copies of the policy";
    EXPECT_EQ(itemOf(daily, 8061).value.size(), 4u);
    // Both names are looked up from Daily's incrSP 4 and logSP 3.
    EXPECT_EQ(textFrom(itemOf(daily, 8439), 4), "Archive") << "its incremental policy";
    EXPECT_EQ(textFrom(itemOf(daily, 9829), 4), "Weekly") << "its log policy";
    // Daily has no encryption data, so 9255 is all 524 bytes zero.
    EXPECT_EQ(itemOf(daily, 9255).value, std::vector<unsigned char>(524, 0));
    EXPECT_EQ(daily[28].value.size(), 4103u);
    EXPECT_EQ(daily[29].value.size(), 897u);
    // Joined back together, the two pieces give the original description exactly.
    EXPECT_TRUE(textFrom(daily[28], 0) + textFrom(daily[29], 0) ==
                std::string(4100, 'a') + std::string(900, 'b'));
    // 9590 is 3 with both the materialize-snapshot and deferred-catalog rows enabled; Archive,
    // with deferred catalog alone, gets 2.
    EXPECT_EQ(int32At(itemOf(daily, 9590)), 3);
    EXPECT_EQ(textFrom(itemOf(daily, 9524), 0), std::string(4, '\0')) << "no control host without flag 0x800";
    EXPECT_EQ(int32At(itemOf(daily, 9743)), 1) << "10 TiB against its own alert of 5";
    EXPECT_EQ(int32At(itemOf(daily, 9862)), 1) << "copy 11 follows a global deduplication policy";

    const auto& weekly = r.entries[2];
    EXPECT_EQ(tagsOf(weekly).size(), 34u) << "no snapshot mark";
    // Each control host item is the host id followed by its name: 7 from ControlHostId and 8 from
    // ReserveField1.
    EXPECT_EQ(textFrom(itemOf(weekly, 9524), 0), std::string("\7\0\0\0dfm-a", 9));
    EXPECT_EQ(textFrom(itemOf(weekly, 9608), 0), std::string("\x8\0\0\0dfm-b", 9));
    EXPECT_EQ(int32At(itemOf(weekly, 9743)), 0) << "30 TiB against its own alert of 50";
    EXPECT_EQ(int32At(itemOf(weekly, 9862)), 1) << "copy 21 uses a global aux-copy policy";

    const auto& archive = r.entries[3];
    EXPECT_EQ(int32At(itemOf(archive, 9590)), 2);
    EXPECT_EQ(int32At(itemOf(archive, 9743)), 1) << "30 TiB against the default 25";
    EXPECT_EQ(int32At(itemOf(archive, 9862)), 0);
    // Archive's description is NULL, yet one empty piece is still sent.
    const evreply::Item& text = itemOf(archive, 2407);
    EXPECT_TRUE(text.value.empty()) << "an empty text still sends one piece";
    EXPECT_EQ(std::count_if(archive.begin(), archive.end(), [](const auto& i) { return i.tag == 2407; }), 1);
}

TEST_F(PolicyList, SelectorZeroIsHeadedByTheSummaryAndCarriesNoVisibilityValue) {
    const Reply r = list(kAdmin, 0);
    // Selector 0 adds the two summary items ahead of the three header items that the filtered list
    // also has.
    ASSERT_EQ(r.header.size(), 5u);
    EXPECT_EQ(tagsOf(r.header), (std::vector<uint32_t>{9310, 9311, 9482, 15305, 9596}));
    ASSERT_EQ(r.entries.size(), 4u);
    for (const auto& e : r.entries) {
        EXPECT_EQ(e[1].tag, 2290u);
        EXPECT_EQ(e[2].tag, 2232u) << "no item 2422";
    }
}

TEST_F(PolicyList, LeadingIdZeroIsSkippedAndAPolicyWithoutCopiesIsStillListed) {
    // Id 0 is left out of the list. Bare has no copy, and the lookup of its copy 0 is logged while
    // it is still listed.
    execSql("INSERT INTO archGroup (id, name) VALUES (0, 'zero'), (5, 'Bare')");
    const Reply r = list(kAdmin, 0);
    EXPECT_EQ(idsOf(r), (std::vector<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(int32At(itemOf(r.entries[4], 9862)), 0);
    EXPECT_TRUE(log.contains("Failed to fetch copy details for copyid[0]"));
}

TEST_F(PolicyList, SelectorRulesChooseWhatEachUserSees) {
    grantPolicyRights(kOperator, 2);  // rights 0, 4, 18 and 226 on policy 2
    // The case names place the row for policy 3 with the operator and the row for policy 4 with
    // the guest.
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES "
        "(2, 17, 3, 18), (3, 17, 4, 225)");
    struct Case {
        const char* name;
        uint32_t user;
        unsigned selector, subSelector;
        std::vector<long long> ids;
        long long visible;  // item 2422 of each entry; -1 when the list carries none
    };
    const Case cases[] = {
        {"the plain list of an administrator", kAdmin, 0, 0, {1, 2, 3, 4}, -1},
        {"the plain list of a user: the policies with a right of theirs", kOperator, 0, 0, {2, 3}, -1},
        {"the guest holds one right, on policy 4", kGuest, 0, 0, {4}, -1},
        {"a filtered list: the user's policies with their capabilities", kOperator, 1, 0, {2, 3}, 1},
        {"a filtered list of the guest", kGuest, 1, 0, {4}, 1},
        {"a filtered list of an administrator", kAdmin, 5, 0, {1, 2, 3, 4}, 3},
        {"2/6 leaves out the NDMP drive pools", kAdmin, 2, 6, {1, 2, 3}, 3},
        {"2/15 shows the policies with right 4 or 18", kOperator, 2, 15, {2, 3}, 1},
        {"2/15 without those rights", kGuest, 2, 15, {}, -1},
    };
    // visible is the 64-bit value of 2422 each entry must carry: 1 in a user's filtered list, 3 in
    // an administrator's. Under 2/6, policy 4 drops out because copy 31's data path uses drive
    // pool 3, of type 3. Under 2/15, the operator holds 4 and 18 on policy 2 and 18 on policy 3,
    // while the guest's 225 is neither.
    for (const Case& c : cases) {
        const Reply r = list(c.user, c.selector, c.subSelector);
        EXPECT_EQ(idsOf(r), c.ids) << c.name;
        for (const auto& e : r.entries) {
            if (c.visible < 0) {
                EXPECT_NE(e[2].tag, 2422u) << c.name;
            } else {
                ASSERT_EQ(e[2].tag, 2422u) << c.name;
                EXPECT_EQ(int64At(e[2]), c.visible) << c.name;
            }
        }
    }
}

TEST_F(PolicyList, AClosedSessionGetsNoReplyAtAll) {
    // A closed session gets no frame at all, not even an error item, and the handler returns 0.
    const Reply r = list(kAdmin, 0, 0, kClosedSession);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(log.contains("Browser session [20] is no longer valid."));
}

TEST_F(PolicyList, FailuresOfTheListAndOfTheSnapshotMarksEndTheReply) {
    // A failed list read yields one error item carrying the forced code 5 and the message.
    managers::forceResult("ArchiveManagerKH::getArchGroupList", 5);
    Reply r = list(kAdmin, 1);
    ASSERT_EQ(r.frames.size(), 1u);
    ASSERT_EQ(tagsOf(r.frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag}));
    EXPECT_EQ(int32At(r.frames[0].items[0]), 5);
    EXPECT_EQ(textFrom(r.frames[0].items[0], 4), "Unable to retrieve archive list");
    EXPECT_EQ(r.result, 0);
    managers::clearForcedResults();

    // A snapshot mark that cannot be read ends the reply after the entry's items so far: those of the
    // first entry, the holder's, whose description is one piece.
    managers::forceResult("AMDeferredCatalogProp::lookupProp", 9);
    r = list(kAdmin, 1);
    // The holder's entry reaches its description at index 28 and fails at the mark lookup that
    // follows. That makes 29 items plus the error item, 30 in all, and no later entry is sent.
    ASSERT_EQ(r.entries.size(), 1u);
    const auto& cut = r.entries[0];
    ASSERT_EQ(cut.size(), 30u);
    EXPECT_EQ(cut[28].tag, 2407u);
    EXPECT_EQ(cut.back().tag, evreply::kErrorItemTag);
    EXPECT_EQ(int32At(cut.back()), 9);
    EXPECT_EQ(textFrom(cut.back(), 4), "Unable to retrieve archive list");
}

TEST_F(PolicyList, FallenBehindReadsThatFailAreLoggedAndTheListGoesOn) {
    // Without the table every fallen-behind read fails, so even Archive, behind under the default,
    // reports 0, and the failure is only logged.
    execSql("DROP TABLE MMEntityProp");
    const Reply r = list(kAdmin, 0);
    EXPECT_EQ(idsOf(r), (std::vector<long long>{1, 2, 3, 4}));
    for (const auto& e : r.entries) EXPECT_EQ(int32At(itemOf(e, 9743)), 0);
    EXPECT_TRUE(log.contains("Failed to get storage policies has fallen behind aux copy...["));
}

TEST_F(PolicyList, SnapshotMarksReadPolicyByPolicyWhenTheirReadAheadFails) {
    // This reply, built with the bulk read-ahead, is the reference for the fallback runs below.
    const Reply readAhead = list(kAdmin, 1);
    ASSERT_EQ(readAhead.entries.size(), 4u);
    EXPECT_EQ(int32At(itemOf(readAhead.entries[1], 9590)), 3);
    EXPECT_EQ(int32At(itemOf(readAhead.entries[3], 9590)), 2);
    for (const char* failing :
         {"AMMaterializeSnapshotProp::readAllProps", "AMDeferredCatalogProp::readAllProps"}) {
        managers::forceResult(failing, 5);
        const Reply r = list(kAdmin, 1);
        managers::clearForcedResults();
        ASSERT_EQ(r.frames.size(), 1u) << failing;
        ASSERT_EQ(r.frames[0].items.size(), readAhead.frames[0].items.size()) << failing;
        for (size_t i = 0; i < r.frames[0].items.size(); ++i) {
            EXPECT_EQ(r.frames[0].items[i].tag, readAhead.frames[0].items[i].tag) << failing << " item " << i;
            EXPECT_EQ(r.frames[0].items[i].value, readAhead.frames[0].items[i].value)
                << failing << " item " << i;
        }
    }
}

TEST_F(PolicyList, TheDeduplicationMarkComesFromTheEntrysOwnCopyOnly) {
    // Policy 5's copy 52 is inserted before copy 51 and carries dedupeFlags 134217728 and extended
    // flags 8194 (0x2002, which holds 0x2000). Copy 51, policy 5's default copy with copy number
    // 1, has none. Copy 61's 8192 is exactly 0x2000. Copy 71 has dedupeFlags 262144 and extended
    // flag 1.
    execSql(
        "INSERT INTO archGroup (id, defaultCopy, name) VALUES (5, 51, 'Split'), (6, 61, 'Aux'), "
        "(7, 71, 'Store');"
        "INSERT INTO archGroupCopy (id, archGroupId, copy, name, dedupeFlags, extendedFlags) VALUES "
        "(52, 5, 2, 'Second', 134217728, 8194), (51, 5, 1, 'First', 0, 0), "
        "(61, 6, 1, 'Primary', 0, 8192), (71, 7, 1, 'Primary', 262144, 1)");
    struct Case {
        const char* name;
        size_t entry;
        int32_t mark;
    };
    const Case cases[] = {
        {"a later copy's flags do not mark the policy", 4, 0},
        {"extended flag 0x2000 of its copy marks it", 5, 1},
        {"a deduplication store of its own and other extended flags do not", 6, 0},
    };
    const Reply r = list(kAdmin, 0);
    ASSERT_EQ(idsOf(r), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7}));
    // Entries 4, 5 and 6 are policies 5, 6 and 7, which follow ids 1 to 4.
    for (const Case& c : cases) EXPECT_EQ(int32At(itemOf(r.entries[c.entry], 9862)), c.mark) << c.name;
    EXPECT_EQ(int32At(itemOf(r.entries[4], 2233)), 2) << "both copies of policy 5 are counted";
}
