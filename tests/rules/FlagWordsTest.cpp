// Each flag word against its switches: every switch of a word with the values 1, 0, 2 and absent, against
// a stored word that has its bit set or clear, gives the word the tables of the flag words give; the
// switches whose rules depend on others have their own cases, a request description in and a word out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "RulesFixture.h"
#include "messages/App/StoragePolicyCopyInfo.h"

namespace {

// How a switch value turns into bits. Tri sets on 1, clears on 0 and keeps on 2. SetOnly sets on 1
// and keeps otherwise, so 0 cannot clear it. Inverted clears on 1 and sets on 0.
enum class Kind { Tri, SetOnly, Inverted };

// A switch as the tables give it: its field, its bit(s), and what switching it on also clears or sets.
struct Switch {
    // The number setSwitch uses to find the switch's field in the flags message.
    int field;
    // May hold several bits, as copy switch 9 does, setting or clearing 0x80 and 0x100 together.
    std::uint64_t bits;
    Kind kind = Kind::Tri;
    // Bits removed before `bits` are set, and only on a value of 1; used for switches that exclude
    // each other.
    std::uint64_t clears = 0;
    // Extra bits set along with `bits` on a value of 1; a value of 0 does not clear them again.
    std::uint64_t alsoSets = 0;
};

// The model the flag tables are checked against. Copy switch 21 with value 1 on stored 0xA00000
// first clears 0xE00000, then sets 0x100000, giving 0x100000. With value 0 on stored 0x100001 it
// gives 0x1.
std::uint64_t expectedWord(const Switch& s, std::uint64_t stored, std::optional<std::int64_t> value) {
    if (!value) return stored;
    switch (s.kind) {
        case Kind::Tri:
            if (*value == 1) return (stored & ~s.clears) | s.bits | s.alsoSets;
            return *value == 0 ? stored & ~s.bits : stored;
        case Kind::SetOnly:
            return *value == 1 ? stored | s.bits : stored;
        case Kind::Inverted:
            if (*value == 1) return stored & ~s.bits;
            return *value == 0 ? stored | s.bits : stored;
    }
    // Reached only for a value outside the three enumerators.
    return stored;
}

// Runs every switch with every value against its bits stored set and clear (on top of `background`, bits
// that no switch names), through `convert` (the switches message and the stored word in, the word out).
template <class Flags>
void checkSwitches(std::span<const Switch> switches, std::uint64_t background,
                   const std::function<std::uint64_t(Flags&, std::uint64_t)>& convert,
                   const std::function<std::uint64_t(std::uint64_t)>& after = {}) {
    // Every switch is tried against two stored words, its bits set and clear, each on top of
    // background bits that must come through untouched. A wrong result names the field, the value
    // and the stored word in hex.
    for (const Switch& s : switches) {
        for (std::uint64_t stored : {background | s.bits, background & ~s.bits}) {
            for (std::optional<std::int64_t> value : kSwitchValues) {
                Flags flags;
                // An absent value leaves the field unset in the message, which the model expects
                // to keep the stored word.
                if (value) setSwitch(flags, s.field, *value);
                std::uint64_t expected = expectedWord(s, stored, value);
                // A correction for a rule the model does not know, applied to every expected word;
                // the copy word passes withDefaultMode here.
                if (after) expected = after(expected);
                EXPECT_EQ(convert(flags, stored), expected)
                    << "field " << s.field << " value " << (value ? std::to_string(*value) : "absent")
                    << " stored 0x" << std::hex << stored;
            }
        }
    }
}

// The three encryption mode bits of the copy word; 0x400000, the modifier, is not one of them.
constexpr std::uint64_t kEncryptionModes = 0x100000 | 0x200000 | 0x800000;
// The copy word is expected always to end with a mode: if none of the three is left, 0x100000 is
// added. So 0x2 becomes 0x100002, while 0x600000 stays as it is.
std::uint64_t withDefaultMode(std::uint64_t word) {
    return (word & kEncryptionModes) ? word : word | 0x100000;
}

class FlagWords : public RulesTest {
  protected:
    // Turns a whole description into the copy word, starting from `stored` as the row's flags and
    // passing no selective-copy rules.
    int copyWord(const std::string& description, std::uint32_t stored) {
        auto info = fromText<App::StoragePolicyCopyInfo>(description);
        App::StoragePolicyCopyInfo* copy = &info;
        App::SelectiveCopyRules* none = nullptr;
        ArchGroupCopy_t row;
        row.flags = static_cast<int>(stored);
        return handler.getArchiveGroupCopyFlags(copy, none, &row);
    }
};

// ---- policy word

TEST_F(FlagWords, PolicySwitches) {
    // Switches 1 to 17 hold the low bits in order, 18 and 19 hold 0x100000 and 0x20000, and 21 and
    // 24 can only set; numbers 20, 22 and 23 are not in this table.
    const Switch switches[] = {
        {1, 0x1},
        {2, 0x2},
        {3, 0x4},
        {4, 0x8},
        {5, 0x10},
        {6, 0x20},
        {7, 0x40},
        {8, 0x80},
        {9, 0x100},
        {10, 0x200},
        {11, 0x400},
        {12, 0x800},
        {13, 0x1000},
        {14, 0x2000},
        {15, 0x4000},
        {16, 0x8000},
        {17, 0x10000},
        {18, 0x100000},
        {19, 0x20000},  // crossed, as the word has them
        {21, 0x2000000, Kind::SetOnly},
        {24, 0x800000, Kind::SetOnly},
    };
    // 0x4000000 | 0x40000 are bits no switch names, so every conversion must leave them as stored.
    checkSwitches<App::StoragePolicyFlags>(
        switches, 0x4000000 | 0x40000, [&](App::StoragePolicyFlags& flags, std::uint64_t stored) {
            App::StoragePolicyFlags* p = &flags;
            ArchGroup_t row;
            row.flags = static_cast<int>(stored);
            // Neither deduplication nor forcing, so the word depends on the switches alone.
            return static_cast<std::uint32_t>(handler.getArchiveGroupFlags(p, false, false, &row));
        });
}

TEST_F(FlagWords, PolicyDeduplicationBitFollowsTheCopyWhenForced) {
    // With the third argument true, bit 0x20 follows the second argument and not switch 6.
    // Deduplication sets it over a 0 or absent switch (0x1 to 0x21), and no deduplication clears
    // it over a 1 (0x21 to 0x1) or a 2 (0x20 to 0x0).
    struct Case {
        bool dedupe;
        std::optional<std::int64_t> field6;
        std::uint32_t stored;
        std::uint32_t expected;
    } cases[] = {
        {true, 0, 0x1, 0x21}, {true, std::nullopt, 0x1, 0x21}, {false, 1, 0x21, 0x1}, {false, 2, 0x20, 0x0},
        {true, 1, 0x0, 0x20},
    };
    for (const Case& c : cases) {
        App::StoragePolicyFlags flags;
        if (c.field6) flags.flag6.set(*c.field6);
        App::StoragePolicyFlags* p = &flags;
        ArchGroup_t row;
        row.flags = static_cast<int>(c.stored);
        EXPECT_EQ(handler.getArchiveGroupFlags(p, c.dedupe, true, &row), static_cast<int>(c.expected))
            << "dedupe " << c.dedupe;
    }
    // Without a message the stored word stands, forced or not; a new policy starts from 0.
    App::StoragePolicyFlags* none = nullptr;
    ArchGroup_t row;
    row.flags = 0x4000020;
    // Bit 0x20 stays set here although deduplication is false and forcing is on.
    EXPECT_EQ(handler.getArchiveGroupFlags(none, false, true, &row), 0x4000020);
    // Deduplication and forcing are both true, yet bit 0x20 is not added.
    EXPECT_EQ(handler.getArchiveGroupFlags(none, true, true, static_cast<const ArchGroup_t*>(nullptr)), 0);
}

// The overload taking a policy id reads the stored flags of that row first: 0x4000001 with switch
// 2 on gives 0x4000003.
TEST_F(FlagWords, PolicyWordFromTheStoredRowOfItsId) {
    insertPolicy(4, 0x4000001);
    App::StoragePolicyFlags flags;
    flags.flag2.set(1);
    App::StoragePolicyFlags* p = &flags;
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, 4), std::optional<int>(0x4000003));
    // No row, or policy id 0: a new word.
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, 99), std::optional<int>(0x2));
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, 0), std::optional<int>(0x2));
    EXPECT_EQ(handler.m_errorCode, 0);
}

