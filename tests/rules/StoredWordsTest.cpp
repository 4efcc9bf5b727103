// The converters against the stored rows they start from: a stored word written out as switches and
// read back, what a missing row and an unreadable one do.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "RulesFixture.h"
#include "messages/App/ArchiveTask.h"
#include "messages/App/SparseCopyHeader.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"

namespace {

// Helpers for building messages: one round-trips a message through its text form, the other sets
// every switch to 2.
class StoredWords : public RulesTest {
  protected:
    // The message after a trip through its text form, as an export file carries it.
    template <class T>
    static T throughText(const T& msg) {
        // Parsing the text again shows only what the text form keeps, as an imported export would.
        return fromText<T>(toText(msg));
    }
    // Every switch of the message set to 2.
    template <class T>
    static T allUnchanged() {
        T msg;
        // setSwitch fails the test if any described field is not an Int64. Every field becomes 2,
        // which these tests use as "unchanged" against the stored word.
        for (const xj::FieldDesc& field : T::describe()) setSwitch(msg, field.index, 2);
        return msg;
    }
};

TEST_F(StoredWords, PolicyWordWrittenOutAndReadBack) {
    // insertPolicy stores this word cast to int32. Bits 0x2000000 and 0x4000000 are included to
    // show the export leaves them out.
    const std::uint32_t stored = 0x1 | 0x4 | 0x20 | 0x100 | 0x800 | 0x4000 | 0x10000 | 0x20000 | 0x100000 |
                                 0x800000 | 0x2000000 | 0x4000000;
    insertPolicy(4, stored);
    App::StoragePolicyFlags exported;
    App::StoragePolicyFlags* p = &exported;
    handler.setArchiveGroupFlags(p, 4);
    // The scale-out pool switch is left unset by the export rather than written as 0.
    EXPECT_FALSE(exported.scaleoutPool.isSet());
    EXPECT_EQ(exported.flag18.get(), 1);
    EXPECT_EQ(exported.flag19.get(), 1);
    // Later reads use the round-tripped export, so a switch lost in the text form would show as a
    // missing bit.
    exported = throughText(exported);

    // A new policy made from the export has every bit the switches carry; the scale-out pool and
    // the bits no switch names are not exported.
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, static_cast<const ArchGroup_t*>(nullptr)),
              static_cast<int>(stored & ~(0x2000000u | 0x4000000u)));
    // Read over the stored policy, the export changes nothing; neither does a message of 2s.
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, 4), std::optional<int>(stored));
    // Over stored policy 4, a message of 2s returns the stored word unchanged, including the two
    // bits no switch names.
    auto unchanged = allUnchanged<App::StoragePolicyFlags>();
    p = &unchanged;
    EXPECT_EQ(handler.getArchiveGroupFlags(p, false, false, 4), std::optional<int>(stored));
}

TEST_F(StoredWords, PolicyExportOfNoPolicyAndOfANegativeWord) {
    App::StoragePolicyFlags zero;
    App::StoragePolicyFlags* p = &zero;
    // Policy id 0 reads no row. Every field except index 21 is set, and globalStoragePolicy is set
    // to 0.
    handler.setArchiveGroupFlags(p, 0);
    for (const xj::FieldDesc& field : App::StoragePolicyFlags::describe()) {
        EXPECT_EQ(zero.isSet(field.index), field.index != 21) << field.name;
    }
    EXPECT_EQ(zero.globalStoragePolicy.get(), 0);

    // 0x80000001 cast to int32 is negative. Exporting it writes no switch at all, yet sets no
    // error code, unlike the missing row of policy 99 further down.
    insertPolicy(5, 0x80000001u);
    App::StoragePolicyFlags negative;
    p = &negative;
    handler.setArchiveGroupFlags(p, 5);
    EXPECT_EQ(toText(negative), "<StoragePolicyFlags/>");
    EXPECT_EQ(handler.m_errorCode, 0);
}

