// The summary page a policy list or copy list reply carries: items 9310 and 9311 added to the begun reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "QueryTest.h"
#include "db/DbConnection.h"
#include "managers/ForcedResults.h"

namespace {

const std::string kDecl = "<?xml version='1.0' encoding='utf-8' ?>";

class SummaryPage : public QueryTest {
  protected:
    SummaryPage() {
        execSql(
            "INSERT INTO archGroup (id, name, defaultCopy) VALUES (2, 'Daily', 11), (3, 'Weekly', 21);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (11, 2, 1, 'Primary'), "
            "(21, 3, 1, 'Primary');");
    }

    // The items a summary adds to a reply begun on a fresh handler object, and the function's result.
    struct Added {
        bool result = false;
        std::vector<evreply::Item> items;
    };
    static Added summary(uint32_t user, unsigned long type, unsigned long id) {
        auto info = request(user, "handle 0x0009000000000005\n");
        EvArchMgr mgr;
        mgr.begin(static_cast<int>(type), static_cast<long long>(info->requestHandle()), &info->socket, true);
        Added added;
        added.result = mgr.GetSummaryPage(info.get(), type, id);
        mgr.end(static_cast<long long>(info->requestHandle()));
        const auto frames = replies(*info);
        if (!frames.empty()) added.items = frames[0].items;
        return added;
    }
};

}  // namespace

TEST_F(SummaryPage, PolicyListAndPolicyDetailsTravelAsTheXmlThenAZero) {
    grantPolicyRights(kOperator, 3);
    struct Case {
        uint32_t user;
        unsigned long type;
        unsigned long id;
        const char* holds;  // a fragment of item 9310
        const char* lacks;  // and one it must not hold
    };
    const Case cases[] = {
        // The administrator's list holds the holder of subclients of no policy too.
        {kAdmin, 1013, 0, "<StoragePolicySummary count=\"3\">", "<StoragePolicyDetails"},
        {kAdmin, 1013, 3, "<StoragePolicySummary count=\"3\">", "<StoragePolicyDetails"},  // id not read
        {kAdmin, 8014, 3, "<StoragePolicyDetails id=\"3\" name=\"Weekly\"", "Daily"},
        {kOperator, 1013, 0, "<StoragePolicySummary count=\"1\"><StoragePolicy id=\"3\"", "Daily"},
    };
    for (const Case& c : cases) {
        const Added added = summary(c.user, c.type, c.id);
        EXPECT_TRUE(added.result);
        ASSERT_EQ(added.items.size(), 2u) << c.type << " " << c.id;
        EXPECT_EQ(added.items[0].tag, 9310u);
        const std::string xml = textFrom(added.items[0], 0);
        EXPECT_EQ(xml.rfind(kDecl + "<", 0), 0u) << "declaration and text without separator: " << xml;
        EXPECT_NE(xml.find(c.holds), std::string::npos) << xml;
        EXPECT_EQ(xml.find(c.lacks), std::string::npos) << xml;
        EXPECT_EQ(xml.back(), '>') << "no terminator travels";
        EXPECT_EQ(added.items[1].tag, 9311u);
        EXPECT_EQ(added.items[1].value.size(), 4u);
        EXPECT_EQ(int32At(added.items[1]), 0);
    }
}

TEST_F(SummaryPage, EmptyTextUnknownTypeAndDatabaseFailureAddNothing) {
    // A policy the user may not see, like one that does not exist, has an empty summary: true, no items.
    Added added = summary(kOperator, 8014, 2);
    EXPECT_TRUE(added.result);
    EXPECT_TRUE(added.items.empty());
    added = summary(kAdmin, 8014, 99);
    EXPECT_TRUE(added.result);
    EXPECT_TRUE(added.items.empty());

    added = summary(kAdmin, 7, 1);
    EXPECT_TRUE(added.result);
    EXPECT_TRUE(added.items.empty());
    EXPECT_TRUE(log.contains("Unknown type [7]"));

    execSql("DROP TABLE archGroupCopy");
    added = summary(kAdmin, 1013, 0);
    EXPECT_FALSE(added.result);
    EXPECT_TRUE(added.items.empty());
    EXPECT_TRUE(log.contains("Failed to get DB data: "));
    EXPECT_TRUE(log.contains("archGroupCopy")) << "the database's text is logged";
}

// The message library is readied once per process, so this runs in a process of its own: a failed first
// readiness adds nothing and is tried again; once ready, it is not asked again.
TEST_F(SummaryPage, AFailedLibraryInitialisationIsRetriedAndASuccessfulOneKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            managers::forceResult("XJMessageBase::Initialize", 1);
            const Added failed = summary(kAdmin, 1013, 0);
            const bool loggedFailure = log.contains("XJMessageBase init failed");
            managers::clearForcedResults();
            const Added retried = summary(kAdmin, 1013, 0);
            managers::forceResult("XJMessageBase::Initialize", 1);
            const Added kept = summary(kAdmin, 1013, 0);
            managers::clearForcedResults();
            const bool ok = !failed.result && failed.items.empty() && loggedFailure && retried.result &&
                            retried.items.size() == 2 && kept.result && kept.items.size() == 2;
            // exit() skips the destructors of this process's fixture: its folders go first.
            archdb::closeThreadConnection();
            std::filesystem::remove_all(std::filesystem::path(db.path()).parent_path());
            std::filesystem::remove_all(files.folder().path());
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
