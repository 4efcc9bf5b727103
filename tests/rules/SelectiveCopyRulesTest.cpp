// Selective copy rules: the request's frequency codes and time of day against the stored choice
// (selection type, period count, day number), both ways.
#include <gtest/gtest.h>

#include <string>

#include "RulesFixture.h"
#include "messages/App/SelectiveCopyRules.h"
#include "messages/App/SparseCopyHeader.h"
#include "rules/SelectiveCopyRules.h"

namespace {

// The three stored values of a selective choice; the defaulted == lets EXPECT_EQ compare all three
// at once.
struct Choice {
    int type;
    int numPeriod;
    int dayNumber;
    bool operator==(const Choice&) const = default;
};

class SelectiveCopy : public RulesTest {
  protected:
    // Writes the archSelectiveCopy row the handler reads for an existing copy and for export; each
    // copyId may have one row per test.
    static void storeChoice(int copyId, Choice c) {
        execSql("INSERT INTO archSelectiveCopy (copyId, type, numPeriod, dayNumber) VALUES (" +
                std::to_string(copyId) + ", " + std::to_string(c.type) + ", " + std::to_string(c.numPeriod) +
                ", " + std::to_string(c.dayNumber) + ")");
    }
    // The header the request's rules give for the copy (0: a new copy); `accepted` is the result.
    Choice headerFor(int copyId, const char* rulesText, bool& accepted,
                     App::SparseCopyHeader* out = nullptr) {
        // The entity carries the copy id and policy 4, which the existing-copy test later expects
        // to find in the header's copy.
        TwEntities::StoragePolicyCopyEntity entity;
        entity.copyId.set(copyId);
        entity.storagePolicyId.set(4);
        TwEntities::StoragePolicyCopyEntity* e = &entity;
        App::SelectiveCopyRules rules;
        // With null text the rules stay default-built, and the last argument to
        // getSelectiveCopyRules tells the handler that no rules came with the request.
        if (rulesText) rules = fromText<App::SelectiveCopyRules>(rulesText);
        App::SelectiveCopyRules* r = &rules;
        App::SparseCopyHeader header;
        App::SparseCopyHeader* h = &header;
        accepted = handler.getSelectiveCopyRules(e, r, h, rulesText != nullptr);
        // The whole header is copied out before the three fields are read, so callers can also
        // inspect header.copy.
        if (out) *out = header;
        return {static_cast<int>(header.selectionType.get()), static_cast<int>(header.numPeriod.get()),
                static_cast<int>(header.dayNumber.get())};
    }
    // Fills an empty rules message from copy copyId's stored row and returns its text, so tests
    // compare exact element and attribute order.
    std::string exported(int copyId) {
        App::SelectiveCopyRules rules;
        App::SelectiveCopyRules* r = &rules;
        handler.setSelectiveCopyRules(r, copyId);
        return toText(rules);
    }
};

// minutesOfDay counts hour 12 as 0 and adds 720 after noon. So 12:30 with afterNoon 0 gives 30,
// 12:30 after noon gives 720 + 30 = 750, and 3:05 after noon gives 720 + 180 + 5 = 905.
TEST(SelectiveTimeOfDay, TwelveHourClockAndMinutesAfterMidnight) {
    const struct {
        int hour, minute, afterNoon, minutes;
    } cases[] = {
        {12, 30, 1, 750},  {12, 30, 0, 30}, {3, 5, 1, 905},  {0, 0, 0, 0},
        {11, 59, 1, 1439}, {1, 0, 1, 780},  {12, 0, 1, 720},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::minutesOfDay(c.hour, c.minute, c.afterNoon), c.minutes) << c.hour << ":" << c.minute;
        const rules::TwelveHourClock clock = rules::clockOfMinutes(c.minutes);
        // clockOfMinutes gives hour 0, not 12, for the first hour of the morning, so 30 minutes
        // comes back as 0:30.
        EXPECT_EQ(clock.hour, c.hour == 12 && c.afterNoon == 0 ? 0 : c.hour) << c.minutes;
        EXPECT_EQ(clock.minute, c.minute) << c.minutes;
        EXPECT_EQ(clock.afterNoon, c.afterNoon) << c.minutes;
    }
    // Hours past 12 are not a time on this clock.
    EXPECT_EQ(rules::minutesOfDay(14, 10, 0), 0);
    // An hour above 12 yields 0 whichever half of the day is given, the same result as midnight.
    EXPECT_EQ(rules::minutesOfDay(13, 0, 1), 0);
    // Every minute of the day comes back from its clock time.
    for (int minutes = 0; minutes < 1440; ++minutes) {
        // ASSERT stops at the first minute that fails to round-trip instead of reporting up to
        // 1440 failures.
        const rules::TwelveHourClock clock = rules::clockOfMinutes(minutes);
        ASSERT_EQ(rules::minutesOfDay(clock.hour, clock.minute, clock.afterNoon), minutes);
    }
}