// ---- copy word

TEST_F(FlagWords, CopySwitches) {
    // Switches 3 and 4 each clear 0x200, and switch 10 clears both 0x8 and 0x10, so they exclude
    // each other. Switches 21, 22 and 23 are the three encryption modes: 21 and 22 clear the
    // modifier 0x400000 with the other modes, while 23 keeps it. Switch 25 can only set.
    const Switch switches[] = {
        {1, 0x2},
        {2, 0x4},
        {3, 0x8, Kind::Tri, 0x200},
        {4, 0x10, Kind::Tri, 0x200},
        {5, 0x20},
        {6, 0x40},
        {9, 0x80 | 0x100},
        {10, 0x200, Kind::Tri, 0x8 | 0x10},
        {11, 0x400},
        {12, 0x800},
        {13, 0x1000},
        {14, 0x2000},
        {15, 0x4000},
        {16, 0x8000},
        {17, 0x10000},
        {18, 0x20000},
        {19, 0x40000},
        {20, 0x80000},
        {21, 0x100000, Kind::Tri, 0x200000 | 0x400000 | 0x800000},
        {22, 0x800000, Kind::Tri, 0x100000 | 0x200000 | 0x400000},
        {23, 0x200000, Kind::Tri, 0x100000 | 0x800000},
        {25, 0x1000000, Kind::SetOnly},
        {26, 0x2000000},
        {27, 0x4000000},
        {28, 0x8000000},
        {29, 0x10000000},
        {30, 0x20000000},
        {31, 0x40000000},
    };
    // With withDefaultMode, switch 21 at 0 on stored 0x100001 leaves 0x1 in the model, and the
    // call is expected to give 0x100001.
    checkSwitches<App::StoragePolicyCopyFlags>(
        switches, 0x1,
        [&](App::StoragePolicyCopyFlags& flags, std::uint64_t stored) {
            // Only copyFlags is set, so rules tied to other members, such as the copy type, stay
            // out of these cases.
            App::StoragePolicyCopyInfo info;
            info.copyFlags.set(flags);
            App::StoragePolicyCopyInfo* copy = &info;
            App::SelectiveCopyRules* none = nullptr;
            ArchGroupCopy_t row;
            row.flags = static_cast<int>(stored);
            return static_cast<std::uint32_t>(handler.getArchiveGroupCopyFlags(copy, none, &row));
        },
        withDefaultMode);
}

