/*
 * Checks the bounded copies strcpy_s, strncpy_s and twstrcpy, and the log_error call. One
 * parameterised test copies each case into a 16-byte buffer filled with a guard byte. It then
 * compares the result code and the text, and checks that no byte past the given size changed.
 * Separate tests pass a null destination, and capture the record log_error writes so it can be
 * compared with the same format printed locally.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "host/log/BaseLib.h"
#include "host/log/EvLogCapture.h"

namespace {

enum class Copy { Strcpy, Strncpy, Twstrcpy };

struct CopyCase {
    const char* name;
    Copy function;
    std::size_t size;
    const char* source;
    std::size_t count;  // strncpy_s only
    const char* expected;
    int result;  // not checked for twstrcpy
};

// Fills the whole buffer before each copy, so a byte at or after the size that is no longer this
// value was written past the limit.
constexpr char kGuard = '#';
// Every case's size must be at most this, because the copy targets a buffer of this length.
constexpr std::size_t kBuffer = 16;

// Names the case in test output instead of dumping its bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class BoundedCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoundedCopyTest, CopiesWithinTheSizeAndTerminates) {
    const CopyCase& c = GetParam();
    char buffer[kBuffer];
    std::memset(buffer, kGuard, sizeof buffer);
    int result = 0;
    switch (c.function) {
        case Copy::Strcpy:
            result = strcpy_s(buffer, c.size, c.source);
            break;
        case Copy::Strncpy:
            result = strncpy_s(buffer, c.size, c.source, c.count);
            break;
        case Copy::Twstrcpy:
            // twstrcpy returns the destination instead of a code, so the case's result is copied
            // in to let the shared check below pass.
            EXPECT_EQ(twstrcpy(buffer, c.source, c.size), buffer);
            result = c.result;
            break;
    }
    EXPECT_EQ(result, c.result);
    // With size 0 nothing is written, so no terminator exists and the buffer must not be read as a
    // string.
    if (c.size > 0) {
        EXPECT_STREQ(buffer, c.expected);
    }
    // For OneTooLongIsCut, which has size 8, bytes 8 to 15 must still be '#'. That shows "abcdefg"
    // plus its terminator used exactly the 8 bytes allowed.
    for (std::size_t i = c.size; i < kBuffer; ++i) {
        ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " overwritten";
    }
}

// At most size-1 characters are copied and then terminated. For example, strcpy_s with size 4
// keeps "a v" and reports ERANGE, while twstrcpy cuts without a code. For strncpy_s in size 8, a
// count of 9 gives ERANGE, but a count of 100 on "ab" just copies the text.
const CopyCase kCases[] = {
    {"FitsEasily", Copy::Strcpy, 8, "abc", 0, "abc", 0},
    {"FitsExactly", Copy::Strcpy, 8, "abcdefg", 0, "abcdefg", 0},
    {"OneTooLongIsCut", Copy::Strcpy, 8, "abcdefgh", 0, "abcdefg", ERANGE},
    {"MuchTooLongIsCut", Copy::Strcpy, 4, "a very long text indeed", 0, "a v", ERANGE},
    {"SizeOneLeavesEmpty", Copy::Strcpy, 1, "abc", 0, "", ERANGE},
    {"SizeZeroWritesNothing", Copy::Strcpy, 0, "abc", 0, "", EINVAL},
    {"NullSourceGivesEmpty", Copy::Strcpy, 8, nullptr, 0, "", EINVAL},
    {"EmptySource", Copy::Strcpy, 8, "", 0, "", 0},
    {"CountShorterThanText", Copy::Strncpy, 8, "abcdef", 3, "abc", 0},
    {"EmptyWithSizeMinusOne", Copy::Strncpy, 8, "", 7, "", 0},
    {"CountFillsTheBuffer", Copy::Strncpy, 8, "abcdefghij", 7, "abcdefg", 0},
    {"CountBeyondTheBufferIsCut", Copy::Strncpy, 8, "abcdefghij", 9, "abcdefg", ERANGE},
    {"CountBeyondTheTextStopsAtItsEnd", Copy::Strncpy, 8, "ab", 100, "ab", 0},
    {"CountZero", Copy::Strncpy, 8, "abc", 0, "", 0},
    {"StrncpyNullSource", Copy::Strncpy, 8, nullptr, 3, "", EINVAL},
    {"TwstrcpyFits", Copy::Twstrcpy, 12, "hello", 0, "hello", 0},
    {"TwstrcpyCuts", Copy::Twstrcpy, 6, "hello world", 0, "hello", 0},
    {"TwstrcpyNullSource", Copy::Twstrcpy, 6, nullptr, 0, "", 0},
};

// Each instance is named after its case, so failures show the name.
INSTANTIATE_TEST_SUITE_P(Cases, BoundedCopyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             return std::string(info.param.name);
                         });

// Each function must report the null destination, with EINVAL or with a null return for twstrcpy,
// instead of writing through it.
TEST(BoundedCopy, NullDestinationIsRefusedWithoutAFault) {
    EXPECT_EQ(strcpy_s(nullptr, 8, "abc"), EINVAL);
    EXPECT_EQ(strncpy_s(nullptr, 8, "abc", 3), EINVAL);
    EXPECT_EQ(twstrcpy(nullptr, "abc", 8), nullptr);
}

TEST(LogError, WritesAnErrorLineTaggedWithPathAndLine) {
    TempFolder folder;
    ScopedEnv dir("ARCHMGR_LOG_DIR", folder.path().string());
    EvLogCapture capture;
    const int object = 0;
    // The address is cut to unsigned both here and in the expected text, so the %08x field formats
    // the same 32-bit value on each side.
    const auto address = reinterpret_cast<std::uintptr_t>(&object);
    log_error("include/Db/Proc/sec_isUserAdminCheck", 31,
              "Sec_isUserAdminCheck Constructor [0x%08x], caught an exception",
              static_cast<unsigned>(address));

    const std::vector<EvLogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, EvLogSeverity::Error);
    // The tag is the given path and line number joined by a colon.
    EXPECT_EQ(records[0].tag, "include/Db/Proc/sec_isUserAdminCheck:31");
    char expected[96];
    std::snprintf(expected, sizeof expected, "Sec_isUserAdminCheck Constructor [0x%08x], caught an exception",
                  static_cast<unsigned>(address));
    EXPECT_EQ(records[0].text, expected);
}

}  // namespace
