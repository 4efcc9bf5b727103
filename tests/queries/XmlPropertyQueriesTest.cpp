// The XML-bodied queries answered from property managers and the storage-policy manager: content-indexing
// settings (0xd000409), the subclient that wrote an archive file (0xd000647), the media of archive file
// positions (0xd00064a) and the clients with backups on a policy (0xd00064d).
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "ScopedBody.h"
#include "managers/ForcedResults.h"
#include "messages/TWGui/GenericResp.h"
#include "messages/VUZez/AppTypeInfoForArchiveIdResp.h"
#include "messages/VUZez/ContentIndexingGetPropsResp.h"
#include "messages/VUZez/GetClientsOfBackupByAGResp.h"
#include "messages/VUZez/GetMediaByAfileOffsetResp.h"
#include "queries/QueryVisibility.h"

namespace {

// Every test starts from the policy world. TearDown clears forced manager results, so a failure
// one test forces does not reach the next test.
class XmlPropertyQueries : public QueryTest {
  protected:
    XmlPropertyQueries() { seedPolicyWorld(); }
    void TearDown() override { managers::clearForcedResults(); }

    // The dispatcher's answer, parsed as `Response`; false when it is another class.
    template <class Response>
    bool ask(uint64_t id, const std::string& xml, Response& response, uint32_t user = kAdmin) {
        // The request handle is 9 << 48; the association test shows that 9 reaching
        // AppGetEntityClientAssoc as the locale.
        auto info = request(user, "");
        info->setRequestHandle(9ull << 48);
        EvArchMgr mgr;
        // Here the handler object gets the same user as the envelope.
        mgr.setUserId(user);
        // `answer` keeps the raw reply so that a failed parse can be printed with it.
        answer = xml;
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, id, answer), 0);
        // True only if the reply parses as `Response`; the error replies parse as
        // TWGui::GenericResp instead.
        return response.unserialize(answer) == 0;
    }
    std::string answer;
};

class ContentIndexingProps : public XmlPropertyQueries {
  protected:
    // Two extraction entities whose names are catalogue messages, and one content-indexing
    // application on policy 2 (client 201, subclient 1).
    ContentIndexingProps() {
        execSql(
            "INSERT INTO CIExtractionEntity (entityId, nameMessageId) VALUES (3, 287454020), (4, 287454021);"
            "INSERT INTO archContentIndexingApp (archGroupId, entryValue, clientId, appTypeId, instanceId, "
            "backupSetId, subclientId) VALUES (2, 1, 201, 1, 1, 1, 1)");
    }
    // Fails the test, printing the reply, when the reply is not a ContentIndexingGetPropsResp.
    VUZez::ContentIndexingGetPropsResp askFor(int policyId, uint32_t user = kAdmin) {
        VUZez::ContentIndexingGetPropsResp response;
        EXPECT_TRUE(ask(0xd000409,
                        "<ContentIndexingGetPropsReq storagePolicyId=\"" + std::to_string(policyId) + "\"/>",
                        response, user))
            << answer;
        return response;
    }
    // Stores one rule row for policy 2 with recognisable values. The start time 4294967297 is 2^32
    // + 1, so its low 32 bits are 1. `filters` fills secondFilter, firstFilter and thirdFilter in
    // that order.
    static void storeRules(int flags, const char* filters) {
        execSql(std::string(
                    "INSERT INTO archContentIndexingProp (archGroupId, enabled, setting3, flags, cloudId, "
                    "startTime, copyId, setting8, setting9, setting10, setting11, setting12, setting16, "
                    "setting17, secondFilter, firstFilter, thirdFilter, setting21) VALUES (2, 1, 3, ") +
                std::to_string(flags) + ", 5, 4294967297, 7, 8, -1, 10, 11, 12, 16, 17, " + filters +
                ", 21)");
    }
};

}  // namespace