// One description case: `stored` is the row's copy flags and `expected` the word the call must
// return.
struct DescriptionCase {
    const char* name;
    std::uint32_t stored;
    const char* description;  // the copy description's members between <StoragePolicyCopyInfo> and its end
    std::uint32_t expected;
};

TEST_F(FlagWords, CopySwitchesThatDependOnOthers) {
    // With modeSwitch 1, copyFlags decides the 0x80 and 0x100 bits and dataVerification is
    // ignored. Without it, dataVerification decides, and without that element both bits stay even
    // when copyFlags switches one off. Mode 0x200000 over 0x500000 drops 0x100000 and keeps the
    // modifier, giving 0x600000. The modifier alone is taken only with 0x200000 in the word.
    const DescriptionCase cases[] = {
        {"verification switches decide with the mode switch", 0x100100,
         " modeSwitch=\"1\"><copyFlags verifyAllBackups=\"1\" verifyAllFulls=\"0\"/>"
         "<dataVerification verifyAllFulls=\"1\"/>",
         0x100080},
        {"verification settings decide without it", 0x100100,
         "><copyFlags verifyAllBackups=\"1\" verifyAllFulls=\"1\"/>"
         "<dataVerification verifyAllBackups=\"1\" verifyAllFulls=\"0\"/>",
         0x100080},
        {"no verification settings: both bits stay", 0x100180, "><copyFlags verifyAllBackups=\"0\"/>",
         0x100180},
        {"mode 0x100000 replaces the others", 0x600000, "><copyFlags encryptionMode100000=\"1\"/>", 0x100000},
        {"mode 0x200000 keeps its modifier", 0x500000, "><copyFlags encryptionMode200000=\"1\"/>", 0x600000},
        {"modifier needs mode 0x200000", 0x100000, "><copyFlags encryptionModifier400000=\"1\"/>", 0x100000},
        {"modifier after mode 0x200000", 0x100000,
         "><copyFlags encryptionMode200000=\"1\" encryptionModifier400000=\"1\"/>", 0x600000},
        {"modifier switched off", 0x600000, "><copyFlags encryptionModifier400000=\"0\"/>", 0x200000},
        {"no mode left gives the default", 0x2, "><copyFlags encryptionMode100000=\"2\"/>", 0x100002},
        {"default mode returns when switched off", 0x100000, "><copyFlags encryptionMode100000=\"0\"/>",
         0x100000},
        {"WORM stays on a WORM copy", 0x1100000, "><copyFlags worm=\"0\"/>", 0x1100000},
        {"no copy flags: the stored word as it is", 0x2, "><dataVerification verifyAllBackups=\"1\"/>", 0x2},
    };
    for (const DescriptionCase& c : cases) {
        EXPECT_EQ(copyWord(std::string("<StoragePolicyCopyInfo") + c.description + "</StoragePolicyCopyInfo>",
                           c.stored),
                  static_cast<int>(c.expected))
            << c.name;
    }
}

