// How procedures and cursors pass their inputs in the layer's two modes, and what the layer sends.
#include <gtest/gtest.h>

#include "Db/Proc/MMSummPageGetSPDetails.h"
#include "ProbeFamilies.h"
#include "TestDb.h"

using archdb::DbValue;

class ProcedureInputs : public DbTest {
  protected:
    void SetUp() override { registerProbeBodies(); }
};

TEST_F(ProcedureInputs, FormattedModeReservesTheValuesClauseAndSendsItExactly) {
    // Formatted mode: inputs are written into the statement text, and no registry is built.
    NewDBBaseMode formatted(false);
    const std::string quoted = "O'Brien";
    struct Case {
        const char* what;
        std::function<DBtable*()> build;
        size_t reserved;
        std::string sent;
        std::vector<DbValue> inputs;
    };
    MMSummPageGetSPDetails details(nullptr);
    ProbeTextInt textInt(nullptr);
    ProbeTextInt emptyText(nullptr);
    ProbeMixed mixed(nullptr);
    const Case cases[] = {
        {"three integers",
         [&] {
             // -2147483647 - 1 is the smallest int without an out-of-range literal; it is sent as
             // -2147483648.
             details.setValues(7, -2147483647 - 1, 123);
             return &details;
         },
         44,
         "exec MMSummPageGetSPDetails 7,-2147483648,123",
         {DbValue::integer(7), DbValue::integer(-2147483648LL), DbValue::integer(123)}},
        {"quoted text and integer",
         [&] {
             textInt.setValues(quoted.c_str(), 5);
             return &textInt;
         },
         quoted.size() + 19,
         "exec probeTextInt 'O'Brien',5",
         {DbValue::text(quoted), DbValue::integer(5)}},
        {"empty text",
         [&] {
             emptyText.setValues("", 0);
             return &emptyText;
         },
         19,
         "exec probeTextInt '',0",
         {DbValue::text(""), DbValue::integer(0)}},
        {"64-bit, national and unquoted texts",
         [&] {
             // "12,13" goes through a bare %s, so the statement shows it as two arguments while
             // the inputs keep one text value.
             mixed.setValues(1, 5000000000LL, "abc", "12,13");
             return &mixed;
         },
         50 + 3 + 5,
         "exec probeMixed 1,5000000000,N'abc',12,13",
         {DbValue::integer(1), DbValue::integer(5000000000LL), DbValue::text("abc"), DbValue::text("12,13")}},
    };
    for (const Case& c : cases) {
        DBtable* b = c.build();
        EXPECT_EQ(b->getReservedSize(), c.reserved) << c.what;
        EXPECT_FALSE(b->hasBoundInputs()) << c.what;
        EXPECT_EQ(b->getRegistry(), nullptr) << c.what;
        int flag = 0;
        int rc = getNextRow(b, &flag, -1, 0);
        // Both 0 and 100 are accepted because some bodies return no rows; any other code is a
        // failure.
        EXPECT_TRUE(rc == 0 || rc == 100) << c.what << ": " << b->getErrorStr(rc);
        EXPECT_EQ(b->statementText(), c.sent) << c.what;
        EXPECT_EQ(b->getInputs(), c.inputs) << c.what;
    }
    // The body saw the text as a value, quote and all.
    ASSERT_EQ(getOneRow(&textInt, false, -1, 0), 0);
    EXPECT_EQ(textInt.getDataPtr()->echoedNumber, 5);
    EXPECT_STREQ(textInt.getDataPtr()->echoedText, "O'Brien");
}