TEST_F(StoredWords, CopyWordWrittenOutAndReadBack) {
    struct Case {
        std::uint32_t stored;
        const char* exported;    // the switches the export writes
        std::uint32_t readBack;  // the word a new copy gets from them
    } cases[] = {
        // Verification of all backups alone is written as "unchanged", so a new copy does not get it.
        {0x1 | 0x2 | 0x8 | 0x80 | 0x100000 | 0x1000000 | 0x2000000,
         "<StoragePolicyCopyFlags copyFlag1=\"1\" combineStreams=\"0\" alternateWhenOffline=\"1\" "
         "alternateWhenBusy=\"0\" demultiplex=\"0\" eraseAfterRecycle=\"0\" verifyBoth=\"2\" "
         "loadBalance=\"0\" "
         "inlineCopy=\"0\" parallelCopy=\"0\" selectLastFull=\"0\" waitForLastFull=\"0\" "
         "addDataPathsAutomatically=\"0\" noInlineToSameLibrary=\"0\" noCopyToSameLibrary=\"0\" "
         "keyOnMedia=\"0\" "
         "copyFlag19=\"0\" siloCopy=\"0\" encryptionMode100000=\"1\" encryptionMode800000=\"0\" "
         "encryptionMode200000=\"0\" encryptionModifier400000=\"0\" worm=\"1\" mediaRefresh=\"1\" "
         "copyFlag27=\"0\" "
         "copyFlag28=\"0\" copyFlag29=\"0\" copyFlag30=\"0\" copyFlag31=\"0\"/>",
         0x2 | 0x8 | 0x100000 | 0x1000000 | 0x2000000},
        {0x80 | 0x100 | 0x600000,
         "<StoragePolicyCopyFlags copyFlag1=\"0\" combineStreams=\"0\" alternateWhenOffline=\"0\" "
         "alternateWhenBusy=\"0\" demultiplex=\"0\" eraseAfterRecycle=\"0\" verifyBoth=\"1\" "
         "loadBalance=\"0\" "
         "inlineCopy=\"0\" parallelCopy=\"0\" selectLastFull=\"0\" waitForLastFull=\"0\" "
         "addDataPathsAutomatically=\"0\" noInlineToSameLibrary=\"0\" noCopyToSameLibrary=\"0\" "
         "keyOnMedia=\"0\" "
         "copyFlag19=\"0\" siloCopy=\"0\" encryptionMode100000=\"0\" encryptionMode800000=\"0\" "
         "encryptionMode200000=\"1\" encryptionModifier400000=\"1\" worm=\"0\" mediaRefresh=\"2\" "
         "copyFlag27=\"0\" "
         "copyFlag28=\"0\" copyFlag29=\"0\" copyFlag30=\"0\" copyFlag31=\"0\"/>",
         0x80 | 0x100 | 0x600000},
    };
    // Each case gets its own copy id starting at 11; insertCopy always puts it under policy 1.
    int copyId = 10;
    for (const Case& c : cases) {
        insertCopy(++copyId, c.stored);
        App::StoragePolicyCopyFlags exported;
        App::StoragePolicyCopyFlags* p = &exported;
        handler.setArchiveGroupCopyFlags(p, copyId);
        // The export lists every switch of the copy word in a fixed order, so the whole text is
        // compared. 0x80 alone is written as verifyBoth 2, while 0x80 with 0x100 is written as 1.
        EXPECT_EQ(toText(exported), c.exported);

        App::StoragePolicyCopyInfo info;
        info.copyFlags.set(throughText(exported));
        App::StoragePolicyCopyInfo* copy = &info;
        App::SelectiveCopyRules* none = nullptr;
        // A null row makes this a new copy, so only the round-tripped switches count. In the first
        // case the word comes back without 0x1 and 0x80.
        EXPECT_EQ(handler.getArchiveGroupCopyFlags(copy, none, nullptr), static_cast<int>(c.readBack));

        ArchGroupCopy_t row;
        row.flags = static_cast<int>(c.stored);
        info.copyFlags.set(allUnchanged<App::StoragePolicyCopyFlags>());
        // Against a row holding the stored word, a message of 2s returns that word whole.
        EXPECT_EQ(handler.getArchiveGroupCopyFlags(copy, none, &row), static_cast<int>(c.stored));
    }
}