// Besides the word, 0x100000 from the default mode with no row, the call rewrites the worm switch
// of the request from 0 to 2.
TEST_F(FlagWords, WormOffIsReadAsUnchangedAndSaysSo) {
    auto info = fromText<App::StoragePolicyCopyInfo>(
        "<StoragePolicyCopyInfo><copyFlags worm=\"0\"/></StoragePolicyCopyInfo>");
    App::StoragePolicyCopyInfo* copy = &info;
    App::SelectiveCopyRules* none = nullptr;
    // With a null row the word starts from 0, so only the default mode remains.
    EXPECT_EQ(handler.getArchiveGroupCopyFlags(copy, none, nullptr), 0x100000);
    EXPECT_EQ(info.copyFlags.get().worm.get(), 2);
}

// ---- extended word

TEST_F(FlagWords, CopyExtendedSwitches) {
    // Switches 6 and 14 to 17 can only set. Bit 0x200, which needs 0x100, and the space-optimized
    // bit 0x20000 are checked in the dependent cases instead.
    const Switch switches[] = {
        {1, 0x1},
        {2, 0x2},
        {3, 0x4},
        {4, 0x8},
        {5, 0x10},
        {6, 0x100, Kind::SetOnly},
        {9, 0x800},
        {10, 0x8000},
        {11, 0x10000},
        {12, 0x40000},
        {14, 0x80000, Kind::SetOnly},
        {15, 0x1000, Kind::SetOnly},
        {16, 0x2000, Kind::SetOnly},
        {17, 0x200000, Kind::SetOnly},
    };
    // The background holds 0x100000000, a bit above 32, so the 64-bit word must carry it through
    // the long long row field and back.
    checkSwitches<App::StoragePolicyCopyExtendedFlags>(
        switches, 0x40 | 0x100000000LL,
        [&](App::StoragePolicyCopyExtendedFlags& flags, std::uint64_t stored) {
            App::StoragePolicyCopyInfo info;
            // Copy type 1 keeps out of switch 10's cases the rule that clears 0x8000 for a
            // selective copy (type 2).
            info.copyType.set(1);
            info.extendedFlags.set(flags);
            App::StoragePolicyCopyInfo* copy = &info;
            ArchGroupCopy_t row;
            row.extendedFlags = static_cast<long long>(stored);
            // The last argument is false: not a primary copy.
            return static_cast<std::uint64_t>(handler.getArchiveGroupCopyExtendedFlags(copy, &row, false));
        });
}

