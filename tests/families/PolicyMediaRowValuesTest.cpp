// Values that need more than a number: date-times of tasks and the heap texts of media rows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/archTask.h"
#include "TestDb.h"

namespace {

using TaskDates = DbTest;

// The stored text carries nine fraction digits, so fraction counts nanoseconds: 1 becomes
// ".000000001" and 123456789 becomes ".123456789".
struct DateCase {
    tagTIMESTAMP_STRUCT value;
    const char* stored;  // the text the layer keeps in the table
};

// The cases cover fractions of 0, 1 and 999999999 and a leap day. Each is written, checked as raw
// text in the table, then read back field by field.
TEST_F(TaskDates, SurviveInsertAndReadWithTheirFraction) {
    const DateCase cases[] = {
        {{2024, 2, 29, 23, 59, 58, 123456789}, "2024-02-29 23:59:58.123456789"},
        {{1999, 12, 31, 0, 0, 1, 1}, "1999-12-31 00:00:01.000000001"},
        {{2038, 1, 19, 3, 14, 8, 999999999}, "2038-01-19 03:14:08.999999999"},
        {{1970, 1, 1, 0, 0, 0, 0}, "1970-01-01 00:00:00.000000000"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        ArchTask writer(nullptr);
        writer.getDataPtr()->type = 1;
        writer.getDataPtr()->lastEvent = c.value;
        // nextEvent stays cleared: a cleared value must come back cleared too.
        ASSERT_EQ(writer.rowInsert(true), 0) << writer.getErrorStr(-1);
        // The id is read from the row after the insert, so rowInsert(true) must write the
        // generated serial id back into the binding's row.
        int id = writer.getDataPtr()->id;
        // queryText reads the column outside the binding, so a format slip on write cannot be
        // hidden by a matching slip on read.
        EXPECT_EQ(queryText("SELECT lastEvent FROM archTask WHERE id = " + std::to_string(id)), c.stored);

        ArchTask reader(nullptr);
        // A non-zero marker is placed here; if the fetch skipped nextEvent, the marker would
        // survive and fail the zero checks below.
        reader.getDataPtr()->nextEvent =
            tagTIMESTAMP_STRUCT{2000, 1, 1, 1, 1, 1, 1};  // overwritten by the fetch
        reader.setIsolationType(4);
        // setWhere takes printf-style arguments, so the id is formatted with %d.
        reader.setWhere("id = %d ", id);
        ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
        const DB_DATETIME& last = reader.getDataPtr()->lastEvent;
        EXPECT_EQ(last.year, c.value.year);
        EXPECT_EQ(last.month, c.value.month);
        EXPECT_EQ(last.day, c.value.day);
        EXPECT_EQ(last.hour, c.value.hour);
        EXPECT_EQ(last.minute, c.value.minute);
        EXPECT_EQ(last.second, c.value.second);
        EXPECT_EQ(last.fraction, c.value.fraction);
        const DB_DATETIME& next = reader.getDataPtr()->nextEvent;
        EXPECT_EQ(next.year, 0);
        EXPECT_EQ(next.month, 0);
        EXPECT_EQ(next.second, 0);
        EXPECT_EQ(next.fraction, 0u);
    }
}

// Heap texts: rows own them, fetches replace them, copies duplicate them.
struct HeapTextCase {
    std::string name;
    std::function<void()> run;
};

// Copies s with its terminator into new[] storage. The pointer is handed to a row, and the test
// never deletes it.
char* heapText(const std::string& s) {
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// texts holds pointers to the row's char* members. The first one gets the 70000-character text and
// the rest get "text 1", "text 2" and so on.
template <class X>
void heapTextsRoundTrip(std::vector<char * X::Row::*> texts) {
    const std::string big(70000, 'q');  // longer than any fixed buffer of the layer
    {
        typename X::Row withTexts;
        for (size_t i = 0; i < texts.size(); ++i)
            withTexts.*texts[i] = heapText(i == 0 ? big : "text " + std::to_string(i));
        X writer(nullptr);
        *writer.getDataPtr() = withTexts;
        ASSERT_EQ(writer.rowInsert(true), 0);
    }
    {
        // Inserts a row with null texts, then one with "" texts, giving three rows in all.
        X writer(nullptr);  // every text null
        ASSERT_EQ(writer.rowInsert(true), 0);
        typename X::Row emptyTexts;
        for (auto t : texts) emptyTexts.*t = heapText("");
        *writer.getDataPtr() = emptyTexts;
        ASSERT_EQ(writer.rowInsert(true), 0);
    }

    X reader(nullptr);
    reader.setIsolationType(4);
    int flag = 0;
    // The first fetch is expected to return the row with texts, so the table must start empty and
    // the rows must come back in insertion order.
    ASSERT_EQ(getNextRow(&reader, &flag, -1, 0), 0);
    typename X::Row& row = *reader.getDataPtr();
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_NE(row.*texts[i], nullptr);
        EXPECT_EQ(std::string(row.*texts[i]), i == 0 ? big : "text " + std::to_string(i));
    }

    // A copy, an assignment and a self-assignment must each give equal text in separately owned
    // buffers; a shallow copy would fail EXPECT_NE.
    typename X::Row copy(row);
    typename X::Row assigned;
    assigned = row;
    typename X::Row& same = assigned;  // self-assignment, through a second name
    assigned = same;
    for (auto t : texts) {
        EXPECT_NE(copy.*t, row.*t);
        EXPECT_STREQ(copy.*t, row.*t);
        EXPECT_NE(assigned.*t, row.*t);
        EXPECT_STREQ(assigned.*t, row.*t);
    }

    // The next rows have no texts: the fetch frees what the row held and leaves null, also for "".
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(getNextRow(&reader, &flag, -1, 0), 0);
        for (auto t : texts) EXPECT_EQ(row.*t, nullptr);
    }
    // Only three rows were inserted, so the fourth fetch must return 100 rather than 0.
    EXPECT_EQ(getNextRow(&reader, &flag, -1, 0), 100);

    // Assigning a row without texts frees the copy's texts.
    copy = row;
    for (auto t : texts) EXPECT_EQ(copy.*t, nullptr);
}

class HeapTexts : public DbTest, public ::testing::WithParamInterface<HeapTextCase> {};

// Runs the case's lambda, which calls heapTextsRoundTrip for one table.
TEST_P(HeapTexts, AreOwnedReplacedAndCopiedByTheirRow) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(
    PolicyMedia, HeapTexts,
    ::testing::Values(
        HeapTextCase{"MMLibrary",
                     [] {
                         // Descript is first in the list, so it gets the 70000-character text.
                         heapTextsRoundTrip<MMLibrary>({&MMLibrary_t::Descript, &MMLibrary_t::LibSvrConfig});
                     }},
        HeapTextCase{"MMDrivePool", [] { heapTextsRoundTrip<MMDrivePool>({&MMDrivePool_t::Descript}); }},
        HeapTextCase{"MMSDSStoragePool",
                     [] {
                         // NetworkInformation is first in the list, so it gets the 70000-character
                         // text and Metadata gets "text 1".
                         heapTextsRoundTrip<MMSDSStoragePool>(
                             {&MMSDSStoragePool_t::NetworkInformation, &MMSDSStoragePool_t::Metadata});
                     }}),
    [](const ::testing::TestParamInfo<HeapTextCase>& info) { return info.param.name; });

}  // namespace
