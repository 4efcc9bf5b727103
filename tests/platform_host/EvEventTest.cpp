/*
 * Tests EvEvent, which gathers typed arguments, formats catalogued messages by id and locale, logs
 * info and major events, and also works as a debug logger. The fixture hands IsolatedHostFiles
 * catalogue lines of id, locale and text, with a locale 0 and a locale 4 text for one id.
 * Arguments added with addArgument stay pending until evPrintf or an event call uses them up.
 * Because of that, each case builds a fresh logger.
 */
#include <gtest/gtest.h>

#include "IsolatedHostFiles.h"
#include "host/log/EvEvent.h"
#include "host/log/EvLogCapture.h"
#include "host/log/LittleEndian.h"

namespace {

class EvEventTest : public ::testing::Test {
  protected:
    // Every argument here is a C string tagged EV_ARG_STRING, which fills the catalogue's %s
    // placeholders.
    void addText(EvEvent& logger, const char* text) { logger.addArgument(text, EV_ARG_STRING); }

    IsolatedHostFiles files{
        "0x230007e1\t0\tPending jobs for [%s] on [%s].\n"
        "0x230007e1\t4\tJobs in [%s] auf [%s].\n"
        "0x500000ca\t0\tPolicy [%s] behind.\n"};
    char buffer[1024];
};

TEST_F(EvEventTest, TheLocaleComesFromALocaleIdOrARequestHandle) {
    struct LocaleCase {
        long long given;
        long locale;
    };
    const LocaleCase cases[] = {
        {0, 0}, {3, 3}, {0xffff, 0xffff}, {-1, 0}, {(4LL << 48) | 77, 4}, {0x409LL << 48, 0x409}};
    for (const LocaleCase& c : cases) {
        EvEvent logger;
        logger.setLocaleId(c.given);
        EXPECT_EQ(logger.getLocaleId(), c.locale) << c.given;
    }
}

TEST_F(EvEventTest, EvPrintfUsesTheArgumentsAddedSinceThePreviousUse) {
    EvEvent logger;
    addText(logger, "sub1");
    addText(logger, "SP1");
    EXPECT_STREQ(logger.evPrintf(0x230007e1, buffer, sizeof buffer, 0), "Pending jobs for [sub1] on [SP1].");
    EXPECT_EQ(logger.pendingArguments().GetCount(), 0u);
    // The first evPrintf used up both arguments, so this call in locale 4 has none and its
    // placeholders print empty.
    EXPECT_STREQ(logger.evPrintf(0x230007e1, buffer, sizeof buffer, 4LL << 48), "Jobs in [] auf [].");
}

TEST_F(EvEventTest, NumbersAreHandedOverLittleEndianAndReadBackInHostOrder) {
    EvEvent logger;
    // Numbers are handed over already in little-endian order, and pendingArguments must read them
    // back as host values.
    const int value = littleEndianInt(-42);
    logger.addArgument(&value, EV_ARG_INT);
    const unsigned long long wide = ulittleEndianLongLong(0x1122334455667788ULL);
    logger.addArgument(&wide, EV_ARG_ULONGLONG);
    const ArgumentInfo args = logger.pendingArguments();
    EXPECT_EQ(args.GetSigned(0), -42);
    EXPECT_EQ(args.GetUnsigned(1), 0x1122334455667788ULL);
}

TEST_F(EvEventTest, EventsAreLoggedWithTheirIdAndTextAndConsumeTheArguments) {
    struct EventCase {
        bool major;
        unsigned long id;
        EvLogSeverity severity;
        const char* level;
        const char* text;
    };
    const EventCase cases[] = {
        {false, 0x230007e1, EvLogSeverity::InfoEvent, "\tINFO\t0x230007e1\t",
         "Pending jobs for [sub1] on [SP1]."},
        {true, 0x500000ca, EvLogSeverity::MajorEvent, "\tMAJOR\t0x500000ca\t", "Policy [sub1] behind."},
    };
    for (const EventCase& c : cases) {
        EvLogCapture capture;
        EvEvent logger;
        addText(logger, "sub1");
        addText(logger, "SP1");
        // Both event calls return 0 here, and like evPrintf they use up the pending arguments.
        EXPECT_EQ(c.major ? logger.MajorEvent(c.id, 0, 0) : logger.InfoEvent(c.id, 0, 0), 0);
        const std::vector<EvLogRecord> records = capture.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].severity, c.severity);
        EXPECT_EQ(records[0].eventId, c.id);
        EXPECT_EQ(records[0].text, c.text);
        // The written line holds the severity word and the id as zero-padded hex between tabs.
        EXPECT_NE(records[0].line.find(c.level), std::string::npos) << records[0].line;
        EXPECT_EQ(logger.pendingArguments().GetCount(), 0u);
    }
}

TEST_F(EvEventTest, IsADebugLoggerToo) {
    EvLogCapture capture;
    EvEvent logger;
    logger.Error("CursorWrapper::closeCursor", "Close Cursor on [%s] %s failed. Error [%s]", "T", "cursor",
                 "e");
    EXPECT_TRUE(capture.contains("Close Cursor on [T] cursor failed. Error [e]"));
}

}  // namespace
