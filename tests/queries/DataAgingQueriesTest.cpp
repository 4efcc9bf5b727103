// The data-aging queries by XML-bodied message: the policies and copies writing to libraries (0xd000643)
// and the clients of policies (0xd000645). All or nothing.
#include <gtest/gtest.h>

#include <map>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "ScopedBody.h"
#include "messages/VUZez/DataAgingGetClientByArchGroupResp.h"
#include "messages/VUZez/DataAgingGetCopyByLibResp.h"

namespace {

using archdb::DbValue;

// Fixture that seeds the shared policy world and sends XML requests through HandleArchMgrXmlMsg.
// Its helpers wrap a list in each request element and parse the reply text as the response class.
class DataAging : public QueryTest {
  protected:
    DataAging() { seedPolicyWorld(); }

    // The dispatcher's answer to a message as the user, parsed as the response class.
    template <class Response>
    Response ask(uint64_t id, const std::string& xml, uint32_t user = kAdmin) {
        // The record text is empty because these messages carry their input in the XML string.
        auto info = request(user, "");
        EvArchMgr mgr;
        // The user id is set on the manager as well as on the request.
        mgr.setUserId(user);
        std::string text = xml;
        // The handler returns 0 and writes the response XML back into text, the same string that
        // carried the request.
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, id, text), 0);
        Response response;
        // A parse failure prints the raw reply text.
        EXPECT_EQ(response.unserialize(text), 0) << text;
        return response;
    }
    VUZez::DataAgingGetCopyByLibResp copiesOf(const std::string& libraries, uint32_t user = kAdmin) {
        return ask<VUZez::DataAgingGetCopyByLibResp>(
            0xd000643, "<DataAgingGetCopyByLibReq>" + libraries + "</DataAgingGetCopyByLibReq>", user);
    }
    VUZez::DataAgingGetClientByArchGroupResp clientsOf(const std::string& policies, uint32_t user = kAdmin) {
        return ask<VUZez::DataAgingGetClientByArchGroupResp>(
            0xd000645,
            "<DataAgingGetClientByArchGroupReq>" + policies + "</DataAgingGetClientByArchGroupReq>", user);
    }

    // Library rows the procedure answers: (policy, copy) pairs per library id; a library of -1 fails.
    static ScopedBody libraryRows(std::map<int64_t, std::vector<std::pair<int, int>>> rows) {
        // Installs a body for the named procedure. Input 0 is the library id: 99 sets an error and
        // returns 1, an id found in rows yields one row per pair (policy id, "P" name, copy id,
        // "C" name), and any other id yields no rows.
        return ScopedBody("MMS2getArchGrpNCopyListByLibIdAndUserPermissions", [rows](archdb::BodyCall& call) {
            const int64_t library = call.inputs[0].asInt();
            if (library == 99) {
                call.error = "the library cannot be read";
                return 1;
            }
            if (auto it = rows.find(library); it != rows.end())
                for (const auto& [policy, copy] : it->second)
                    call.rows.push_back({DbValue::integer(policy),
                                         DbValue::text("P" + std::to_string(policy)), DbValue::integer(copy),
                                         DbValue::text("C" + std::to_string(copy))});
            return 0;
        });
    }

    // The policy ids of a library's groups, with their copy counts.
    static std::vector<std::pair<int64_t, size_t>> groupsOf(const VUZez::LibCopyAssociation& library) {
        // Each group gives its policy id and its number of copies, so rows (4,41),(4,42),(9,91)
        // give {4,2},{9,1}.
        std::vector<std::pair<int64_t, size_t>> groups;
        for (const auto& g : library.storagePolicies.get())
            groups.emplace_back(g.storagePolicy.get().id.get(), g.copies.get().size());
        return groups;
    }
};

}  // namespace

TEST_F(DataAging, ConsecutiveRowsOfAPolicyMakeOneGroup) {
    const ScopedBody body =
        libraryRows({{1, {{4, 41}, {4, 42}, {9, 91}}}, {2, {{4, 41}, {9, 91}, {4, 42}}}, {3, {}}});
    const auto response = copiesOf(R"(<libraries id="1"/><libraries id="2"/><libraries id="3"/>)");
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    EXPECT_FALSE(response.errorInfo.get().errorMessage.isSet());
    const auto& libraries = response.libraries.get();
    ASSERT_EQ(libraries.size(), 3u);
    using Groups = std::vector<std::pair<int64_t, size_t>>;
    EXPECT_EQ(groupsOf(libraries[0]), (Groups{{4, 2}, {9, 1}}));
    EXPECT_EQ(groupsOf(libraries[1]), (Groups{{4, 1}, {9, 1}, {4, 1}}));
    EXPECT_EQ(groupsOf(libraries[2]), Groups{}) << "a library no policy uses";
    EXPECT_EQ(libraries[2].library.get().id.get(), 3);
    EXPECT_FALSE(libraries[0].library.get().name.isSet()) << "libraries carry ids only";
    EXPECT_EQ(libraries[0].storagePolicies.get()[0].storagePolicy.get().name.get(), "P4");
    EXPECT_EQ(libraries[0].storagePolicies.get()[0].copies.get()[1].name.get(), "C42");
}