TEST_F(StoredWords, ExtendedAndDeduplicationWordsWrittenOutAndReadBack) {
    const long long extended = 0x1 | 0x8 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x8000 | 0x10000 | 0x20000 |
                               0x40000 | 0x200000 | (1LL << 33);
    const std::uint32_t dedupe = 0x2 | 0x8 | 0x40000 | 0x8000000 | 0x40000000;
    // Copy 7 also gets copy word 0x100000. The extended word includes bit 33, above the low 32
    // bits.
    insertCopy(7, 0x100000, extended, dedupe);

    App::StoragePolicyCopyInfo info;
    // The setters fill info's own sub-messages, so the later round trip carries both words
    // together.
    App::StoragePolicyCopyExtendedFlags* e = &info.extendedFlags.edit();
    App::DedupeFlags* d = &info.dedupeFlags.edit();
    handler.setArchiveGroupCopyExtendedFlags(e, 7);
    handler.setDedupFlags(d, 7);
    EXPECT_EQ(info.extendedFlags.get().extendedFlag11.get(), 1);
    EXPECT_EQ(info.extendedFlags.get().overrideGlobalRetention.get(), 1);
    EXPECT_FALSE(info.extendedFlags.get().extendedFlag12.isSet());
    EXPECT_FALSE(info.extendedFlags.get().extendedFlag17.isSet());
    // The whole copy info goes through text, and the new-copy checks below read the result.
    info = throughText(info);

    // A new secondary copy from the export: all but the unwritten bits and those above 32 bits.
    App::StoragePolicyCopyInfo* copy = &info;
    // Copy type 1 is set on the round-tripped info before the new-copy read. The expected value is
    // the stored word without 0x40000, 0x200000 and bit 33.
    info.copyType.set(1);
    EXPECT_EQ(handler.getArchiveGroupCopyExtendedFlags(copy, nullptr, false),
              extended & ~(0x40000LL | 0x200000LL | (1LL << 33)));
    // The dedupe pointer is taken again after info was replaced by its round-tripped copy.
    d = &info.dedupeFlags.edit();
    EXPECT_EQ(handler.getDedupFlags(d, nullptr), static_cast<int>(dedupe));

    ArchGroupCopy_t row;
    row.extendedFlags = extended;
    row.dedupeFlags = static_cast<int>(dedupe);
    info.extendedFlags.set(allUnchanged<App::StoragePolicyCopyExtendedFlags>());
    info.dedupeFlags.set(allUnchanged<App::DedupeFlags>());
    d = &info.dedupeFlags.edit();
    // With the row and a message of 2s, the whole 64-bit extended word comes back, bit 33
    // included, as does the dedupe word.
    EXPECT_EQ(handler.getArchiveGroupCopyExtendedFlags(copy, &row, false), extended);
    EXPECT_EQ(handler.getDedupFlags(d, &row), static_cast<int>(dedupe));
}

TEST_F(StoredWords, AWordOfZeroOrCopyZeroWritesNothing) {
    insertCopy(3, 0, 0, 0);
    App::StoragePolicyCopyInfo info;
    App::StoragePolicyCopyFlags* c = &info.copyFlags.edit();
    App::StoragePolicyCopyExtendedFlags* e = &info.extendedFlags.edit();
    App::DedupeFlags* d = &info.dedupeFlags.edit();
    // Copy 3 has all-zero words and copy id 0 has no row. Neither call writes a switch, and the
    // error code stays 0, unlike the missing copy 99 below.
    for (int copyId : {3, 0}) {
        handler.setArchiveGroupCopyFlags(c, copyId);
        handler.setArchiveGroupCopyExtendedFlags(e, copyId);
        handler.setDedupFlags(d, copyId);
    }
    EXPECT_EQ(toText(info),
              "<StoragePolicyCopyInfo><copyFlags/><extendedFlags/><dedupeFlags/></StoragePolicyCopyInfo>");
    EXPECT_EQ(handler.m_errorCode, 0);
}