TEST_F(ProcedureInputs, BoundInputModeBindsOneValueObjectPerInput) {
    // Bound mode: the statement carries placeholders and one value object is bound per input.
    NewDBBaseMode bound(true);
    ProbeTextInt b(nullptr);
    ASSERT_NE(b.getRegistry(), nullptr);
    b.setValues("it's", 9);
    EXPECT_TRUE(b.hasBoundInputs());
    // Nothing is reserved or formatted, since the values are bound.
    EXPECT_EQ(b.getReservedSize(), 0u);
    EXPECT_EQ(b.getFormattedInputs(), "");
    EXPECT_EQ(b.getInputs(), (std::vector<DbValue>{DbValue::text("it's"), DbValue::integer(9)}));
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0) << b.getErrorStr(-1);
    EXPECT_EQ(b.statementText(), "exec probeTextInt ?, ?");
    EXPECT_EQ(b.getDataPtr()->echoedNumber, 9);
    EXPECT_STREQ(b.getDataPtr()->echoedText, "it's");

    // New inputs replace the old ones; value objects given directly are bound in order.
    MMSummPageGetSPDetails d(nullptr);
    d.setValues(1, 2, 3);
    // The value objects replace the 4, 5 and 6 given by setValues just before.
    d.setTWDBValues(new TWDB_int(4), new TWDB_int(5), new TWDB_int(6));
    EXPECT_EQ(d.getInputs(),
              (std::vector<DbValue>{DbValue::integer(4), DbValue::integer(5), DbValue::integer(6)}));
    ProbeMixed m(nullptr);
    m.setValues(1, 5000000000LL, "n", "f");
    EXPECT_EQ(m.getInputs(), (std::vector<DbValue>{DbValue::integer(1), DbValue::integer(5000000000LL),
                                                   DbValue::text("n"), DbValue::text("f")}));
}

TEST_F(ProcedureInputs, ProcedureWithoutInputsReservesNothing) {
    // In both modes a procedure with no inputs sends just its name.
    for (bool mode : {false, true}) {
        NewDBBaseMode m(mode);
        ProbeNoInputs b(nullptr);
        b.setValues();
        EXPECT_EQ(b.getReservedSize(), 0u);
        int flag = 0;
        // The body returns no rows, so the first fetch gives 100.
        EXPECT_EQ(getNextRow(&b, &flag, -1, 0), 100) << b.getErrorStr(-1);
        EXPECT_EQ(b.statementText(), "exec probeNoInputs");
    }
}

TEST_F(ProcedureInputs, CursorsSendTheirWholeBatchFormattedInEitherMode) {
    const std::string batch = ProbeCursor_family::batch;
    for (bool mode : {false, true}) {
        NewDBBaseMode m(mode);
        ProbeCursor c(nullptr);
        // A registry exists only in bound mode.
        EXPECT_EQ(c.getRegistry() != nullptr, mode);
        c.setValues(40, 2);
        // The batch is 54 characters, so the reservation is 2 * (54 + 24) = 156 in either mode.
        EXPECT_EQ(c.getReservedSize(), 2 * (batch.size() + 12 * 2));
        EXPECT_FALSE(c.hasBoundInputs());
        ASSERT_EQ(getOneRow(&c, false, -1, 0), 0) << c.getErrorStr(-1);
        // Even in bound mode the cursor sends its batch with the inputs written in.
        EXPECT_EQ(c.statementText(), "SET NOCOUNT ON\nSELECT 40 + 2 AS total\nSET NOCOUNT OFF");
        EXPECT_EQ(c.getDataPtr()->total, 42);
    }
}

TEST_F(ProcedureInputs, UnregisteredProcedureIsAnErrorNotAnEmptyResult) {
    ProbeUnregistered b(nullptr);
    b.setValues(1);
    int flag = 0;
    int rc = getNextRow(&b, &flag, -1, 0);
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 100);
    // On a failure the flag stays 0.
    EXPECT_EQ(flag, 0);
    EXPECT_NE(std::string(b.getErrorStr(rc)).find("probeNotInTheDatabase"), std::string::npos);
    // getOneRow also reports a failure, not an empty result.
    EXPECT_NE(getOneRow(&b, false, -1, 0), 100);
}
