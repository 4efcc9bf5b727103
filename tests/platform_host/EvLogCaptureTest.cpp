/*
 * Tests EvLogCapture, which keeps a record of each log line written while it exists. Nested
 * captures each see only the lines written during their own lifetime. A record splits a line into
 * severity, level, event id, tag and text, and count tallies the records whose text holds a
 * fragment.
 */
#include <gtest/gtest.h>

#include <optional>

#include "IsolatedHostFiles.h"
#include "host/log/EvDebug.h"
#include "host/log/EvLogCapture.h"

namespace {

class EvLogCaptureTest : public ::testing::Test {
  protected:
    IsolatedHostFiles files;
};

TEST_F(EvLogCaptureTest, RecordsOnlyWhileAliveAndNestedCapturesSeeTheirOwnLifetime) {
    EvDebug log;
    log.Debug("T::t", "before");
    EvLogCapture outer;
    log.Debug("T::t", "outer only");
    {
        EvLogCapture inner;
        log.Error("T::t", "both");
        EXPECT_EQ(inner.records().size(), 1u);
        EXPECT_FALSE(inner.contains("outer only"));
    }
    log.Debug("T::t", "after inner");
    EXPECT_FALSE(outer.contains("before"));
    // "outer only", "both" and "after inner" make three records; "before" came before the capture
    // existed.
    EXPECT_EQ(outer.records().size(), 3u);
    outer.clear();
    EXPECT_TRUE(outer.records().empty());
}

TEST_F(EvLogCaptureTest, RecordsCarryTheFieldsOfTheLine) {
    EvLogCapture capture;
    // The trailing newline of the format does not reach the record's text.
    EvDebug().DebugLvl(6, "EvArchMgr::isCloudLaptop", "AppMgr Cloud caching is %s.\n", "disabled");
    const std::vector<EvLogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, EvLogSeverity::Level);
    EXPECT_EQ(records[0].level, 6);
    // A debug line carries no event id, so it records 0.
    EXPECT_EQ(records[0].eventId, 0u);
    EXPECT_EQ(records[0].tag, "EvArchMgr::isCloudLaptop");
    EXPECT_EQ(records[0].text, "AppMgr Cloud caching is disabled.");
    EXPECT_NE(records[0].line.find("\tLVL6\tEvArchMgr::isCloudLaptop\tAppMgr Cloud caching is disabled."),
              std::string::npos);
}

TEST_F(EvLogCaptureTest, CountsRecordsHoldingAFragment) {
    EvLogCapture capture;
    EvDebug log;
    log.Debug("T::t", "Input XML: [%s]", "<a/>");
    log.Debug("T::t", "Input XML: [%s]", "<b/>");
    log.Debug("T::t", "Output XML: [%s]", "<c/>");
    EXPECT_EQ(capture.count("Input XML"), 2u);
    EXPECT_EQ(capture.count("<c/>"), 1u);
    EXPECT_EQ(capture.count("absent"), 0u);
}

}  // namespace
