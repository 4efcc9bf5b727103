// Storage pools and their client groups, the copies of a subclient with their precedence, the size of
// copies answered as XML through the procedure wrapper, and the region map of a copy.
#include <gtest/gtest.h>

#include "Db/CursorWrapper.h"
#include "Db/Proc/archGetStoragePolicyCopyInfoWithPrecedence.h"
#include "Db/Proc/archGetStoragePolicyCopySizeInfo.h"
#include "Db/Proc/archGetStoragePoolClientGroupAssociation.h"
#include "Db/Proc/archSetCopyAppRegionMap.h"
#include "Db/Proc/archUpdateStoragePoolClientGroupAssociation.h"
#include "MediaWorld.h"
#include "messages/App/GetStoragePolicyCopySizeInfoReq.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/App/UpdateStoragePoolClientGroupAssociationReq.h"

using namespace world;

namespace {

// Every answer from the procedure wrapper starts with this declaration, so each expected text
// below is built as this prefix followed by the response element.
const std::string kDeclaration = "<?xml version='1.0' encoding='utf-8' ?>";

// Serializes an update request sent as the administrator: the pool goes in as storagePolicyId and
// each pair becomes one clientGroups entry, in the order given; an empty list gives a request
// naming no groups, which the unknown-pool case below relies on.
std::string associationRequest(int pool, std::vector<std::pair<int, const char*>> groups) {
    App::UpdateStoragePoolClientGroupAssociationReq req;
    req.header.edit().user.edit().userId.set(kAdmin);
    req.storagePool.edit().storagePolicyId.set(pool);
    for (auto [id, name] : groups) {
        auto& g = req.clientGroups.add();
        g.clientGroupId.set(id);
        g.clientGroupName.set(name);
    }
    std::string xml;
    req.serialize(xml);
    return xml;
}

// "id:name:associated" per group, in the procedure's order.
std::string groupsOfPool(int pool) {
    // Reads without a transaction; each group ends with a space, so the expected texts carry a
    // trailing space, and the loop must stop on 100 (no more rows) for the check below, while any
    // other code is reported there and the partial text is still returned.
    ArchGetStoragePoolClientGroupAssociation b(nullptr);
    b.setIsolationType(4);
    b.setValues(pool);
    int rc = 0;
    std::string text;
    for (const auto& r : fetchAll(b, rc))
        text += std::to_string(r.o_AssociatedClientGroupId) + ":" + r.o_AssociatedClientGroupName + ":" +
                std::to_string(r.o_IsAssociated) + " ";
    EXPECT_EQ(rc, 100);
    return text;
}

// Each test gets a fresh database with the world already built and nothing else.
class PoolCopyProcs : public MediaWorldTest {};

// As the update handler runs it: on its transaction, each returned group then shared, then committed.
TEST_F(PoolCopyProcs, UpdateRecordsTheGroupsAndAnswersTheNewOnes) {
    // The doubled quotes store a name holding single quotes; before any update all three groups
    // read back as not associated with Daily.
    execSql("INSERT INTO APP_ClientGroup (id, name) VALUES (102, 'Ops ''night'' shift')");
    EXPECT_EQ(groupsOfPool(kDaily), "100:Finance:0 101:Lab:0 102:Ops 'night' shift:0 ");
    // Starts its own transaction before binding the inputs, gathers the answered groups as
    // "id:name", and commits only when fetching ended with 100; on any other code the transaction
    // is left uncommitted, and the failing call below expects the association to stay as it was.
    auto update = [](std::vector<std::pair<int, const char*>> groups, int& rc) {
        DBtran tran;
        ArchUpdateStoragePoolClientGroupAssociation b(&tran);
        EXPECT_EQ(tran.startTran(), 0);
        b.setValues(kDaily, associationRequest(kDaily, std::move(groups)).c_str());
        std::vector<std::string> answered;
        for (const auto& r : fetchAll(b, rc))
            answered.push_back(std::to_string(r.o_ClientGroupId) + ":" + r.o_ClientGroupName);
        if (rc == 100) tran.commitTran();
        return answered;
    };
    int rc = 0;
    // The answer keeps the request's order, 102 before 100, rather than sorting by id.
    EXPECT_EQ(update({{102, "Ops 'night' shift"}, {100, "Finance"}}, rc),
              (std::vector<std::string>{"102:Ops 'night' shift", "100:Finance"}));
    EXPECT_EQ(rc, 100);
    EXPECT_EQ(groupsOfPool(kDaily), "100:Finance:1 101:Lab:0 102:Ops 'night' shift:1 ");
    // The whole wanted set: Lab is new, Finance stays without being answered again, the third one goes.
    EXPECT_EQ(update({{100, "Finance"}, {101, "Lab"}}, rc), (std::vector<std::string>{"101:Lab"}));
    EXPECT_EQ(groupsOfPool(kDaily), "100:Finance:1 101:Lab:1 102:Ops 'night' shift:0 ");
    // A group that does not exist fails the call and changes nothing.
    EXPECT_TRUE(update({{102, "x"}, {4242, "ghost"}}, rc).empty());
    // Neither 0 nor 100: the call failed outright instead of returning a row or reaching the end
    // of rows.
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    EXPECT_EQ(groupsOfPool(kDaily), "100:Finance:1 101:Lab:1 102:Ops 'night' shift:0 ");
    // Weekly was never named in a request and stays unassociated with every group.
    EXPECT_EQ(groupsOfPool(kWeekly), "100:Finance:0 101:Lab:0 102:Ops 'night' shift:0 ");
}

// Two bad inputs: pool 4242 with an otherwise well-formed request naming no groups, and Daily with
// the truncated text "<x"; the very first fetch must already return a failure code, and the text
// is printed when it does not.
TEST_F(PoolCopyProcs, UpdateOfAnUnknownPoolOrAnUnreadableRequestFails) {
    for (auto [pool, text] :
         {std::pair{4242, associationRequest(4242, {})}, std::pair{kDaily, std::string("<x")}}) {
        ArchUpdateStoragePoolClientGroupAssociation b(nullptr);
        b.setValues(pool, text.c_str());
        int flag = 0;
        int rc = getNextRow(&b, &flag, -1, 0);
        EXPECT_TRUE(rc != 0 && rc != 100) << text;
    }
}

TEST_F(PoolCopyProcs, CopiesOfASubclientWithTheirPrecedence) {
    // Takes instance, backup set, subclient and job ids, zero where unused, and writes each row as
    // policy/copy/precedence/copyId.
    auto copies = [](int instance, int backupSet, int subclient, int job) {
        ArchGetStoragePolicyCopyInfoWithPrecedence b(nullptr);
        b.setIsolationType(4);
        b.setValues(instance, backupSet, subclient, job);
        int rc = 0;
        std::string text;
        for (const auto& r : fetchAll(b, rc))
            text += std::string(r.o_ArchGroupName) + "/" + r.o_ArchGroupCopyName + "/" +
                    std::to_string(r.o_ArchGroupCopyPrecedence) + "/" + std::to_string(r.o_ArchGroupCopyId) +
                    " ";
        EXPECT_EQ(rc, 100);
        return text;
    };
    // Alpha's docs subclient reaches Daily's copies with precedence 1 and 2 plus Logs' primary;
    // backup set 40 alone adds Weekly, and with instance 5 only Weekly is left; job 1002 alone
    // reaches only copy 12, job and beta's db together reach nothing, and all zeros reach nothing.
    EXPECT_EQ(copies(0, 0, kAlphaDocs, 0), "Daily/Primary/1/11 Daily/Offsite/2/12 Logs/Primary/1/31 ");
    EXPECT_EQ(copies(0, 40, 0, 0), "Daily/Primary/1/11 Daily/Offsite/2/12 Weekly/Primary/1/21 ");
    EXPECT_EQ(copies(5, 40, 0, 0), "Weekly/Primary/1/21 ");
    EXPECT_EQ(copies(0, 0, 0, 1002), "Daily/Offsite/2/12 ");
    EXPECT_EQ(copies(0, 0, kBetaDb, 1002), "");
    EXPECT_EQ(copies(0, 0, 0, 0), "");
}

// A copy entry names a copy id or, with copy id 0, a whole policy; a request with no entries
// stands for every copy the user may see, as the operator and visitor cases show.
std::string sizeRequest(int user, std::vector<std::pair<int, int>> copies) {
    App::GetStoragePolicyCopySizeInfoReq req;
    req.header.edit().user.edit().userId.set(user);
    for (auto [copy, policy] : copies) {
        auto& c = req.copies.add();
        c.copyId.set(copy);
        c.storagePolicyId.set(policy);
    }
    std::string xml;
    req.serialize(xml);
    return xml;
}

// The procedure without result columns runs through the wrapper and answers one XML text.
int copySizes(const std::string& request, std::string& out) {
    // The wrapper is built with a handler name and no transaction; the request goes in as the
    // third input after two zeros.
    SprocWrapper<ArchGetStoragePolicyCopySizeInfo, ArchGetStoragePolicyCopySizeInfo_t> sp(
        "EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo", nullptr);
    sp.getCursor()->setValues(0, 0, request.c_str());
    // Loading the request into out first lets the empty-answer case below tell a real answer from
    // the request handed back untouched; on failure out is replaced by the wrapper's error text.
    out = request;
    int rc = sp.getXMLFromCursor(out, nullptr, false, true);
    if (rc != 0) out = sp.getErrorString();
    return rc;
}

// One copySizes element with its attributes in the order the wrapper writes them, the numbers as
// plain decimals.
std::string sizeEntry(int copy, const char* copyName, int policy, const char* policyName, int jobs,
                      int bytes) {
    return "<copySizes jobCount=\"" + std::to_string(jobs) + "\" dataSizeBytes=\"" + std::to_string(bytes) +
           "\"><copy copyId=\"" + std::to_string(copy) + "\" copyName=\"" + copyName +
           "\" storagePolicyId=\"" + std::to_string(policy) + "\" storagePolicyName=\"" + policyName +
           "\"/></copySizes>";
}

TEST_F(PoolCopyProcs, CopySizesAnswerAsXmlForTheCopiesTheUserMaySee) {
    // The job update and the rights row for user 2 on id 12 set up the counts and the one copy the
    // operator is answered below; with them Daily Primary answers 2 jobs and 300 bytes.
    execSql("UPDATE JMJobDatastats SET status = 105 WHERE jobId = 1003");
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 18, 12, 4)");
    std::string xml;
    ASSERT_EQ(copySizes(sizeRequest(kAdmin, {{kDailyPrimary, 0}}), xml), 0) << xml;
    EXPECT_EQ(xml, kDeclaration + "<GetStoragePolicyCopySizeInfoResp>" +
                       sizeEntry(11, "Primary", 1, "Daily", 2, 300) + "</GetStoragePolicyCopySizeInfoResp>");
    // Policy Daily with copy id 0 expands to its copies 11 and 12, and Weekly Primary, with no
    // jobs, still answers with 0 jobs and 0 bytes rather than being left out.
    ASSERT_EQ(copySizes(sizeRequest(kAdmin, {{0, kDaily}, {kWeeklyPrimary, 0}}), xml), 0);
    EXPECT_EQ(xml, kDeclaration + "<GetStoragePolicyCopySizeInfoResp>" +
                       sizeEntry(11, "Primary", 1, "Daily", 2, 300) +
                       sizeEntry(12, "Offsite", 1, "Daily", 1, 300) +
                       sizeEntry(21, "Primary", 2, "Weekly", 0, 0) + "</GetStoragePolicyCopySizeInfoResp>");
    ASSERT_EQ(copySizes(sizeRequest(kOperator, {}), xml), 0);
    EXPECT_EQ(xml, kDeclaration + "<GetStoragePolicyCopySizeInfoResp>" +
                       sizeEntry(12, "Offsite", 1, "Daily", 1, 300) + "</GetStoragePolicyCopySizeInfoResp>");
    // Nothing to show is still an answer, never the request handed back.
    ASSERT_EQ(copySizes(sizeRequest(kVisitor, {}), xml), 0);
    EXPECT_EQ(xml, kDeclaration + "<GetStoragePolicyCopySizeInfoResp/>");
    // An unreadable request returns -1, and out then holds the wrapper's error text instead of an
    // answer.
    EXPECT_EQ(copySizes("<GetStoragePolicyCopySizeInfoReq", xml), -1);
    EXPECT_NE(xml.find("copy size request cannot be read"), std::string::npos) << xml;
}