TEST_F(ContentIndexingProps, StoredRulesMapMemberByMember) {
    // Flags 0x60 set both 0x20 and 0x40, and the filters are given out of order to show each one
    // lands in its own member.
    storeRules(0x60, "'second', 'first', 'third'");
    // The thresholds are entity properties of policy 2 (EntityType 1, EntityId 2).
    execSql(
        "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal) VALUES (1, 2, 'CIAlertGB', "
        "50), "
        "(1, 2, 'CIAlertDays', 3)");
    const auto response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 1);
    const auto& rules = response.rules.get();
    EXPECT_EQ(rules.storagePolicyId.get(), 2);
    EXPECT_EQ(rules.type.get(), 3);
    EXPECT_EQ(rules.flags.get(), 0x60);
    EXPECT_EQ(rules.cloudId.get(), 5);
    EXPECT_EQ(rules.startTime.get(), 1) << "the start time's low 32 bits";
    EXPECT_EQ(rules.sourceCopyId.get(), 7);
    EXPECT_EQ(rules.setting9.get(), -1) << "member 9 is signed";
    EXPECT_EQ(rules.calendarId.get(), 12) << "field 12 is member 14";
    EXPECT_EQ(rules.firstFilter.get(), "first");
    EXPECT_EQ(rules.secondFilter.get(), "second");
    EXPECT_EQ(rules.thirdFilter.get(), "third");
    EXPECT_EQ(rules.setting16.get(), 16);
    EXPECT_EQ(rules.setting21.get(), 21);
    EXPECT_EQ(rules.flagChoice.get(), 1) << "bit 0x20 wins over 0x40";
    EXPECT_EQ(rules.alertGB.get(), 50);
    EXPECT_EQ(rules.alertDays.get(), 3);
    ASSERT_EQ(rules.applications.get().size(), 1u);
    EXPECT_EQ(rules.applications.get()[0].clientId.get(), 201);
    ASSERT_EQ(rules.extractionEntities.get().size(), 2u);
    EXPECT_EQ(rules.extractionEntities.get()[1].id.get(), 4);
    // Each entity's name is the catalogue text of its nameMessageId.
    EXPECT_EQ(rules.extractionEntities.get()[1].name.get(), catalogueText(287454021));
}

TEST_F(ContentIndexingProps, FlagChoiceAndTextsWhenTheyAreNotThere) {
    struct Case {
        int flags;
        const char* filters;
        bool choiceSet;
        int64_t choice;
    };
    // Flags 0x40 alone give choice 2, while flags 0x1 set neither bit and leave the choice unset,
    // reading 0. NULL filters come back as set but empty texts.
    const Case cases[] = {{0x40, "NULL, NULL, NULL", true, 2}, {0x1, "NULL, NULL, NULL", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Only one rule row at a time: the previous case's row is removed first.
        execSql("DELETE FROM archContentIndexingProp");
        storeRules(c.flags, c.filters);
        const auto rules = askFor(2).rules.get();
        EXPECT_EQ(rules.flagChoice.isSet(), c.choiceSet);
        EXPECT_EQ(rules.flagChoice.get(), c.choice);
        EXPECT_TRUE(rules.firstFilter.isSet());
        EXPECT_EQ(rules.firstFilter.get() + rules.secondFilter.get() + rules.thirdFilter.get(), "");
    }
}

TEST_F(ContentIndexingProps, APolicyWithoutRulesStillGetsItsListsAndThresholds) {
    // Without a rule row, enabled stays unset, but the applications and thresholds are still read;
    // a missing threshold reads 0 yet is set.
    const auto response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 1);
    EXPECT_FALSE(response.rules.get().enabled.isSet());
    EXPECT_EQ(response.rules.get().applications.get().size(), 1u);
    EXPECT_EQ(response.rules.get().alertGB.get(), 0) << "no entity property";
    EXPECT_TRUE(response.rules.get().alertDays.isSet());
    EXPECT_FALSE(response.entityExtraction.isSet()) << "no association stored";
    EXPECT_TRUE(log.contains("Error [100] returned from AppGetEntityClientAssoc"));
}

TEST_F(ContentIndexingProps, TheAssociationTextBecomesField4) {
    // The procedure answers one row of XML, whose contentAnalyzerClientId ends up in
    // entityExtraction.
    const ScopedBody body("AppGetEntityClientAssoc", [](archdb::BodyCall& call) {
        EXPECT_EQ(call.inputs[1].asInt(), 9) << "the request's locale";
        EXPECT_EQ(call.inputs[2].asInt(), kAdmin);
        call.rows.push_back({archdb::DbValue::text(
            "<EntityExtractionAssoc storagePolicyId=\"1\" contentAnalyzerClientId=\"77\"/>")});
        return 0;
    });
    const auto response = askFor(2);
    EXPECT_EQ(response.entityExtraction.get().contentAnalyzerClientId.get(), 77);
}

