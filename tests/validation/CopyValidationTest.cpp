// The validation of a copy description: each description breaks one rule (or, for the order cases,
// several), and the first broken rule in the list's order gives the error id and text arguments.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Db/Tbl/archGroupCopy.h"
#include "ValidationWorld.h"
#include "db/DBtable.h"
#include "messages/App/StoragePolicyCopyInfo.h"

namespace {

// What the caller hands to the validation besides the description.
struct Call {
    // copy is rewritten in place when the validation passes. copyType 1 is the default, and only
    // the selective-copy case sets 2. An empty row makes the call a new copy, handed over as a
    // null row pointer.
    App::StoragePolicyCopyInfo copy;
    int copyFlags = 0;
    long long extendedFlags = 0;
    int dedupeFlags = 0;
    int policyFlags = 0;
    int encType = 0;
    int encKeyLen = 0;
    int copyType = 1;
    std::optional<ArchGroupCopy_t> row;  // an update's current copy row

    // Turns the call into an update of copy `id` whose row has these words.
    void update(int id, int sourceCopyId, int rowDedupeFlags = 0) {
        // The description's copyId and the row's id get the same id, so the validation sees one
        // copy from both sides.
        copy.copy.edit().copyId.set(id);
        ArchGroupCopy_t current;
        current.id = id;
        current.sourceCopyId = sourceCopyId;
        current.dedupeFlags = rowDedupeFlags;
        row = current;
    }
};

// A new secondary copy of policy 2 on the disk library through ma-north, fed by copy 1: every rule holds.
Call newCopy() {
    Call call;
    // Library 1 and ZorozUdede 101 are given by both id and name, so cases that clear or change
    // one of them test each lookup on its own.
    call.copy = fromText<App::StoragePolicyCopyInfo>(
        "<StoragePolicyCopyInfo><copy copyId=\"0\" copyName=\"Copy3\" storagePolicyId=\"2\"/>"
        "<library libraryId=\"1\" libraryName=\"DiskLib\"/><zorozUdede clientId=\"101\" "
        "clientName=\"ma-north\"/>"
        "<sourceCopy copyId=\"1\"/></StoragePolicyCopyInfo>");
    return call;
}

// Appends a data path by library id and name and ZorozUdede id, and returns it so a case can also
// set its add or disable operation.
App::DataPathProperties& addDataPath(Call& call, int libraryId, const char* libraryName, int zorozUdedeId) {
    App::DataPathProperties& path = call.copy.dataPaths.add();
    path.library.edit().libraryId.set(libraryId);
    path.library.edit().libraryName.set(libraryName);
    path.zorozUdede.edit().clientId.set(zorozUdedeId);
    return path;
}

// Copy 2 follows global policy 10, whose primary copy 11 writes through drive pool 2 only.
const char* const kGlobalPolicyOfCopy2 =
    "INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (10, 11, 'Global', 256);"
    "INSERT INTO archGroupCopy (id, archGroupId, name, dedupeFlags) VALUES (11, 10, 'Global primary', %d);"
    "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 10, 1);"
    "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES (11, 2, 102, 7, "
    "0)";

// Fills the %d of the template with the dedupe flags of the global policy's primary copy 11. The
// statements run to a few hundred characters, within the 1024-byte buffer.
std::string globalPolicyOfCopy2(int gdspDedupeFlags) {
    char sql[1024];
    std::snprintf(sql, sizeof sql, kGlobalPolicyOfCopy2, gdspDedupeFlags);
    return sql;
}

// Copy 5 of policy 2 lies on the Lumora cloud library.
const char* const kLumoraCopy5 =
    "INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (5, 2, 'Cloud');"
    "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES (5, 7, 101, 7, 0)";

// Runs each ';'-separated statement by itself and skips empty pieces, so an empty string runs
// nothing. For "a;b": start 0 finds ';' at 1 and runs "a"; start 2 finds none, runs "b", and the
// loop ends at 4.
void runSql(const std::string& statements) {
    std::size_t start = 0;
    while (start < statements.size()) {
        std::size_t end = statements.find(';', start);
        if (end == std::string::npos) end = statements.size();
        if (end > start) execSql(statements.substr(start, end - start));
        start = end + 1;
    }
}

// One validation case: name labels it through SCOPED_TRACE, change edits the call that newCopy
// builds, and text is the expected m_errorText, empty when all rules hold.
struct Case {
    const char* name;
    std::string sql;  // rows of this case only
    std::function<void(Call&)> change;
    long long code;  // 0: every rule holds
    std::string text;
};

class CopyValidation : public ValidationTest {
  protected:
    // Validates the call as a caller does; the handler keeps the error.
    bool validate(Call& call, EvArchMgrXML& on) {
        App::StoragePolicyCopyInfo* copy = &call.copy;
        return on.validateStoragePolicyCopyInfo(copy, call.copyFlags, call.extendedFlags, call.dedupeFlags,
                                                call.policyFlags, call.encType, call.encKeyLen, call.copyType,
                                                call.row ? &*call.row : nullptr);
    }
};

TEST_F(CopyValidation, TheFirstBrokenRuleGivesTheError) {
    // A case's rows last only for that case. In the SILO group the first case adds SILO copy 3 of
    // policy 2 sourced from copy 1, and its refusal 0x23000b2d comes before the cloud data path
    // one that the second case gets alone; the second and third refusals carry no text.
    const Case cases[] = {
        {"every rule holds", "", [](Call&) {}, 0, ""},
        {"age limit on a GDSP dependent, before its range", "",
         [](Call& c) {
             // A GDSP dependent (dedupeFlags 0x8000000) is refused for an age limit with a text
             // naming Copy3, not the value. The next two cases put the lower bound at 30: 29 is
             // refused with its value, and 30 passes.
             c.copy.dedupeStore.edit().store.edit().oldestEligibleObjArchiveTime.set(45);
             c.dedupeFlags = 0x8000000;
         },
         0x230000c1, "0x230000c1 [Copy3]"},
        {"age limit 29", "",
         [](Call& c) { c.copy.dedupeStore.edit().store.edit().oldestEligibleObjArchiveTime.set(29); },
         0x23000daa, "0x23000daa [29]"},
        {"age limit 30", "",
         [](Call& c) { c.copy.dedupeStore.edit().store.edit().oldestEligibleObjArchiveTime.set(30); }, 0, ""},
        {"SILO copy whose source has one, before its cloud data path",
         "INSERT INTO archGroupCopy (id, archGroupId, name, flags, sourceCopyId) VALUES (3, 2, 'Silo', "
         "524288, 1);"
         "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag) VALUES (1, 7, 101, 4)",
         [](Call& c) { c.copyFlags = 0x80000; }, 0x23000b2d, "0x23000b2d"},
        {"SILO copy whose source writes to the cloud",
         "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag) VALUES (1, 7, 101, 4)",
         [](Call& c) { c.copyFlags = 0x80000; }, 0x230009db, ""},
        {"SILO copy whose source's active store has volumes",
         "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (1, 31, 4);"
         "INSERT INTO MMVolume (VolumeId, SIDBStoreId) VALUES (1, 31)",
         [](Call& c) { c.copyFlags = 0x80000; }, 0x230009cd, ""},
        {"library named but not found, on update", "",
         [](Call& c) {
             // An update whose library has id 0 and an unknown name; the text gives the name. The
             // following new-copy case with no library at all gets the same code with an empty [].
             c.update(2, 1);
             c.copy.library.edit().libraryId.set(0);
             c.copy.library.edit().libraryName.set("NoSuchLib");
         },
         0x23000c10, "0x23000c10 [NoSuchLib]"},
        {"no library for a new copy", "", [](Call& c) { c.copy.library.clear(); }, 0x23000c10,
         "0x23000c10 []"},
        {"no library and no ZorozUdede for a new dependent of a global policy", "",
         [](Call& c) {
             // Extended flag 0x2000 lets a new copy name neither library nor ZorozUdede, where the
             // case before, without it, is refused for the missing library.
             c.copy.library.clear();
             c.copy.zorozUdede.clear();
             c.extendedFlags = 0x2000;
         },
         0, ""},
        {"ZorozUdede named but not found", "",
         [](Call& c) {
             c.copy.zorozUdede.edit().clientId.set(0);
             c.copy.zorozUdede.edit().clientName.set("ma-gone");
         },
         0x23000c11, "0x23000c11 [ma-gone]"},
        {"library before ZorozUdede", "",
         [](Call& c) {
             // Id -1 is not found even though the name DiskLib is kept, and the text shows that
             // name. This library error wins over the unknown ZorozUdede set beside it.
             c.copy.library.edit().libraryId.set(-1);
             c.copy.zorozUdede.edit().clientId.set(0);
             c.copy.zorozUdede.edit().clientName.set("ma-gone");
         },
         0x23000c10, "0x23000c10 [DiskLib]"},
        {"drive pool named but not found", "",
         [](Call& c) { c.copy.drivePool.edit().drivePoolName.set("pool-x"); }, 0x23000c0c,
         "0x23000c0c [pool-x]"},
        {"spare group named but not found", "",
         [](Call& c) { c.copy.spareMediaGroup.edit().spareMediaGroupName.set("spare-x"); }, 0x23000c14,
         "0x23000c14 [spare-x]"},
        {"global aux copy policy's copy on a disk library", "", [](Call& c) { c.extendedFlags = 0x1; },
         0x23000c07, "0x23000c07 [DiskLib]"},
        {"IBM i VTL policy with multiplexing", "",
         [](Call& c) {
             // Under policyFlags 0x4000000, multiplexing is refused with 0x23000f60 before the
             // library-type refusal that the next case, without multiplexing, gets on DiskLib.
             c.policyFlags = 0x4000000;
             c.copy.mediaSettings.edit().multiplexingFactor.set(4);
         },
         0x23000f60, "0x23000f60"},
        {"IBM i VTL policy on a library that is no VTL", "", [](Call& c) { c.policyFlags = 0x4000000; },
         0x23000f5f, "0x23000f5f"},
        {"a ZorozUdede without a drive pool in the library", "",
         [](Call& c) { c.copy.zorozUdede.edit().clientId.set(104); }, 0x50000012,
         "0x2400004f [DiskLib] [DiskLib]"},
        {"a drive pool of another ZorozUdede", "",
         [](Call& c) { c.copy.drivePool.edit().drivePoolId.set(2); }, 0x23000c09, "0x23000c09"},
        {"a data path naming a library that is not found", "",
         [](Call& c) { addDataPath(c, 0, "LostLib", 101); }, 0x23000c10, "0x23000c10 [LostLib]"},
        {"a data path added on a hidden library", "",
         [](Call& c) { addDataPath(c, 3, "HiddenLib", 101).operation.edit().add.set(1); }, 0x23000c10,
         "0x23000c10 [HiddenLib]"},
        {"the copy's own hidden library", "",
         [](Call& c) {
             // Hidden library 3 as the copy's own library is refused. The next case passes with
             // the same library once a data path is disabled.
             c.copy.library.edit().libraryId.set(3);
             c.copy.library.edit().libraryName.set("HiddenLib");
         },
         0x23000c10, "0x23000c10 [HiddenLib]"},
        {"the copy's own hidden library while a data path is disabled", "",
         [](Call& c) {
             c.copy.library.edit().libraryId.set(3);
             c.copy.library.edit().libraryName.set("HiddenLib");
             addDataPath(c, 1, "DiskLib", 101).operation.edit().disable.set(1);
         },
         0, ""},
        {"a data path of a global aux copy policy's copy on a disk library", "",
         [](Call& c) {
             // TapeLib as the copy's own library is accepted under extendedFlags 0x1; the refusal
             // comes from the disk data path and names its library.
             c.copy.library.edit().libraryId.set(2);
             c.copy.library.edit().libraryName.set("TapeLib");
             c.extendedFlags = 0x1;
             addDataPath(c, 1, "DiskLib", 101);
         },
         0x23000c07, "0x23000c07 [DiskLib]"},
        {"a tape data path of a deduplicated copy", "",
         [](Call& c) {
             // dedupeFlags 0x40000 together with a data path on TapeLib is refused, with no text
             // arguments.
             c.dedupeFlags = 0x40000;
             addDataPath(c, 2, "TapeLib", 101);
         },
         0x23000bff, "0x23000bff"},
        {"a GDSP dependent adding a data path its global policy lacks", globalPolicyOfCopy2(0),
         [](Call& c) {
             // The global policy's primary copy 11 writes only through drive pool 2 from
             // ZorozUdede 102. Adding a path through ma-north (101) on DiskLib is refused, and the
             // text names ma-north and adds a fixed message.
             c.update(2, 1);
             c.dedupeFlags = 0x8000000;
             addDataPath(c, 1, "DiskLib", 101).operation.edit().add.set(1);
         },
         0x2300065b,
         "0x2300065b [ma-north] [Cannot add datapath to the copy as it does not exist in the parent "
         "copy(Global Deduplication Policy)]"},
        {"a deduplication ZorozUdede named but not found", "",
         [](Call& c) {
             // The first deduplication ZorozUdede, 101, is found. The second gives only a name,
             // ma-ghost, which is not found and so appears in the text.
             App::AppSIDBMAInfo& host = c.copy.dedupeStore.edit().zorozUdedes.add();
             host.zorozUdede.edit().clientId.set(101);
             App::AppSIDBMAInfo& lost = c.copy.dedupeStore.edit().zorozUdedes.add();
             lost.zorozUdede.edit().clientName.set("ma-ghost");
         },
         0x23000c11, "0x23000c11 [ma-ghost]"},
        {"media refresh on a dependent of a global aux copy policy", "",
         [](Call& c) {
             c.extendedFlags = 0x2;
             c.copyFlags = 0x2000000;
         },
         0x23000c05, "0x23000c05"},
        {"picking from running jobs of a source with tape data paths", "",
         [](Call& c) {
             // Under 0x8000 the source moves to copy 2. The next case keeps copy 1 but sets
             // copyType 2, and gets its own code.
             c.extendedFlags = 0x8000;
             c.copy.sourceCopy.edit().copyId.set(2);
         },
         0x23000f50, "0x23000f50"},
        {"picking from running jobs for a selective copy", "",
         [](Call& c) {
             c.extendedFlags = 0x8000;
             c.copyType = 2;
         },
         0x23000ccc, "0x23000ccc"},
        {"cipher 9", "", [](Call& c) { c.encType = 9; }, 0x23000c0d, "0x23000c0d [9]"},
        {"cipher values without encryption", "",
         [](Call& c) {
             // Cipher and key length in the description while encType stays 0.
             c.copy.encryption.edit().cipher.set(3);
             c.copy.encryption.edit().keyLength.set(256);
         },
         0x23000c15, "0x23000c15"},
        {"cipher values on a global policy's copy that re-encrypts", "",
         [](Call& c) {
             // The same description values pass once extendedFlags 0x1000 | 0x40000 and a matching
             // encType 3 and length 256 are given.
             c.copy.encryption.edit().cipher.set(3);
             c.copy.encryption.edit().keyLength.set(256);
             c.extendedFlags = 0x1000 | 0x40000;
             c.encType = 3;
             c.encKeyLen = 256;
         },
         0, ""},
        {"encryption without a key length", "",
         [](Call& c) {
             // Encryption flag 0x800000 with cipher 3 and no key length. The next case gives
             // cipher 6 with 256 and is refused with both values in its text.
             c.copyFlags = 0x800000;
             c.encType = 3;
         },
         0x23000c16, "0x23000c16"},
        {"3-DES with 256 bits", "",
         [](Call& c) {
             c.copyFlags = 0x800000;
             c.encType = 6;
             c.encKeyLen = 256;
         },
         0x23000c0e, "0x23000c0e [6] [256]"},
        {"a GDSP copy encrypting on primary only", "",
         [](Call& c) {
             // Cipher 3 at 128 bits is not what is refused here; the code 0x23000f51 follows from
             // dedupeFlags 0x10000000.
             c.copyFlags = 0x800000;
             c.encType = 3;
             c.encKeyLen = 128;
             c.dedupeFlags = 0x10000000;
         },
         0x23000f51, "0x23000f51"},
        {"third party key management on a dependent", "",
         [](Call& c) {
             // A key provider name on a dependent with dedupeFlags 0x8000000 is refused without
             // text arguments.
             c.dedupeFlags = 0x8000000;
             c.copy.encryption.edit().keyProviderName.set("kms");
         },
         0x23000ba3, "0x23000ba3"},
        {"a dependent of a global secondary policy made primary", "",
         [](Call& c) {
             c.extendedFlags = 0x2;
             c.copy.isPrimary.set(1);
         },
         0x23000c06, "0x23000c06"},
        {"deduplication back on for a GDSP dependent while off at the GDSP", globalPolicyOfCopy2(0x100000),
         [](Call& c) {
             // Copy 11 of the GDSP and the row both hold 0x100000, while the call's dedupeFlags
             // does not.
             c.update(2, 1, 0x100000);
             c.dedupeFlags = 0x8000000;
             c.copy.library.clear();
             c.copy.zorozUdede.clear();
         },
         0x230011c9, "0x230011c9"},
        {"a new primary copy on Lumora cloud storage", "",
         [](Call& c) {
             // Library 5, CloudLib, for a new primary copy gets the same 0x23001270 as the source
             // cases below.
             c.copy.isPrimary.set(1);
             c.copy.library.edit().libraryId.set(5);
             c.copy.library.edit().libraryName.set("CloudLib");
         },
         0x23001270, "0x23001270"},
        {"a new copy fed by a copy on Lumora cloud storage", kLumoraCopy5,
         [](Call& c) { c.copy.sourceCopy.edit().copyId.set(5); }, 0x23001270, "0x23001270"},
        {"an update that moves the source to a copy on Lumora cloud storage", kLumoraCopy5,
         [](Call& c) {
             // For an update the source counts when it moves: changing it from the row's copy 1 to
             // copy 5 is refused, while the next case, whose row already has source 5, passes.
             c.update(2, 1);
             c.copy.sourceCopy.edit().copyId.set(5);
         },
         0x23001270, "0x23001270"},
        {"an update that keeps its source on Lumora cloud storage", kLumoraCopy5,
         [](Call& c) {
             c.update(2, 5);
             c.copy.sourceCopy.edit().copyId.set(5);
         },
         0, ""},
        {"an update without a source, for a copy that has one: any copy of the policy counts", kLumoraCopy5,
         [](Call& c) {
             // With no source in the description and source 1 in the row, copy 5 of policy 2 still
             // makes the update refused.
             c.update(2, 1);
             c.copy.sourceCopy.clear();
         },
         0x23001270, "0x23001270"},
        {"a new snapshot copy fed by a copy on Lumora cloud storage", kLumoraCopy5,
         [](Call& c) {
             // The same source, copy 5, passes for a snapshot copy.
             c.copy.sourceCopy.edit().copyId.set(5);
             c.copy.isSnapCopy.set(1);
         },
         0, ""},
    };
    // Each case runs inside its own transaction, rolled back at the end, with a fresh handler, so
    // neither rows nor an error from one case reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's rows go with it.
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        runSql(c.sql);
        Call call = newCopy();
        c.change(call);
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_localeId = 0;
        // validate's result must be true exactly when the expected code is 0, and the code and
        // text are checked either way.
        EXPECT_EQ(validate(call, fresh), c.code == 0);
        EXPECT_EQ(fresh.m_errorCode, c.code);
        EXPECT_EQ(fresh.m_errorText, c.text);
        tran.rollbackTran();
    }
}