// Gives the copy's entries as "appId>regionId" joined by spaces, ordered by appId in the inner
// query.
std::string regionMapOf(int copy) {
    return queryText(
        "SELECT group_concat(appId || '>' || regionId, ' ') FROM (SELECT * FROM archCopyAppRegionMap WHERE "
        "copyId = " +
        std::to_string(copy) + " ORDER BY appId)");
}

// Each region-map test runs once with the formatted and once with the bound input mode.
class RegionMaps : public BothInputModes {};

// A copy description holding region-map entries, each an application with a region name or id.
std::string copyDescription(std::vector<std::tuple<int, const char*, int>> entries) {
    App::StoragePolicyCopyInfo info;
    for (auto [app, regionName, regionId] : entries) {
        App::CopyAppRegionMap& e = info.regionMap.add();
        e.appId.set(app);
        if (regionName) e.regionName.set(regionName);
        if (regionId) e.regionId.set(regionId);
    }
    std::string xml;
    EXPECT_EQ(info.serialize(xml), 0);
    return xml;
}

// The map comes inside the copy description, as the copy flows send it.
TEST_P(RegionMaps, StoredWhenEveryRegionIsKnown) {
    // Region ids 1 and 2; the first name holds single quotes, which the good map below has to
    // match exactly.
    execSql(
        "INSERT INTO App_CloudVendorRegion (Id, VendorId, RegionName, RegionCode) VALUES "
        "(1, 1, 'East ''Coast''', 'us-east-1'), (2, 1, 'West', 'us-west-2')");
    // The fetch itself must return 0 even when the procedure rejects the map; the outcome comes
    // back as "errorCode:errorMessage", with "0:" for success.
    auto setMap = [](int copy, const std::string& text) {
        ArchSetCopyAppRegionMap b(nullptr);
        b.setValues(copy, text.c_str());
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
        return std::to_string(b.getDataPtr()->o_errorCode) + ":" + b.getDataPtr()->o_errorMessage;
    };
    // App 50 names its region by the quoted name, which resolves to id 1, and app 52 gives id 2
    // directly, so the stored map reads "50>1 52>2".
    const std::string good = copyDescription({{50, "East 'Coast'", 0}, {52, nullptr, 2}});
    EXPECT_EQ(setMap(kDailyPrimary, good), "0:");
    EXPECT_EQ(regionMapOf(kDailyPrimary), "50>1 52>2");
    // West is known, but the name "Mars North" and the id 77 are not; code 150 lists each unknown
    // one, comma separated, and the check after it shows the map left as it was.
    EXPECT_EQ(
        setMap(kDailyPrimary, copyDescription({{50, "West", 0}, {51, "Mars North", 0}, {52, nullptr, 77}})),
        "150:Mars North, 77");
    EXPECT_EQ(regionMapOf(kDailyPrimary), "50>1 52>2");
    // An unknown copy answers code 1 with the copy id in the message.
    EXPECT_EQ(setMap(4242, good), "1:Copy [4242] does not exist.");
    // An unreadable description answers code 2; only the code is checked, not the message.
    EXPECT_EQ(setMap(kDailyPrimary, "<StoragePolicyCopyInfo>").substr(0, 2), "2:");
    // A valid map replaces the whole previous one: apps 50 and 52 are gone and app 51 maps by the
    // name West to id 2.
    EXPECT_EQ(setMap(kDailyPrimary, copyDescription({{51, "West", 0}})), "0:");
    EXPECT_EQ(regionMapOf(kDailyPrimary), "51>2");
}

// false runs the formatted mode and true the bound one, and inputModeName turns them into the
// test-name suffixes.
INSTANTIATE_TEST_SUITE_P(Copies, RegionMaps, ::testing::Values(false, true), inputModeName);

}  // namespace
