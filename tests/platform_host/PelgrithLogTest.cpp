/*
 * Tests the log file writer behind EvDebug, MMDebug and log_error. Each call appends one
 * tab-separated line of time, pid, thread id, level, tag and text to Pelgrith.log in the folder
 * ARCHMGR_LOG_DIR names. The fixture points that variable at a fresh temporary folder and unsets
 * ARCHMGR_LOG_LEVEL, so each test starts with no file and the default level. Tests read the file
 * back with readLines and splitFields. They cover levels, file mode, escaping of control
 * characters, threads, recreation of a removed file, named files, unwritable folders and the cut
 * of long texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "host/log/BaseLib.h"
#include "host/log/EvDebug.h"
#include "host/log/EvLogCapture.h"
#include "host/log/MMDebug.h"
#include "host/log/PelgrithLog.h"

namespace {

// A file that does not exist yet opens as a failed stream, so it reads as no lines.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> splitFields(const std::string& line) {
    // time, pid, thread, level, tag, text: the text is the rest of the line.
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Only the first five tabs split the line. A line with fewer tabs returns just the fields
    // before its last tab: "a\tb" gives only "a", so the callers' six-field checks fail.
    for (int i = 0; i < 5; ++i) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) return fields;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

class PelgrithLogTest : public ::testing::Test {
  protected:
    std::filesystem::path logFile() const { return folder.path() / "logs" / "Pelgrith.log"; }
    std::vector<std::string> lines() const { return readLines(logFile()); }

    TempFolder folder;
    // Members start in declaration order, so folder exists before its path is placed in the
    // environment.
    ScopedEnv logDir{"ARCHMGR_LOG_DIR", (folder.path() / "logs").string()};
    ScopedEnv logLevel{"ARCHMGR_LOG_LEVEL", std::nullopt};
};

struct LineCase {
    const char* name;
    std::function<void()> log;
    const char* level;
    const char* tag;
    const char* text;
};

TEST_F(PelgrithLogTest, EveryCallShapeWritesOneLineWithTimePidThreadLevelTagAndText) {
    const std::vector<LineCase> cases = {
        {"Error", [] { EvDebug().Error("EvArchMgrXML::startTransaction", "Failed [%d]: %s", 5, "busy"); },
         "ERROR", "EvArchMgrXML::startTransaction", "Failed [5]: busy"},
        {"Debug", [] { EvDebug().Debug("GetControlHostIdByArchGroupId", " No ControlHost for [%d]", 9); },
         "DEBUG", "GetControlHostIdByArchGroupId", " No ControlHost for [9]"},
        {"Level7",
         [] { EvDebug().DebugLvl(7, "EvArchMgrXML::finishTransaction", "Rolling back transaction"); }, "LVL7",
         "EvArchMgrXML::finishTransaction", "Rolling back transaction"},
        {"LevelMinus1", [] { EvDebug().DebugLvl(-1, "deleteVolume", "Failed to create volume."); }, "LVL-1",
         "deleteVolume", "Failed to create volume."},
        {"NullTag", [] { EvDebug().Debug(nullptr, "untagged %lu", 18446744073709551615UL); }, "DEBUG", "",
         "untagged 18446744073709551615"},
        {"MediaDebug", [] { MMDebug().DebugLvl(2, "MMMiscDB::getCopyInfo", "copy [%d]", 4); }, "LVL2",
         "MMMiscDB::getCopyInfo", "copy [4]"},
        {"LogError",
         [] {
             // For log_error the tag written is the file and line joined by a colon.
             log_error("include/Db/Tbl/archGroup", 57, "ArchGroup Constructor [0x%08x], caught an exception",
                       0xbeefu);
         },
         "ERROR", "include/Db/Tbl/archGroup:57", "ArchGroup Constructor [0x0000beef], caught an exception"},
    };
    // Matches a local date and time given to the millisecond.
    const std::regex time(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})");
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is counted before and after, so each call must add exactly one line.
        const std::size_t before = lines().size();
        c.log();
        const std::vector<std::string> after = lines();
        ASSERT_EQ(after.size(), before + 1);
        const std::vector<std::string> fields = splitFields(after.back());
        ASSERT_EQ(fields.size(), 6u) << after.back();
        EXPECT_TRUE(std::regex_match(fields[0], time)) << fields[0];
        EXPECT_EQ(fields[1], std::to_string(getpid()));
        // Each lambda runs on this test's thread, so its thread id must match.
        EXPECT_EQ(fields[2], std::to_string(gettid()));
        EXPECT_EQ(fields[3], c.level);
        EXPECT_EQ(fields[4], c.tag);
        EXPECT_EQ(fields[5], c.text);
    }
}

TEST_F(PelgrithLogTest, CreatesTheMissingFolderAndAFileNoWiderThan0640) {
    EvDebug().Debug("T::t", "first line");
    struct stat info {};
    ASSERT_EQ(stat(logFile().c_str(), &info), 0);
    // Any mode bit outside 0640 fails: 0644 leaves 0004.
    EXPECT_EQ(info.st_mode & 0777 & ~0640, 0u) << std::oct << (info.st_mode & 0777);
}

TEST_F(PelgrithLogTest, NumberedLevelsAboveTheLoggersLevelAreDropped) {
    struct LevelCase {
        int level;
        bool written;
    };
    // With the level at 3, numbered lines at 3 or below are written, -1 included, and 4 and above
    // are dropped.
    const LevelCase cases[] = {{-1, true}, {0, true}, {2, true}, {3, true}, {4, false}, {7, false}};
    EvDebug log;
    log.setDebugLevel(3);
    for (const LevelCase& c : cases) {
        EvLogCapture capture;
        log.DebugLvl(c.level, "T::t", "level %d", c.level);
        EXPECT_EQ(capture.records().size(), c.written ? 1u : 0u) << "level " << c.level;
    }
    EvLogCapture capture;
    log.Error("T::t", "error");
    log.Debug("T::t", "debug");
    // Error and Debug carry no number and are written even at level 3.
    EXPECT_EQ(capture.records().size(), 2u);
}

TEST_F(PelgrithLogTest, TheLevelComesFromTheEnvironmentAndDefaultsToSeven) {
    EXPECT_EQ(EvDebug().getDebugLevel(), 7);
    struct EnvCase {
        const char* value;
        int level;
    };
    for (const EnvCase& c :
         {EnvCase{"2", 2}, EnvCase{"0", 0}, EnvCase{"12", 7}, EnvCase{"-3", 7}, EnvCase{"x", 7}}) {
        ScopedEnv level("ARCHMGR_LOG_LEVEL", c.value);
        EXPECT_EQ(EvDebug().getDebugLevel(), c.level) << c.value;
    }
}

TEST_F(PelgrithLogTest, ControlCharactersCannotSplitOrForgeALine) {
    EvDebug log;
    log.Error("Tag\twith tab", "first\nsecond\r\x1b[31m\n");
    // The forged fields must stay inside the text of a single DEBUG line.
    log.Debug("T::t", "%s", "2024-01-01 00:00:00.000\t1\t1\tERROR\tforged\ttext");
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 2u);
    const std::vector<std::string> first = splitFields(written[0]);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[4], "Tag\\twith tab");
    // The trailing newline is dropped, and the inner newline, carriage return and escape byte are
    // written as \n, \r and \x1b.
    EXPECT_EQ(first[5], "first\\nsecond\\r\\x1b[31m");
    EXPECT_EQ(splitFields(written[1])[3], "DEBUG");
}

TEST_F(PelgrithLogTest, TwoThreadsNeverInterleaveTheirLines) {
    constexpr int kLines = 2000;
    auto text = [](int thread, int i) {
        // The 300-letter run names the thread and the number gives the line's place in that
        // thread's order.
        return std::string(300, static_cast<char>('a' + thread)) + std::to_string(i);
    };
    auto worker = [&](int thread) {
        EvDebug log;
        for (int i = 0; i < kLines; ++i) log.Debug("Worker::run", "%s", text(thread, i).c_str());
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();

    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 2u * kLines);
    int next[2] = {0, 0};
    for (const std::string& line : written) {
        const std::vector<std::string> fields = splitFields(line);
        ASSERT_EQ(fields.size(), 6u) << line;
        // The first letter of the text tells which thread wrote the line.
        const int thread = fields[5][0] - 'a';
        ASSERT_TRUE(thread == 0 || thread == 1) << line;
        // Each thread's lines stay whole and in its own order.
        EXPECT_EQ(fields[5], text(thread, next[thread]++));
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST_F(PelgrithLogTest, ARemovedLogFileIsCreatedAgain) {
    EvDebug log;
    log.Debug("T::t", "before");
    // The logger must notice the file is gone and create it again, so only "after" is in the new
    // file.
    std::filesystem::remove(logFile());
    log.Debug("T::t", "after");
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(splitFields(written[0])[5], "after");
}

TEST_F(PelgrithLogTest, ANamedLoggerWritesItsOwnFileButNeverOutsideTheFolder) {
    EvDebug("Other.log").Debug("T::t", "to other");
    // A name that climbs out of the folder is not used; its line goes to Pelgrith.log instead.
    EvDebug("../Escaped.log").Debug("T::t", "to service log");
    EXPECT_EQ(readLines(folder.path() / "logs" / "Other.log").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Escaped.log"));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(splitFields(lines()[0])[5], "to service log");
}

TEST_F(PelgrithLogTest, AnUnwritableFolderLosesTheLineButNotTheCaptureOrTheCaller) {
    // With a plain file named as the log folder, the folder cannot be created and no file can be
    // written.
    const std::filesystem::path notAFolder = folder.writeFile("plain-file", "x");
    ScopedEnv dir("ARCHMGR_LOG_DIR", notAFolder.string());
    EvLogCapture capture;
    EvDebug().Error("T::t", "still captured");
    EXPECT_TRUE(capture.contains("still captured"));
}

}  // namespace

TEST_F(PelgrithLogTest, ATextOverTheLimitIsCutWithAMark) {
    EvDebug log;
    const std::size_t limit = PelgrithLog::kMaxText;
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    // "é" is two bytes: the cut never splits it.
    const std::string twoByte = std::string(limit - 1, 'a') + "\xc3\xa9" + "tail";
    const Case cases[] = {
        {"at the limit", std::string(limit, 'x'), std::string(limit, 'x')},
        {"one byte over", std::string(limit + 1, 'x'), std::string(limit, 'x') + " [cut: 1 more bytes]"},
        {"a megabyte", std::string(1 << 20, 'y'),
         std::string(limit, 'y') + " [cut: " + std::to_string((1 << 20) - limit) + " more bytes]"},
        {"inside a character", twoByte, std::string(limit - 1, 'a') + " [cut: 6 more bytes]"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(logFile());
        EvLogCapture capture;
        log.Debug("Tag", "%s", c.text.c_str());
        const auto fields = splitFields(lines().at(0));
        ASSERT_EQ(fields.size(), 6u) << c.name;
        // Compared as truth values: a failure should not print a megabyte.
        EXPECT_TRUE(fields[5] == c.written) << c.name << ": " << fields[5].size() << " bytes ending "
                                            << fields[5].substr(fields[5].size() - 30);
        ASSERT_EQ(capture.records().size(), 1u) << c.name;
        // The capture holds the same cut text as the file.
        EXPECT_TRUE(capture.records()[0].text == c.written) << c.name;
    }
}