// The retention word written out: field 3 is the inverse of its bit, field 10 is 1 or "unchanged".
TEST_F(StoredWords, RetentionWordWrittenOut) {
    // 0x3FF sets all ten bits and 0 clears them. dataAging is written inverted, and allSwitches is
    // written as 2 for 0.
    const struct {
        std::uint32_t word;
        const char* exported;
    } cases[] = {
        {0x3FF,
         "<RetentionFlags lastFullOfPeriod=\"1\" retentionFlag2=\"1\" dataAging=\"0\" manageDiskSpace=\"1\" "
         "ignoreJobDependency=\"1\" jobsFromPreviousTier=\"1\" retentionFlag7=\"1\" retainByJobs=\"1\" "
         "retentionFlag9=\"1\" allSwitches=\"1\"/>"},
        {0,
         "<RetentionFlags lastFullOfPeriod=\"0\" retentionFlag2=\"0\" dataAging=\"1\" manageDiskSpace=\"0\" "
         "ignoreJobDependency=\"0\" jobsFromPreviousTier=\"0\" retentionFlag7=\"0\" retainByJobs=\"0\" "
         "retentionFlag9=\"0\" allSwitches=\"2\"/>"},
    };
    for (const auto& c : cases) {
        App::RetentionFlags flags;
        // The word is written from the shared field table alone, without a database row.
        rules::writeFlagFields(rules::kRetentionFlagFields, c.word, flags);
        EXPECT_EQ(toText(flags), c.exported);
        // Read back over nothing, the switches give the word again.
        App::RetentionFlags* p = &flags;
        // Over id 0 both texts give their word back, so inverted dataAging and allSwitches of 2
        // decode to the same bits that were written.
        EXPECT_EQ(handler.getRetentionFlags(p, 0), std::optional<int>(c.word));
    }
}

// Exporting from a row that is not there reports it and leaves the message as it was.
TEST_F(StoredWords, MissingRowOnExportIsReportedAndTouchesNothing) {
    // Each of the four sub-messages holds a switch, so a change by any setter shows in the text
    // compared afterwards.
    const std::string before =
        "<StoragePolicyCopyInfo><policyFlags flag1=\"2\"/><copyFlags worm=\"1\"/><extendedFlags "
        "dynamicStreams=\"0\"/>"
        "<dedupeFlags clientSide=\"1\"/></StoragePolicyCopyInfo>";
    // Each export targets id 99, for which the fixture holds no policy or copy row.
    const std::function<void(EvArchMgrXML&, App::StoragePolicyCopyInfo&)> exports[] = {
        [](EvArchMgrXML& h, App::StoragePolicyCopyInfo& i) {
            App::StoragePolicyFlags* p = &i.policyFlags.edit();
            h.setArchiveGroupFlags(p, 99);
        },
        [](EvArchMgrXML& h, App::StoragePolicyCopyInfo& i) {
            App::StoragePolicyCopyFlags* p = &i.copyFlags.edit();
            h.setArchiveGroupCopyFlags(p, 99);
        },
        [](EvArchMgrXML& h, App::StoragePolicyCopyInfo& i) {
            App::StoragePolicyCopyExtendedFlags* p = &i.extendedFlags.edit();
            h.setArchiveGroupCopyExtendedFlags(p, 99);
        },
        [](EvArchMgrXML& h, App::StoragePolicyCopyInfo& i) {
            App::DedupeFlags* p = &i.dedupeFlags.edit();
            h.setDedupFlags(p, 99);
        },
    };
    for (const auto& run : exports) {
        // A fresh handler per export means the expected error code must come from that export
        // alone.
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_localeId = 0;
        auto info = fromText<App::StoragePolicyCopyInfo>(before);
        run(fresh, info);
        EXPECT_EQ(fresh.m_errorCode, 0x50000012);
        EXPECT_EQ(fresh.m_errorText, "The database could not be read.");
        EXPECT_EQ(toText(info), before);
    }
}