TEST_F(FlagWords, CopyExtendedSwitchesThatDependOnOthers) {
    // 0x200 is set only together with 0x100 but can be cleared alone. pickFromRunningJobs (0x8000)
    // is cleared for a selective or inline copy whatever the request says, while inlineCopy 2 lets
    // the switch work. spaceOptimized (0x20000) is set only when deduplication is requested or
    // stored, and is ignored on a primary copy.
    struct Case {
        const char* name;
        bool primary;
        // The row's deduplication word; stored bits 0x40000 or 0x8000000 count as deduplication
        // for spaceOptimized.
        std::uint32_t storedDedupe;
        long long stored;
        const char* description;
        long long expected;
    } cases[] = {
        {"0x200 needs 0x100", false, 0, 0, "><extendedFlags extendedFlag7=\"1\"/>", 0},
        {"0x200 after 0x100", false, 0, 0, "><extendedFlags extendedFlag6=\"1\" extendedFlag7=\"1\"/>",
         0x300},
        {"0x200 switched off", false, 0, 0x300, "><extendedFlags extendedFlag7=\"0\"/>", 0x100},
        {"selective copy never picks running jobs", false, 0, 0x8000,
         " copyType=\"2\"><extendedFlags pickFromRunningJobs=\"1\"/>", 0},
        {"inline copy never picks running jobs", false, 0, 0x8000,
         "><copyFlags inlineCopy=\"1\"/><extendedFlags pickFromRunningJobs=\"1\"/>", 0},
        {"other copies follow the switch", false, 0, 0,
         "><copyFlags inlineCopy=\"2\"/><extendedFlags pickFromRunningJobs=\"1\"/>", 0x8000},
        {"primary copy: space optimized ignored", true, 0x40000, 0x20000,
         "><extendedFlags spaceOptimized=\"0\"/><dedupeFlags storeEnabled=\"1\"/>", 0x20000},
        {"no deduplication: space optimized not set", false, 0, 0, "><extendedFlags spaceOptimized=\"1\"/>",
         0},
        {"no deduplication: space optimized still cleared", false, 0, 0x20000,
         "><extendedFlags spaceOptimized=\"0\"/>", 0},
        {"requested deduplication", false, 0, 0,
         "><extendedFlags spaceOptimized=\"1\"/><dedupeFlags storeEnabled=\"1\"/>", 0x20000},
        {"stored deduplication", false, 0x40000, 0, "><extendedFlags spaceOptimized=\"1\"/>", 0x20000},
        {"requested global deduplication policy", false, 0, 0,
         "><extendedFlags spaceOptimized=\"1\"/><dedupeFlags useGlobalDedupePolicy=\"1\"/>", 0x20000},
        {"stored global deduplication policy", false, 0x8000000, 0, "><extendedFlags spaceOptimized=\"1\"/>",
         0x20000},
        {"no extended flags: the stored word", false, 0, 0x8000, " copyType=\"2\">", 0x8000},
    };
    for (const Case& c : cases) {
        auto info = fromText<App::StoragePolicyCopyInfo>(std::string("<StoragePolicyCopyInfo") +
                                                         c.description + "</StoragePolicyCopyInfo>");
        App::StoragePolicyCopyInfo* copy = &info;
        ArchGroupCopy_t row;
        row.extendedFlags = c.stored;
        row.dedupeFlags = static_cast<int>(c.storedDedupe);
        EXPECT_EQ(handler.getArchiveGroupCopyExtendedFlags(copy, &row, c.primary), c.expected) << c.name;
        // For a selective or inline copy the call also rewrites the request's pickFromRunningJobs
        // to 0, not only the word.
        if (info.copyType.get() == 2 || info.copyFlags.get().inlineCopy.get() == 1) {
            EXPECT_EQ(info.extendedFlags.get().pickFromRunningJobs.get(), 0) << c.name;
        }
    }
}

