// The data still to be copied, per storage policy copy or per client, as the XML text of the view the
// request names, for what the requesting user may see.
#include "Db/Proc/ArchGroupsGetDataToBeCopied.h"
#include "ProcCall.h"

// Runs once per input mode, with the instances given at the end of the file.
class DataToBeCopied : public InputModes {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        // The ampersand and quotes in this policy name check that the XML output escapes attribute
        // text.
        addPolicy(2, "R&D \"Lab\"", 0, 21);
        addCopy(22, 2, "Tape");
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 1);
        addSubclient(201, 2, "beta", 33, 2, 2, "default", 2);
        // Job 5's byte count is far above the 32-bit range, but it must not show in any total
        // because its Offsite row has data type 2.
        execSql(
            "INSERT INTO JMBkpStats (jobId, appId, totalUncompBytes) VALUES (1, 101, 1000), (2, 101, 500), "
            "(3, 201, 700), (4, 101, 300), (5, 101, 6000000000)");
        // Job 1 waits for Offsite with 200 of its bytes there already; job 2 is copied; job 4 is disabled
        // there; job 5 is not backup data; job 3 waits for Tape.
        execSql(
            "INSERT INTO JMJobDataStats (jobId, appId, archGrpId, archGrpCopyId, status, disabled, dataType, "
            "unCompSize) VALUES (1, 101, 1, 11, 100, 0, 1, 0), (1, 101, 1, 12, 101, 0, 1, 200), "
            "(2, 101, 1, 12, 100, 0, 1, 0), (4, 101, 1, 12, 101, 1, 1, 0), (5, 101, 1, 12, 101, 0, 2, 0), "
            "(3, 201, 2, 22, 102, 0, 1, 0)");
        // Only user 1 is made an administrator; users 2 and 3 see what their grants allow, and
        // user 4 has no rights at all.
        makeAdministrator(1);
        grantRight(2, 17, 1);  // user 2: policy Daily and client alpha
        grantRight(2, 3, 1);
        grantRight(3, 17, 2);  // user 3: policy 2 but no client
    }
    // Turns the answer into one string: the XML text, "(null)" when the row has no text, or an
    // error or row-count message when the call does not give exactly one row.
    static std::string view(const std::string& request, int userId) {
        auto answer = call<ArchGroupsGetDataToBeCopied>(request.c_str(), userId);
        if (answer.rc != 100) return "error " + answer.error;
        if (answer.rows.size() != 1) return "rows: " + std::to_string(answer.rows.size());
        return answer.rows[0].o_outputXML ? answer.rows[0].o_outputXML : "(null)";
    }
    // The note attribute carries a quote and SQL text; the archGroup row count checked after the
    // policy view shows the request text is never run as SQL.
    static std::string request(int viewType) {
        return "<DataToBeCopied_Req note=\"it's '; DROP TABLE archGroup; --\" viewType=\"" +
               std::to_string(viewType) + "\"/>";
    }
};

TEST_P(DataToBeCopied, PerStoragePolicyCopy) {
    // Daily's 800 comes from job 1's 1000 bytes minus the 200 already on Offsite. Job 2 is not
    // counted because it is copied, job 4 because it is disabled there, and job 5 because it is
    // not backup data.
    const std::string daily =
        "<storagePolicies storagePolicyId=\"1\" storagePolicyName=\"Daily\" copyId=\"12\" "
        "copyName=\"Offsite\" "
        "dataToBeCopiedBytes=\"800\" jobCount=\"1\"/>";
    const std::string lab =
        "<storagePolicies storagePolicyId=\"2\" storagePolicyName=\"R&amp;D &quot;Lab&quot;\" copyId=\"22\" "
        "copyName=\"Tape\" dataToBeCopiedBytes=\"700\" jobCount=\"1\"/>";
    const std::string open = "<StoragePolicyAggregationViewDetails>",
                      close = "</StoragePolicyAggregationViewDetails>";
    EXPECT_EQ(view(request(1), 1), open + daily + lab + close);
    EXPECT_EQ(view(request(1), 2), open + daily + close);
    EXPECT_EQ(view(request(1), 3), open + lab + close);
    // With nothing visible, the root element is written empty and self-closing.
    EXPECT_EQ(view(request(1), 4), "<StoragePolicyAggregationViewDetails/>");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 2);
}

TEST_P(DataToBeCopied, PerClient) {
    const std::string alpha =
        "<clients clientId=\"1\" clientName=\"alpha\" dataToBeCopiedBytes=\"800\" jobCount=\"1\"/>";
    const std::string beta =
        "<clients clientId=\"2\" clientName=\"beta\" dataToBeCopiedBytes=\"700\" jobCount=\"1\"/>";
    const std::string open = "<ClientAggregationViewDetails>", close = "</ClientAggregationViewDetails>";
    EXPECT_EQ(view(request(2), 1), open + alpha + beta + close);
    EXPECT_EQ(view(request(2), 2), open + alpha + close);
    // User 3 sees policy 2 in the policy view but no client here, because the client totals need a
    // right on the client.
    EXPECT_EQ(view(request(2), 3), "<ClientAggregationViewDetails/>");  // no right on the client
}

TEST_P(DataToBeCopied, AnotherViewHasNoTextAndAnUnreadableRequestFails) {
    // A view type other than 1 or 2, or none at all, still gives one row, but with null text
    // instead of an error.
    EXPECT_EQ(view(request(3), 1), "(null)");
    EXPECT_EQ(view("<DataToBeCopied_Req/>", 1), "(null)");
    // A request whose root element is wrong, or that is not XML at all, fails the call with an
    // error naming the procedure.
    EXPECT_EQ(view("<SomethingElse viewType=\"1\"/>", 1).rfind("error ArchGroupsGetDataToBeCopied", 0), 0u);
    EXPECT_EQ(view("not xml at all '", 1).rfind("error ArchGroupsGetDataToBeCopied", 0), 0u);
}

// Runs every DataToBeCopied test in both input modes.
INSTANTIATE_BOTH_INPUT_MODES(DataToBeCopied);