TEST_F(ContentIndexingProps, FailuresKeepWhatWasFilledBefore) {
    // When the applications read is forced to fail, the reply has outcome 0 and the policy's
    // catalogue message, and the extraction entities already filled remain.
    managers::forceResult("AMContentIndexingApp::getApplications", 3);
    auto response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(0x41000046, 2));
    EXPECT_EQ(response.rules.get().extractionEntities.get().size(), 2u);
    managers::clearForcedResults();

    // A forced failure of the rule lookup leaves no rules member set at all.
    managers::forceResult("AMContentIndexingProp::lookupProp", 3);
    response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(0x41000045, 2));
    EXPECT_FALSE(response.rules.isSet());
}

TEST_F(ContentIndexingProps, PolicyZeroReadsNoThresholdsAndOthersOnlyForTheirUsers) {
    execSql(
        "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal) VALUES (1, 0, 'CIAlertGB', "
        "9)");
    // For policy 0 no threshold is read, even though a property for entity 0 exists, so alertGB
    // reads 0.
    EXPECT_EQ(askFor(0).rules.get().alertGB.get(), 0);

    // The operator has no right on policy 2, so the reply has outcome 0 and no rules.
    const auto refused = askFor(2, kOperator);
    EXPECT_EQ(refused.errorInfo.get().outcome.get(), 0);
    EXPECT_FALSE(refused.rules.isSet());
}

TEST_F(XmlPropertyQueries, TheArchiveFilesOwnerForAUserWhoSeesItsClient) {
    // Job 5001 ran for application 2 (subclient "documents" of client 201) and wrote archive file
    // 10.
    execSql(
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status) VALUES (5001, 2, 2, 1);"
        "INSERT INTO archFile (id, zoneraId, jobId, name) VALUES (10, 2, 5001, 'stream 1')");
    VUZez::AppTypeInfoForArchiveIdResp owner;
    ASSERT_TRUE(ask(0xd000647, R"(<GetAppTypeInfoForArchiveId zoneraId="2" archFileId="10"/>)", owner))
        << answer;
    EXPECT_EQ(owner.clientId.get(), 201);
    EXPECT_EQ(owner.instanceId.get(), 1);
    EXPECT_EQ(owner.backupSetId.get(), 1);

    // An unknown archive file comes back as a GenericResp carrying the manager's code.
    TWGui::GenericResp error;
    ASSERT_TRUE(ask(0xd000647, R"(<GetAppTypeInfoForArchiveId zoneraId="2" archFileId="11"/>)", error))
        << answer;
    EXPECT_EQ(error.errorCode.get(), 100) << "the manager's own code";

    // The operator does not see client 201, so the reply has the visibility code and a message
    // naming both the user and the client.
    ASSERT_TRUE(
        ask(0xd000647, R"(<GetAppTypeInfoForArchiveId zoneraId="2" archFileId="10"/>)", error, kOperator));
    EXPECT_EQ(error.errorCode.get(), static_cast<int64_t>(kQueryNotVisible));
    EXPECT_EQ(error.errorMessage.get(), "User [operator] may not see client [201].");

    // A non-integer attribute fails parsing, and the parser's message, with its position, is
    // wrapped in a catalogue text.
    ASSERT_TRUE(ask(0xd000647, R"(<GetAppTypeInfoForArchiveId zoneraId="x"/>)", error));
    EXPECT_EQ(error.errorMessage.get(),
              catalogueText(0x23000452,
                            "attribute zoneraId=\"x\" of <GetAppTypeInfoForArchiveId> is not an integer "
                            "(line 1, column 43)"));
    EXPECT_NE(error.errorCode.get(), 0);
}