// ---- deduplication word

TEST_F(FlagWords, DeduplicationSwitches) {
    // Switch 19 holds 0x8, switches 3 and 18 are not listed, and 14 and 15 also set 0x40000 when
    // on.
    const Switch switches[] = {
        {1, 0x2},
        {2, 0x4},
        {19, 0x8},
        {4, 0x20000},
        {5, 0x40000},
        {6, 0x80000},
        {7, 0x100000},
        {8, 0x200000},
        {9, 0x400000},
        {10, 0x800000},
        {11, 0x1000000},
        {12, 0x2000000},
        {13, 0x4000000},
        {14, 0x8000000, Kind::Tri, 0, 0x40000},
        {15, 0x10000000, Kind::Tri, 0, 0x40000},
        {16, 0x20000000},
        {17, 0x40000000},
    };
    // 0x1 | 0x10 are bits no switch names and must survive every conversion.
    checkSwitches<App::DedupeFlags>(switches, 0x1 | 0x10, [&](App::DedupeFlags& flags, std::uint64_t stored) {
        App::DedupeFlags* p = &flags;
        ArchGroupCopy_t row;
        row.dedupeFlags = static_cast<int>(stored);
        return static_cast<std::uint32_t>(handler.getDedupFlags(p, &row));
    });
    App::DedupeFlags* none = nullptr;
    // With neither a message nor a row the word is 0.
    EXPECT_EQ(handler.getDedupFlags(none, nullptr), 0);
}

// ---- retention and media refresh words

TEST_F(FlagWords, RetentionSwitches) {
    // Switch 3 is inverted, so 1 clears 0x4. Switch 10 covers all of 0x3FF at once, including
    // 0x200, which no single switch holds. The background 0xC00 sits above it.
    const Switch switches[] = {
        {1, 0x1},    {2, 0x2},  {3, 0x4, Kind::Inverted},
        {4, 0x8},    {5, 0x10}, {6, 0x20},
        {7, 0x40},   {8, 0x80}, {9, 0x100},
        {10, 0x3FF},
    };
    checkSwitches<App::RetentionFlags>(
        switches, 0xC00, [&](App::RetentionFlags& flags, std::uint64_t stored) {
            // The stored word is read by copy id from archAgingRule, so each conversion replaces
            // copy 5's row before the call.
            execSql("DELETE FROM archAgingRule");
            execSql("INSERT INTO archAgingRule (copyId, flags) VALUES (5, " + std::to_string(stored) + ")");
            App::RetentionFlags* p = &flags;
            // An empty result turns into -1 and fails the comparison.
            return static_cast<std::uint32_t>(handler.getRetentionFlags(p, 5).value_or(-1));
        });
}

