// How the job lists show a job: the display status table, the backup level table, the entity levels an
// agent type hides and the copy-attribute code.
#include <gtest/gtest.h>

#include "queries/JobDisplay.h"

using jobdisplay::ListKind;

namespace {

// One row of the status table: the inputs passed to displayStatus, then the expected code and text
// id for each list kind.
struct StatusCase {
    long long status;
    long long flags;
    bool flagByte;
    int jobsCode;
    unsigned long jobsText;
    int extendedCode;  // the extended-retention list
    unsigned long extendedText;
};

}  // namespace

// Each case runs through displayStatus once per ListKind. The two lists differ in only two rows:
// status 0 (1007 against 1001) and status 101 with flagByte set and flags 0 (1009 against 1006).
TEST(JobDisplay, StatusTableForBothLists) {
    // Within status 100, 0x42 gives 1011 although 0x2 alone gives 1003 and 0x40 alone gives 1010,
    // so the combined bits are tested first. 0x4040 gives 1010, so 0x40 wins over 0x4000. Status
    // −1 falls to the same 1001 as status 104.
    const StatusCase cases[] = {
        {0, 0, false, 1007, 0x230002f4, 1001, 0x230002f5},
        {1, 0, false, 1008, 0x230002f3, 1008, 0x230002f3},
        {100, 0x42, false, 1011, 0x230006b4, 1011, 0x230006b4},
        {100, 0x2, false, 1003, 0x230002ed, 1003, 0x230002ed},
        {100, 0x40, false, 1010, 0x230006b3, 1010, 0x230006b3},
        {100, 0x4000, false, 1013, 0x230008ff, 1013, 0x230008ff},
        {100, 0x4040, false, 1010, 0x230006b3, 1010, 0x230006b3},
        {100, 0, false, 1002, 0x230002ee, 1002, 0x230002ee},
        {101, 0x1, true, 1007, 0x230002f4, 1007, 0x230002f4},
        {101, 0, true, 1009, 0x230002f1, 1006, 0x230002f2},
        {101, 0, false, 1006, 0x230002f2, 1006, 0x230002f2},
        {102, 0x1, false, 1005, 0x230002f0, 1005, 0x230002f0},
        {103, 0, false, 1004, 0x230002ef, 1004, 0x230002ef},
        {104, 0x1, false, 1001, 0x230002f5, 1001, 0x230002f5},
        {-1, 0, false, 1001, 0x230002f5, 1001, 0x230002f5},
    };
    for (const StatusCase& c : cases) {
        const auto jobs = jobdisplay::displayStatus(c.status, c.flags, c.flagByte, ListKind::kJobs);
        const auto extended =
            jobdisplay::displayStatus(c.status, c.flags, c.flagByte, ListKind::kExtendedRetention);
        EXPECT_EQ(jobs.code, c.jobsCode) << c.status << "/" << c.flags;
        EXPECT_EQ(jobs.textId, c.jobsText) << c.status << "/" << c.flags;
        EXPECT_EQ(extended.code, c.extendedCode) << c.status << "/" << c.flags;
        EXPECT_EQ(extended.textId, c.extendedText) << c.status << "/" << c.flags;
    }
}

// Levels 1, 2 and 4 each split by agent type; for example level 1 gives one text for types 45, 58
// and 73 and another for 59 and 1. Levels 64 and 128 share a text. Level 0, level 3 (levels 1 and
// 2 combined) and level 16384 yield 0.
TEST(JobDisplay, BackupLevelTableWithItsAgentTypes) {
    struct Case {
        long long level, appType;
        unsigned long text;
    };
    const Case cases[] = {
        {1, 45, 0x23000304},
        {1, 58, 0x23000304},
        {1, 73, 0x23000304},
        {1, 59, 0x23000305},
        {1, 1, 0x23000305},
        {2, 4, 0x23000306},
        {2, 125, 0x23000306},
        {2, 6, 0x23000307},
        {4, 37, 0x23000309},
        {4, 62, 0x23000309},
        {4, 38, 0x2300030a},
        {64, 1, 0x2300030b},
        {128, 1, 0x2300030b},
        {256, 1, 0x2300030c},
        {512, 1, 0x23000308},
        {1024, 1, 0x2300030d},
        {2048, 1, 0x2300030f},
        {4096, 1, 0x23000310},
        {8192, 1, 0x23000311},
        {32768, 1, 0x2300030e},
        {0, 1, 0},
        {3, 1, 0},
        {16384, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jobdisplay::backupLevelTextId(c.level, c.appType), c.text)
            << c.level << " of type " << c.appType;
}

// The two answers are independent: a type may hide both, either one or neither. Type 999 hides
// nothing, while 1000 hides the instance.
TEST(JobDisplay, AgentTypesWithoutInstancesOrBackupSets) {
    struct Case {
        long long appType;
        bool hidesInstance, hidesBackupSet;
    };
    const Case cases[] = {
        {1, true, false},    {2, false, false},   {3, false, true},   {9, false, true},  {10, true, false},
        {13, true, false},   {14, false, false},  {22, false, true},  {24, true, true},  {29, true, false},
        {35, false, false},  {40, true, true},    {44, false, false}, {48, true, true},  {65, true, true},
        {76, true, true},    {77, false, true},   {86, true, false},  {88, true, false}, {89, false, false},
        {999, false, false}, {1000, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jobdisplay::hidesInstance(c.appType), c.hidesInstance) << c.appType;
        EXPECT_EQ(jobdisplay::hidesBackupSet(c.appType), c.hidesBackupSet) << c.appType;
    }
}

// Each input is checked against the rules in a fixed order, and the earliest rule that matches
// decides the code.
TEST(JobDisplay, CopyAttributeCodeFirstMatchWins) {
    struct Case {
        long long attributes, flags;
        int code;
    };
    // 0x20|0x40|0x80 gives 1 although 0x40|0x80 alone gives 2, and 0x80|0x100 gives 4 although
    // 0x100 alone gives 3. The flags bits 0x40 or 0x100 also give 3, and bits that no rule names
    // give 0.
    const Case cases[] = {
        {0x20 | 0x40 | 0x80, 0, 1},
        {0x40 | 0x80, 0, 2},
        {0x80 | 0x100, 0, 4},
        {0x100, 0, 3},
        {0, 0x40, 3},
        {0, 0x100, 3},
        {0, 0x1, 0},
        {0x10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jobdisplay::copyAttributeCode(c.attributes, c.flags), c.code)
            << c.attributes << "/" << c.flags;
}