TEST_F(DataAging, OneFailingLibraryDropsTheWholeAnswer) {
    const ScopedBody body = libraryRows({{1, {{4, 41}}}});
    // Library 99 fails between two good ones, and the whole answer becomes outcome -1 with
    // catalogue text and no libraries at all.
    const auto response = copiesOf(R"(<libraries id="1"/><libraries id="99"/><libraries id="1"/>)");
    EXPECT_EQ(response.errorInfo.get().outcome.get(), -1) << "-1 as a signed value, not 4294967295";
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(0x230003ad));
    EXPECT_TRUE(response.libraries.get().empty());
    EXPECT_TRUE(log.contains("Error fetching archGrpNCopy list for lib [99]."));
}

TEST_F(DataAging, TheLibraryQueryAsksForTheRequestersOwnView) {
    grantPolicyRights(kOperator, 3);
    // No body is stubbed here, so the rows come from the seeded world as the operator sees it.
    const auto response = copiesOf(R"(<libraries id="1"/>)", kOperator);
    ASSERT_EQ(response.libraries.get().size(), 1u);
    using Groups = std::vector<std::pair<int64_t, size_t>>;
    EXPECT_EQ(groupsOf(response.libraries.get()[0]), (Groups{{3, 1}}))
        << "only policy 3's copy 3 writes there";
}

TEST_F(DataAging, ClientsOfEachPolicyOnceForEachRunOfTheirRows) {
    // Rows of clients 201, 201, 202, 201 for policy 1.
    const ScopedBody body("archGroupAssociatedClients", [](archdb::BodyCall& call) {
        if (call.inputs[0].asInt() == 7) {
            call.error = "the policy cannot be read";
            return 1;
        }
        if (call.inputs[0].asInt() != 1) return 0;
        // Client 201's rows are split by a row of 202, so the answer lists 201, 202, 201: only
        // neighbouring duplicates fold into one.
        for (int client : {201, 201, 202, 201}) {
            // Each row has 15 columns set to integer 0, with only the id and the name filled in.
            archdb::DbRow row(15, DbValue::integer(0));
            row[0] = DbValue::integer(client);
            row[1] = DbValue::text("client" + std::to_string(client));
            call.rows.push_back(row);
        }
        return 0;
    });
    auto response = clientsOf(R"(<storagePolicies id="1"/><storagePolicies id="2"/>)");
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    const auto& policies = response.storagePolicies.get();
    ASSERT_EQ(policies.size(), 2u);
    std::vector<int64_t> clients;
    for (const auto& c : policies[0].clients.get()) clients.push_back(c.id.get());
    EXPECT_EQ(clients, (std::vector<int64_t>{201, 202, 201}));
    // Policy 2 gets no rows from the body, yet it still appears with its id and an empty client
    // list.
    EXPECT_TRUE(policies[1].clients.get().empty());
    EXPECT_EQ(policies[1].storagePolicy.get().id.get(), 2);

    // Policy 7 fails, so the whole answer becomes -1 with an empty list, as in the library query.
    response = clientsOf(R"(<storagePolicies id="1"/><storagePolicies id="7"/>)");
    EXPECT_EQ(response.errorInfo.get().outcome.get(), -1);
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(0x4100001e, ""));
    EXPECT_TRUE(response.storagePolicies.get().empty());
}

TEST_F(DataAging, APolicyTheUserMayNotSeeComesWithoutItsClients) {
    grantPolicyRights(kOperator, 3);
    // Policy 2 is not the operator's, so it comes back without clients, while policy 3 keeps its
    // one client.
    const auto response = clientsOf(R"(<storagePolicies id="2"/><storagePolicies id="3"/>)", kOperator);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    ASSERT_EQ(response.storagePolicies.get().size(), 2u);
    EXPECT_TRUE(response.storagePolicies.get()[0].clients.get().empty());
    ASSERT_EQ(response.storagePolicies.get()[1].clients.get().size(), 1u);
    EXPECT_EQ(response.storagePolicies.get()[1].clients.get()[0].name.get(), "fileserver");
}

TEST_F(DataAging, EmptyListsBadRequestsAndClosedSessions) {
    // An empty request list is not an error.
    EXPECT_EQ(copiesOf("").errorInfo.get().outcome.get(), 0);
    EXPECT_TRUE(copiesOf("").libraries.get().empty());

    // The opening tag is never closed.
    const auto bad = ask<VUZez::DataAgingGetCopyByLibResp>(0xd000643, "<DataAgingGetCopyByLibReq>");
    EXPECT_EQ(bad.errorInfo.get().outcome.get(), -1);
    // The parser's reason is in the answer.
    EXPECT_EQ(bad.errorInfo.get().errorMessage.get(),
              catalogueText(0x23000452,
                            "malformed XML at line 1, column 27: input ended before all started tags "
                            "were ended; last tag started is 'DataAgingGetCopyByLibReq'"));

    auto info = request(kAdmin, "");
    // With a closed session this handler still writes a response, with outcome -1 and no policies.
    info->browserSessionId = kClosedSession;
    EvArchMgr mgr;
    std::string text =
        R"(<DataAgingGetClientByArchGroupReq><storagePolicies id="1"/></DataAgingGetClientByArchGroupReq>)";
    mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, 0xd000645, text);
    VUZez::DataAgingGetClientByArchGroupResp closed;
    ASSERT_EQ(closed.unserialize(text), 0);
    EXPECT_EQ(closed.errorInfo.get().outcome.get(), -1);
    EXPECT_TRUE(closed.storagePolicies.get().empty());
}