// A new copy (id 0) takes everything from its codes. Frequency 2 gives type 1, and 4 gives type 2
// with the weekday as day number. Frequencies 8, 16, 32 and 64 give type 4 with counts 1, 3, 6 and
// 12 and the day of month. Frequency 262144 gives type 10 and 524288 type 3, with minutes of day
// as day number; an hour of 14 gives 0. 16777216 takes its count from the everyN attributes,
// allFulls turns the result into type 8 with zeros, and frequency 1 is rejected.
TEST_F(SelectiveCopy, FrequencyCodesOfANewCopy) {
    const struct {
        const char* rules;
        Choice expected;
        bool accepted;
    } cases[] = {
        {"<SelectiveCopyRules frequency=\"2\" weekday=\"3\"/>", {1, 1, 0}, true},
        {"<SelectiveCopyRules frequency=\"4\" weekday=\"3\"/>", {2, 1, 3}, true},
        {"<SelectiveCopyRules frequency=\"4\"/>", {2, 1, 0}, true},
        {"<SelectiveCopyRules frequency=\"8\" dayOfMonth=\"15\"/>", {4, 1, 15}, true},
        {"<SelectiveCopyRules frequency=\"16\" dayOfMonth=\"15\"/>", {4, 3, 15}, true},
        {"<SelectiveCopyRules frequency=\"32\" dayOfMonth=\"1\"/>", {4, 6, 1}, true},
        {"<SelectiveCopyRules frequency=\"64\" dayOfMonth=\"28\"/>", {4, 12, 28}, true},
        {"<SelectiveCopyRules frequency=\"262144\"><timeOfDay afterNoon=\"1\"><clockTime hours=\"12\" "
         "minutes=\"30\"/></timeOfDay></SelectiveCopyRules>",
         {10, 1, 750},
         true},
        {"<SelectiveCopyRules frequency=\"524288\"><timeOfDay afterNoon=\"1\"><clockTime hours=\"3\" "
         "minutes=\"5\"/></timeOfDay></SelectiveCopyRules>",
         {3, 1, 905},
         true},
        {"<SelectiveCopyRules frequency=\"524288\"><timeOfDay><clockTime hours=\"14\"/></timeOfDay>"
         "</SelectiveCopyRules>",
         {3, 1, 0},
         true},
        {"<SelectiveCopyRules frequency=\"16777216\" everyNDays=\"0\" everyNTimeOfDay2=\"2\"><timeOfDay "
         "afterNoon=\"0\"><clockTime hours=\"12\" minutes=\"30\"/></timeOfDay></SelectiveCopyRules>",
         {10, 2, 30},
         true},
        {"<SelectiveCopyRules frequency=\"16777216\" everyNDays=\"4\" everyNWeeks=\"2\"/>", {1, 4, 0}, true},
        {"<SelectiveCopyRules frequency=\"16777216\" weekday=\"2\" everyNWeeks=\"3\"/>", {2, 3, 2}, true},
        {"<SelectiveCopyRules frequency=\"16777216\" dayOfMonth=\"9\" everyNMonths=\"4\"/>", {4, 4, 9}, true},
        {"<SelectiveCopyRules frequency=\"16777216\" everyNTimeOfDay=\"-1\"/>", {0, 0, 0}, true},
        {"<SelectiveCopyRules frequency=\"64\" allFulls=\"1\"/>", {8, 0, 0}, true},
        {"<SelectiveCopyRules frequency=\"1\" dayOfMonth=\"3\"/>", {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        // A fresh flag per case, so a case the handler leaves unset cannot pass on the previous
        // case's result.
        EXPECT_EQ(headerFor(0, c.rules, accepted), c.expected) << c.rules;
        EXPECT_EQ(accepted, c.accepted) << c.rules;
    }
}

// Copy 7 stores {4, 3, 12}. Rules that are given replace the type, and the count where they set
// one, but the day number 12 stays from the row. So frequency 4 without a weekday gives {2, 1,
// 12}, and allFulls over frequency 2 keeps count 3. Frequency 16777216 with no everyN attribute,
// or no rules at all, leaves the stored choice, and frequency 0 is rejected while the header still
// shows it.
TEST_F(SelectiveCopy, StoredChoiceOfAnExistingCopyFillsWhatTheRulesLeave) {
    storeChoice(7, {4, 3, 12});
    const struct {
        const char* rules;
        Choice expected;
        bool accepted;
    } cases[] = {
        {nullptr, {4, 3, 12}, true},
        {"<SelectiveCopyRules frequency=\"4\"/>", {2, 1, 12}, true},
        {"<SelectiveCopyRules frequency=\"262144\"/>", {10, 1, 12}, true},
        {"<SelectiveCopyRules frequency=\"2\" allFulls=\"1\"/>", {8, 3, 12}, true},
        {"<SelectiveCopyRules frequency=\"16777216\"/>", {4, 3, 12}, true},
        {"<SelectiveCopyRules frequency=\"0\"/>", {4, 3, 12}, false},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        App::SparseCopyHeader header;
        EXPECT_EQ(headerFor(7, c.rules, accepted, &header), c.expected) << (c.rules ? c.rules : "no rules");
        EXPECT_EQ(accepted, c.accepted);
        // An existing copy's header names the entity's copy and policy ids.
        EXPECT_EQ(header.copy.get().copyId.get(), 7);
        EXPECT_EQ(header.copy.get().storagePolicyId.get(), 4);
    }
    // A new copy names no copy in its header.
    App::SparseCopyHeader header;
    bool accepted = false;
    headerFor(0, "<SelectiveCopyRules frequency=\"2\"/>", accepted, &header);
    // The header of a new copy leaves its copy member unset.
    EXPECT_FALSE(header.copy.isSet());
}

// Export picks a frequency code per stored type and count. Type 1 with count 1 gives frequency 2,
// but count 5 gives 16777216 with everyNDays. Type 10 with count 3 and 30 minutes gives
// everyNTimeOfDay2 with clock 0:30 before noon. Type 8 writes only allFulls, and the unknown type
// 99 writes an empty element.
TEST_F(SelectiveCopy, StoredChoiceWrittenAsRules) {
    const struct {
        Choice stored;
        const char* rules;
    } cases[] = {
        {{8, 5, 3}, "<SelectiveCopyRules allFulls=\"1\"/>"},
        {{1, 1, 0}, "<SelectiveCopyRules frequency=\"2\"/>"},
        {{1, 5, 0}, "<SelectiveCopyRules frequency=\"16777216\" everyNDays=\"5\"/>"},
        {{10, 1, 750},
         "<SelectiveCopyRules frequency=\"262144\"><timeOfDay afterNoon=\"1\"><clockTime hours=\"12\" "
         "minutes=\"30\"/></timeOfDay></SelectiveCopyRules>"},
        {{10, 3, 30},
         "<SelectiveCopyRules frequency=\"16777216\" everyNTimeOfDay2=\"3\"><timeOfDay "
         "afterNoon=\"0\"><clockTime "
         "hours=\"0\" minutes=\"30\"/></timeOfDay></SelectiveCopyRules>"},
        {{3, 1, 905},
         "<SelectiveCopyRules frequency=\"524288\"><timeOfDay afterNoon=\"1\"><clockTime hours=\"3\" "
         "minutes=\"5\"/></timeOfDay></SelectiveCopyRules>"},
        {{3, 2, 0},
         "<SelectiveCopyRules frequency=\"16777216\" everyNTimeOfDay=\"2\"><timeOfDay "
         "afterNoon=\"0\"><clockTime "
         "hours=\"0\" minutes=\"0\"/></timeOfDay></SelectiveCopyRules>"},
        {{2, 1, 5}, "<SelectiveCopyRules frequency=\"4\" weekday=\"5\"/>"},
        {{2, 2, 1}, "<SelectiveCopyRules frequency=\"16777216\" weekday=\"1\" everyNWeeks=\"2\"/>"},
        {{4, 1, 15}, "<SelectiveCopyRules frequency=\"8\" dayOfMonth=\"15\"/>"},
        {{4, 3, 15}, "<SelectiveCopyRules frequency=\"16\" dayOfMonth=\"15\"/>"},
        {{4, 6, 2}, "<SelectiveCopyRules frequency=\"32\" dayOfMonth=\"2\"/>"},
        {{4, 12, 28}, "<SelectiveCopyRules frequency=\"64\" dayOfMonth=\"28\"/>"},
        {{4, 2, 1}, "<SelectiveCopyRules frequency=\"16777216\" dayOfMonth=\"1\" everyNMonths=\"2\"/>"},
        {{99, 1, 1}, "<SelectiveCopyRules/>"},
    };
    // Ids start at 11 so every case gets its own stored row.
    int copyId = 10;
    for (const auto& c : cases) {
        storeChoice(++copyId, c.stored);
        const std::string rules = exported(copyId);
        EXPECT_EQ(rules, c.rules) << "type " << c.stored.type << " count " << c.stored.numPeriod;
        // Read back as the request of a new copy, the rules give the stored choice again.
        if (c.stored.type == 99 || c.stored.type == 8) continue;
        bool accepted = false;
        EXPECT_EQ(headerFor(0, rules.c_str(), accepted), c.stored) << rules;
    }
    // A copy without a stored choice exports nothing and reports nothing.
    EXPECT_EQ(exported(99), "<SelectiveCopyRules/>");
    // A copy with no selective row exports an empty element and sets no error code.
    EXPECT_EQ(handler.m_errorCode, 0);
}

}  // namespace