TEST_F(XmlPropertyQueries, MediaOfArchiveFilePositionsInTheManagersOrder) {
    // Archive file 10 lies on copy 1 as media 1 (bytes 0 to 99) and media 2 (100 to 199), and on
    // copy 3 as media 3 (0 to 199).
    execSql(
        "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, LibraryId) VALUES (1, 'V_1', 'DSK001', 1), "
        "(2, 'V_2', 'DSK002', 1), (3, 'V_3', 'DSK003', 1);"
        "INSERT INTO archFileMedia (archFileId, zoneraId, copyId, mediaId, startOffset, length) VALUES "
        "(10, 2, 1, 1, 0, 100), (10, 2, 1, 2, 100, 100), (10, 2, 3, 3, 0, 200)");
    // Bytes 150 to 159 fall on media 2 of copy 1 and media 3 of copy 3, and bytes 0 to 49 on media
    // 1 and media 3. The expected 2, 3, 1, 3 keeps the order of the positions, one medium per
    // copy.
    const char* request = R"(<GetMediaByAfileOffsetReq><positions archFileId="10" zoneraId="2" offset="150"
        length="10"/><positions archFileId="10" zoneraId="2" offset="0" length="50"/></GetMediaByAfileOffsetReq>)";
    VUZez::GetMediaByAfileOffsetResp response;
    ASSERT_TRUE(ask(0xd00064a, request, response)) << answer;
    std::vector<int64_t> media;
    for (const auto& m : response.media.get()) media.push_back(m.media.get().id.get());
    EXPECT_EQ(media, (std::vector<int64_t>{2, 3, 1, 3}));
    EXPECT_EQ(response.media.get()[0].barcode.get(), "DSK002");
    // Media 2 belongs to copy 1 of policy 2, "Daily", in library 1.
    EXPECT_EQ(response.media.get()[0].storagePolicy.get().name.get(), "Daily");
    EXPECT_EQ(response.media.get()[0].library.get().name.get(), "DiskLib1");

    // The media of policies the user may not see stay out.
    grantPolicyRights(kOperator, 3);
    // With rights only on policy 3, just the copy 3 medium remains, once for each position.
    ASSERT_TRUE(ask(0xd00064a, request, response, kOperator));
    media.clear();
    for (const auto& m : response.media.get()) media.push_back(m.media.get().id.get());
    EXPECT_EQ(media, (std::vector<int64_t>{3, 3}));

    // An empty position list still asks the manager, and a failing one answers its code.
    ASSERT_TRUE(ask(0xd00064a, "<GetMediaByAfileOffsetReq/>", response));
    EXPECT_TRUE(response.media.get().empty());
    // The forced manager result 2 becomes the GenericResp's error code.
    managers::forceResult("ArchiveManagerKH::getMediaByAfileOffset", 2);
    TWGui::GenericResp error;
    ASSERT_TRUE(ask(0xd00064a, request, error));
    EXPECT_EQ(error.errorCode.get(), 2);
}

TEST_F(XmlPropertyQueries, ClientsWithBackupsOnAPolicy) {
    // Two successful jobs of application 1 on policy 2's copies, both from client 201, which is
    // therefore listed once.
    execSql(
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1, 1, 2, 1, "
        "100), "
        "(2, 1, 2, 2, 100)");
    VUZez::GetClientsOfBackupByAGResp clients;
    ASSERT_TRUE(ask(0xd00064d, R"(<GetClientsOfBackupByAGReq storagePolicyId="2"/>)", clients)) << answer;
    ASSERT_EQ(clients.clients.get().size(), 1u);
    EXPECT_EQ(clients.clients.get()[0].name.get(), "fileserver");

    // Policy 3 has no job rows, which gives an empty list rather than an error.
    ASSERT_TRUE(ask(0xd00064d, R"(<GetClientsOfBackupByAGReq storagePolicyId="3"/>)", clients));
    EXPECT_TRUE(clients.clients.get().empty()) << "no backups, no error";

    // A failing manager gives its own code with a fixed catalogue message.
    managers::forceResult("ArchiveManagerKH::getClientsOfBackupsByPolicy", 2);
    TWGui::GenericResp error;
    ASSERT_TRUE(ask(0xd00064d, R"(<GetClientsOfBackupByAGReq storagePolicyId="2"/>)", error));
    EXPECT_EQ(error.errorCode.get(), 2);
    EXPECT_EQ(error.errorMessage.get(), catalogueText(0x2300048a));
    managers::clearForcedResults();

    // The operator has no right on policy 2, so the request is refused with the visibility code.
    ASSERT_TRUE(ask(0xd00064d, R"(<GetClientsOfBackupByAGReq storagePolicyId="2"/>)", error, kOperator));
    EXPECT_EQ(error.errorCode.get(), static_cast<int64_t>(kQueryNotVisible));
}