// A stored row that cannot be read is a failure the caller sees, never a word of 0 that an update would
// store.
TEST_F(StoredWords, UnreadableRowFailsTheConversion) {
    // Each case drops the named table, then the lambda returns true when it saw the failure: no
    // value, an empty export or a false result.
    struct Case {
        const char* table;
        std::function<bool(EvArchMgrXML&)> failed;
    } cases[] = {
        {"archGroup",
         [](EvArchMgrXML& h) {
             App::StoragePolicyFlags flags;
             App::StoragePolicyFlags* p = &flags;
             return !h.getArchiveGroupFlags(p, false, false, 4).has_value();
         }},
        {"archGroup",
         [](EvArchMgrXML& h) {
             App::StoragePolicyFlags flags;
             App::StoragePolicyFlags* p = &flags;
             h.setArchiveGroupFlags(p, 4);
             return toText(flags) == "<StoragePolicyFlags/>";
         }},
        {"archGroupCopy",
         [](EvArchMgrXML& h) {
             App::StoragePolicyCopyFlags flags;
             App::StoragePolicyCopyFlags* p = &flags;
             h.setArchiveGroupCopyFlags(p, 7);
             return toText(flags) == "<StoragePolicyCopyFlags/>";
         }},
        {"archGroupCopy",
         [](EvArchMgrXML& h) {
             App::StoragePolicyCopyInfo info;
             // The request carries DDB rules, so getCreateNewDDBRules works with copy 7, whose
             // table is dropped in this case.
             info.newDDBRules.edit().dayRule.set(2);
             App::StoragePolicyCopyInfo* copy = &info;
             App::ArchiveTask task;
             App::ArchiveTask* t = &task;
             return !h.getCreateNewDDBRules(copy, 7, t);
         }},
        {"archTask",
         [](EvArchMgrXML& h) {
             // Copy 8 names seal store task 3, so the conversion reaches archTask, which is the
             // dropped table here.
             execSql(
                 "INSERT INTO archGroupCopy (id, archGroupId, name, sealStoreTaskId) VALUES (8, 1, 'C8', 3)");
             App::StoragePolicyCopyInfo info;
             App::StoragePolicyCopyInfo* copy = &info;
             App::ArchiveTask task;
             App::ArchiveTask* t = &task;
             return !h.getCreateNewDDBRules(copy, 8, t);
         }},
        {"archAgingRule",
         [](EvArchMgrXML& h) {
             App::RetentionFlags flags;
             App::RetentionFlags* p = &flags;
             return !h.getRetentionFlags(p, 7).has_value();
         }},
        {"archCopyMediaRefreshProp",
         [](EvArchMgrXML& h) {
             App::MediaRefreshFlags flags;
             App::MediaRefreshFlags* p = &flags;
             return !h.getMediaRefreshFlags(p, 7).has_value();
         }},
        {"archSelectiveCopy",
         [](EvArchMgrXML& h) {
             TwEntities::StoragePolicyCopyEntity entity;
             entity.copyId.set(7);
             TwEntities::StoragePolicyCopyEntity* e = &entity;
             App::SelectiveCopyRules* none = nullptr;
             App::SparseCopyHeader header;
             App::SparseCopyHeader* h2 = &header;
             return !h.getSelectiveCopyRules(e, none, h2, false);
         }},
        {"archSelectiveCopy",
         [](EvArchMgrXML& h) {
             App::SelectiveCopyRules rules;
             App::SelectiveCopyRules* p = &rules;
             h.setSelectiveCopyRules(p, 7);
             return toText(rules) == "<SelectiveCopyRules/>";
         }},
    };
    for (const Case& c : cases) {
        // The drop below affects only this case's database, so later cases still have all their
        // tables.
        TempDatabase db;  // each case on a database of its own
        // With the table gone, every read from it fails the way an unreadable row does.
        execSql(std::string("DROP TABLE ") + c.table);
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_localeId = 0;
        // Each failure must also set the catalogue's read error on the fresh handler.
        EXPECT_TRUE(c.failed(fresh)) << c.table;
        EXPECT_EQ(fresh.m_errorCode, 0x50000012) << c.table;
        EXPECT_EQ(fresh.m_errorText, "The database could not be read.") << c.table;
    }
}

}  // namespace
