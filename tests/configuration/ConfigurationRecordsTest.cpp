// Bounded reads of configuration records: a value as long as the walk's buffer (no terminator) and a
// name longer than its field are cut on a character boundary, texts that grow keep every record, and the
// session's end frees only the object its begin took in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SessionRequests.h"
#include "configuration/ConfigurationRecords.h"
#include "configuration/CopyRequest.h"
#include "core/EvArchMgr.h"

namespace {

using configrecords::cutOnCharacter;
using configrecords::RecordValues;

TEST(ConfigurationRecords, TextsAreCutBeforeACharacterThatWouldNotFitWhole) {
    const std::string e = "\xC3\xA9";  // one character of two bytes
    EXPECT_EQ(cutOnCharacter("ab" + e, 3), "ab");
    EXPECT_EQ(cutOnCharacter("ab" + e, 4), "ab" + e);
    EXPECT_EQ(cutOnCharacter("abc", 0), "");
    RecordValues values;
    values.keep(4020, std::string("\x3c\0\0\0\0\0\0\0\x02\0\0\0", 12) + "x" + e);
    EXPECT_EQ(values.u32(4020), 60u);
    EXPECT_EQ(values.u32(4020, 8), 2u);
    EXPECT_EQ(values.u32(4020, 12 + 3), 0u) << "bytes past the value read as zero";
    EXPECT_EQ(values.text(4020, 12, 2), "x");
}

class LongRecords : public SessionTest {};

TEST_F(LongRecords, ValuesAsLongAsTheBufferAreCutAndGrowingTextsGrow) {
    // A description record of 4104 bytes has no terminator: it is kept as 4103 bytes; a second one adds
    // to the first.
    const std::string full(configrecords::kValueBufferSize, 'd');
    std::string hex;
    for (size_t i = 0; i < full.size(); ++i) hex += "64";
    auto info = request(1, "record 8162 hex " + hex + "\nrecord 8162 text tail\n");
    RecordValues values;
    configrecords::walkRecords(info.get(), [&](uint32_t id, const std::string& v) { values.append(id, v); });
    EXPECT_EQ(values.text(8162, 0, std::string::npos), std::string(configrecords::kTextLimit, 'd') + "tail");

    // A library name longer than its 1024-byte field keeps 1023 bytes at most, on a character boundary.
    std::string name;
    while (name.size() < 2000) name += "\xC3\xA9";
    std::string nameHex = "01000000";
    static const char* digits = "0123456789abcdef";
    for (unsigned char b : name) nameHex += std::string{digits[b >> 4], digits[b & 15]};
    auto copy = request(1, "record 4026 hex " + nameHex + "\n");
    EvArchMgr mgr;
    configrequest::CopyRequest r(mgr, copy.get());
    configrecords::walkRecords(copy.get(), [&](uint32_t id, const std::string& v) { r.records.keep(id, v); });
    EXPECT_EQ(r.libraryId(), 1u);
    EXPECT_EQ(r.libraryName(), name.substr(0, 1022));
}

TEST_F(LongRecords, TheSessionsEndFreesOnlyWhatItsBeginTookIn) {
    EvArchMgr mgr;
    char notTheSessions[16] = {};
    // Freeing this would abort the sanitized run; a begun object left unfreed would fail its leak check.
    EXPECT_TRUE(mgr.onMsgGUIEndArchiveGroup(notTheSessions));
    EXPECT_TRUE(mgr.onMsgGUIEndArchiveGroup(nullptr));
    EXPECT_TRUE(log.contains("No object found."));
    void* session = std::malloc(32);
    EXPECT_TRUE(mgr.onMsgGUIBeginArchiveGroup(session));
    EXPECT_TRUE(mgr.onMsgGUIEndArchiveGroup(session));
    EXPECT_FALSE(mgr.onMsgLockArchiveGroup(nullptr));
}

}  // namespace