// allSwitches is applied after the single switches, on stored 0x13FF. lastFullOfPeriod 1 with
// allSwitches 0 leaves only 0x1000, which lies outside 0x3FF. dataAging 1 with allSwitches 1 gives
// 0x13FF.
TEST_F(FlagWords, RetentionAllSwitchesComeLast) {
    execSql("INSERT INTO archAgingRule (copyId, flags) VALUES (5, " + std::to_string(0x1000 | 0x3FF) + ")");
    auto flags = fromText<App::RetentionFlags>("<RetentionFlags lastFullOfPeriod=\"1\" allSwitches=\"0\"/>");
    App::RetentionFlags* p = &flags;
    EXPECT_EQ(handler.getRetentionFlags(p, 5), std::optional<int>(0x1000));
    flags = fromText<App::RetentionFlags>("<RetentionFlags dataAging=\"1\" allSwitches=\"1\"/>");
    EXPECT_EQ(handler.getRetentionFlags(p, 5), std::optional<int>(0x13FF));
    // A new copy starts from 0; without a message the stored word stands.
    EXPECT_EQ(handler.getRetentionFlags(p, 0), std::optional<int>(0x3FF));
    App::RetentionFlags* none = nullptr;
    EXPECT_EQ(handler.getRetentionFlags(none, 5), std::optional<int>(0x13FF));
}

TEST_F(FlagWords, MediaRefreshSwitch) {
    // A single switch on bit 0x1, with 0x6 as the background it must leave alone.
    const Switch switches[] = {{1, 0x1}};
    checkSwitches<App::MediaRefreshFlags>(
        switches, 0x6, [&](App::MediaRefreshFlags& flags, std::uint64_t stored) {
            // As with retention, the stored word comes from copy 5's row, so it is replaced before
            // each call.
            execSql("DELETE FROM archCopyMediaRefreshProp");
            execSql("INSERT INTO archCopyMediaRefreshProp (copyId, flags) VALUES (5, " +
                    std::to_string(stored) + ")");
            App::MediaRefreshFlags* p = &flags;
            return static_cast<std::uint32_t>(handler.getMediaRefreshFlags(p, 5).value_or(-1));
        });
}

// Copy 5 has two rows, and the word starts from the later one (5), not 2. Switching
// refreshOnRetirementThreshold off clears 0x1 from it, giving 4. Copy 6 has no row and starts from
// 0.
TEST_F(FlagWords, MediaRefreshStartsFromTheLastRow) {
    execSql("INSERT INTO archCopyMediaRefreshProp (copyId, flags) VALUES (5, 2)");
    execSql("INSERT INTO archCopyMediaRefreshProp (copyId, flags) VALUES (5, 5)");
    App::MediaRefreshFlags flags;
    App::MediaRefreshFlags* p = &flags;
    EXPECT_EQ(handler.getMediaRefreshFlags(p, 5), std::optional<int>(5));
    flags.refreshOnRetirementThreshold.set(0);
    EXPECT_EQ(handler.getMediaRefreshFlags(p, 5), std::optional<int>(4));
    EXPECT_EQ(handler.getMediaRefreshFlags(p, 6), std::optional<int>(0));
}

// Partitions are the subStores summed over every zorozUdedes: 2 + 0 + 3 = 5. A dedupeStore without
// zorozUdedes, or no dedupeStore at all, counts 0.
TEST_F(FlagWords, PartitionsCountEverySubStoreOfEveryZorozUdede) {
    const struct {
        const char* description;
        int partitions;
    } cases[] = {
        {"<StoragePolicyCopyInfo/>", 0},
        {"<StoragePolicyCopyInfo><dedupeStore><store/></dedupeStore></StoragePolicyCopyInfo>", 0},
        {"<StoragePolicyCopyInfo><dedupeStore><zorozUdedes><subStores/><subStores/></zorozUdedes>"
         "<zorozUdedes/><zorozUdedes><subStores/><subStores/><subStores/></zorozUdedes></dedupeStore>"
         "</StoragePolicyCopyInfo>",
         5},
    };
    for (const auto& c : cases) {
        auto info = fromText<App::StoragePolicyCopyInfo>(c.description);
        App::StoragePolicyCopyInfo* copy = &info;
        EXPECT_EQ(handler.getNumberOfPartitions(copy), c.partitions) << c.description;
    }
}

}  // namespace