TEST_F(CopyValidation, APassingDescriptionComesBackCompletedAndNormalised) {
    Call call = newCopy();
    // TapeLib is the copy's library; there is a TapeLib path for ZorozUdede 101 with spare group 3
    // and a DiskLib path for ZorozUdede 102.
    call.copy.library.edit().libraryId.set(2);
    call.copy.library.edit().libraryName.set("TapeLib");
    addDataPath(call, 2, "TapeLib", 101).spareGroup.edit().spareGroupId.set(3);
    addDataPath(call, 1, "DiskLib", 102);
    App::AuxCopyFallenBehind& alert = call.copy.fallenBehindAlert.edit();
    // amountState 1 keeps the 5 GB, while daysState 0 turns the 7 days into 0.
    alert.amountState.set(1);
    alert.amountGB.set(5);
    alert.daysState.set(0);
    alert.days.set(7);
    call.copy.selectiveCopyRules.edit().periodShift.set(3);
    // A source of -1 comes back as 0.
    call.copy.sourceCopy.edit().copyId.set(-1);

    ASSERT_TRUE(validate(call, handler)) << handler.m_errorText;
    // The drive pool of the ZorozUdede in the library, and the library's default spare group unless one
    // was given; disk libraries take no spare group.
    EXPECT_EQ(call.copy.drivePool.get().drivePoolId.get(), 3);
    // Worked through: ZorozUdede 101 on TapeLib gets drive pool 3 for the copy and for the first
    // path. The copy takes TapeLib's spare group 2, and the first path keeps its own 3. The
    // DiskLib path of 102 gets drive pool 2 and spare group 0.
    EXPECT_EQ(call.copy.spareMediaGroup.get().spareMediaGroupId.get(), 2);
    const auto& paths = call.copy.dataPaths.get();
    EXPECT_EQ(paths[0].drivePool.get().drivePoolId.get(), 3);
    EXPECT_EQ(paths[0].spareGroup.get().spareGroupId.get(), 3);
    EXPECT_EQ(paths[1].drivePool.get().drivePoolId.get(), 2);
    EXPECT_EQ(paths[1].spareGroup.get().spareGroupId.get(), 0);
    // Thresholds that are switched off, a selection period the setting does not let change, a source of -1.
    EXPECT_EQ(call.copy.fallenBehindAlert.get().amountGB.get(), 5);
    EXPECT_EQ(call.copy.fallenBehindAlert.get().days.get(), 0);
    EXPECT_EQ(call.copy.selectiveCopyRules.get().periodShift.get(), 0);
    EXPECT_TRUE(log.contains("Ignore selCopyNumPeriodToRoll [3]"));
    EXPECT_EQ(call.copy.sourceCopy.get().copyId.get(), 0);
    EXPECT_EQ(handler.m_errorCode, 0);

    // With MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD at 1, the same completed call validated again by
    // the same handler keeps period shift 3.
    execSql(
        "INSERT INTO settingsConfigParam (name, value) VALUES ('MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD', 1)");
    call.copy.selectiveCopyRules.edit().periodShift.set(3);
    ASSERT_TRUE(validate(call, handler));
    EXPECT_EQ(call.copy.selectiveCopyRules.get().periodShift.get(), 3);
}

}  // namespace
