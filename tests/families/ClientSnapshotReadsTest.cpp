// Reads whose details callers rely on: job-attempt totals and the row flag, the top-one existence tests,
// the region lookup, heap texts and fixed-width texts of rows, and the shared partition row layout.
#include <cstddef>
#include <string>

#include "ClientSnapshotWorld.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "TestDb.h"

using namespace clientsnap;

// Partition lists of the platform's media database service are arrays of this row.
static_assert(offsetof(IdxSIDBSubStore_t, EndLogSequence) ==
              offsetof(IdxSIDBSubStore_t, StartLogSequence) + 129);
// With EndLogSequence already 129 bytes past StartLogSequence, the three sequence texts sit back
// to back with no padding between them.
static_assert(offsetof(IdxSIDBSubStore_t, SnapLogSequence) ==
              offsetof(IdxSIDBSubStore_t, EndLogSequence) + 129);
// A field inserted or resized ahead of PrimaryId that moves it off an 8-byte boundary fails the
// build here.
static_assert(offsetof(IdxSIDBSubStore_t, PrimaryId) % 8 == 0);
// Checked on its own because fields between PrimaryId and ZeroRefBatchSeq can shift it while
// PrimaryId stays aligned.
static_assert(offsetof(IdxSIDBSubStore_t, ZeroRefBatchSeq) % 8 == 0);

namespace {

class ClientSnapshotReads : public DbTest {
  protected:
    // Each test starts from the rows buildWorld writes, so ids and totals below refer to that
    // data.
    void SetUp() override { buildWorld(); }
};

// Result of one attempt scan: the sums, the flag getNextRow writes, and the code that ended the
// scan.
struct Totals {
    // 64-bit sums, so that one 5000000000-byte row does not overflow.
    long long uncompressed = 0, compressed = 0, objects = 0;
    int flag = 0;
    int rc = 0;
};

// Reads every attempt row of a job and sums three columns. For job 100 the three rows give 1000 +
// 2000 + 5000000000 uncompressed bytes.
Totals attemptTotals(int job) {
    Totals t;
    JMBkpAtmptStats b(nullptr);
    b.setWhere("jobId = %d", job);
    // The loop stops on any nonzero code, not only on end of data, so callers must check rc. rc
    // ends at 100 whether or not rows came, and only flag (1 or 0) tells the two apart.
    while ((t.rc = getNextRow(&b, &t.flag, -1, 0)) == 0) {
        t.uncompressed += b.getDataPtr()->unCompBytes;
        t.compressed += b.getDataPtr()->compBytes;
        t.objects += b.getDataPtr()->numObjects;
    }
    return t;
}

// Single-row existence probe. condition is a format receiving policy as its one argument (policy 5
// yields "archgrpid = 5"), and the probe returns 0 when a row matches or 100 when none does.
template <class X>
int existence(X& b, const char* condition, int policy) {
    b.setIsolationType(4);
    b.setWhere(condition, policy);
    // Gives "SELECT TOP 1" in the statement text, which the executed SQL carries as a trailing "
    // LIMIT 1" instead.
    b.setTop(1);
    return getOneRow(&b, false, -1, 0);
}

}  // namespace

TEST_F(ClientSnapshotReads, AttemptTotalsSumEveryRowAndTheFlagTellsWhetherOneCame) {
    Totals t = attemptTotals(100);
    EXPECT_EQ(t.rc, 100);
    EXPECT_EQ(t.flag, 1);
    // The 5000000000 term exceeds 32 bits, so a narrowed sum would fail here.
    EXPECT_EQ(t.uncompressed, 1000 + 2000 + 5000000000LL);
    EXPECT_EQ(t.compressed, 400 + 900 + 1);
    EXPECT_EQ(t.objects, 7 + 3 + 1);

    // Job 300 has no attempts: the same rc of 100, with flag left at 0 and every sum at 0.
    Totals none = attemptTotals(300);
    EXPECT_EQ(none.rc, 100);
    EXPECT_EQ(none.flag, 0);
    EXPECT_EQ(none.uncompressed + none.compressed + none.objects, 0);
}

TEST_F(ClientSnapshotReads, PickedJobExistenceTestsReadOneRow) {
    JMJobSnapshotStats many(nullptr);
    EXPECT_EQ(existence(many, kPickedForBackupCopy, 5), 0);
    EXPECT_EQ(
        many.statementText(),
        "SELECT TOP 1 jobId, zoneraId, materializationStatus, disabled, materializationJobId, appId, "
        "archGrpId, unPickReason, flags FROM JMJobSnapshotStats WHERE archgrpid = 5 and (disabled & 1) = 0 "
        "and materializationStatus in (101, 102, 103) ORDER BY jobId, zoneraId");
    // " LIMIT 1" is exactly 8 characters, the tail taken here.
    EXPECT_EQ(many.executedSql().substr(many.executedSql().size() - 8), " LIMIT 1");
    EXPECT_EQ(many.getDataPtr()->jobId, 5);
    JMJobSnapshotStats disabled(nullptr);
    // Policy 2 finds no row passing the condition, so the probe returns 100.
    EXPECT_EQ(existence(disabled, kPickedForBackupCopy, 2), 100);

    JMJobSnapDeferredCatalogStats catalogued(nullptr);
    EXPECT_EQ(existence(catalogued, kPickedForDeferredCatalog, 3), 0);
    EXPECT_EQ(catalogued.getDataPtr()->jobId, 4);
    JMJobSnapDeferredCatalogStats unpicked(nullptr);
    EXPECT_EQ(existence(unpicked, kPickedForDeferredCatalog, 4), 100);
}

TEST_F(ClientSnapshotReads, RegionLookupBindsTheNameAndReadsItsCode) {
    // "o'Region" holds a quote that would end an inline literal early. Finding neither name in the
    // executed SQL shows the value is passed as a parameter through NAME_KEY(?).
    for (const char* name : {"EU-WEST-1", "o'Region"}) {
        App_CloudVendorRegion b(nullptr);
        b.newSetIsolationType(4);
        b.setWhere("RegionName = N'%s'", name);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0) << name;
        EXPECT_EQ(b.executedSql().find(name), std::string::npos);
        EXPECT_NE(b.executedSql().find("WHERE \"RegionNameKey\" = NAME_KEY(?) ORDER BY Id"), std::string::npos)
            << b.executedSql();
    }
    App_CloudVendorRegion missing(nullptr);
    missing.newSetIsolationType(4);
    missing.setWhere("RegionName = N'%s'", "mars-1");
    // An unknown region reads no row and returns 100, not an error.
    EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
}

// Null texts map to "-". The rows "-", "second", "-" prove a text fetched for one row is not left
// showing on the next.
TEST_F(ClientSnapshotReads, HeapTextsFollowEachFetchedRow) {
    execSql("UPDATE APP_Client SET clientDescription = 'second' WHERE id = 2");
    execSql("UPDATE JMBkpAtmptStats SET zorozUdede = 'z' WHERE number = 2");
    SMControlHost hosts(nullptr);
    EXPECT_EQ(
        readAll(hosts, [](SMControlHost_t& r) { return std::string(r.Properties ? r.Properties : "-"); }),
        (std::vector<std::string>{"-", "<props/>", "-"}));
    APP_Client clients(nullptr);
    EXPECT_EQ(
        readAll(clients,
                [](APP_Client_t& r) { return std::string(r.clientDescription ? r.clientDescription : "-"); }),
        (std::vector<std::string>{"-", "second", "-"}));
    JMBkpAtmptStats attempts(nullptr);
    attempts.setWhere("jobId = %d", 100);
    EXPECT_EQ(readAll(attempts,
                      [](JMBkpAtmptStats_t& r) { return std::string(r.zorozUdede ? r.zorozUdede : "-"); }),
              (std::vector<std::string>{"-", "-", "z"}));

    // A binding destroyed holding a fetched text frees it.
    SMRelationNodeInfo info(nullptr);
    info.setWhere("SMRelationNodeId = %d", 1);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    // The test ends while info still holds this fetched text.
    EXPECT_STREQ(info.getDataPtr()->ResourcePools, "5;7");
}

// Copies of the row own separate ResourcePools buffers, so the copy still reads "3;4" after source
// is destroyed.
TEST(ClientSnapshotRows, NodeInfoCopiesOwnTheirResourcePools) {
    SMRelationNodeInfo_t target;
    putHeap(target.ResourcePools, "1;2");
    {
        SMRelationNodeInfo_t source;
        source.SMRelationNodeId = 7;
        put(source.ProvisionPolicy, "p");
        putHeap(source.ResourcePools, "3;4");
        // target's earlier "1;2" is replaced, and its pointer differs from source's.
        target = source;
        EXPECT_NE(target.ResourcePools, source.ResourcePools);

        SMRelationNodeInfo binding(nullptr);
        // setValues also copies the text into the binding's own buffer.
        binding.setValues(&source);
        EXPECT_STREQ(binding.getDataPtr()->ResourcePools, "3;4");
        EXPECT_NE(binding.getDataPtr()->ResourcePools, source.ResourcePools);
    }
    EXPECT_EQ(target.SMRelationNodeId, 7);
    EXPECT_STREQ(target.ProvisionPolicy, "p");
    EXPECT_STREQ(target.ResourcePools, "3;4");

    SMRelationNodeInfo_t empty;
    // Assigning or copying a row with no text leaves the pointer null rather than pointing at an
    // empty string.
    target = empty;
    EXPECT_EQ(target.ResourcePools, nullptr);
    SMRelationNodeInfo_t copied(empty);
    EXPECT_EQ(copied.ResourcePools, nullptr);
}

// A 1500-character text is stored cut to vFiler's width; the update still succeeds and also sets
// vFilerId.
TEST_F(ClientSnapshotReads, TooLongTextEntersTheRowCutToItsWidth) {
    std::string volume(1500, 'v');
    SMRelationNode update(nullptr);
    update.setWhere("SMRelationNodeId = %d", 2);
    ASSERT_EQ(update.rowUpdate("vFiler = '%s',vFilerId =%d", volume.c_str(), 3), 0);

    SMRelationNode read(nullptr);
    read.setWhere("SMRelationNodeId = %d", 2);
    ASSERT_EQ(getOneRow(&read, false, -1, 0), 0);
    // The expected length is sizeof minus one, leaving room for the terminator.
    EXPECT_EQ(std::string(read.getDataPtr()->vFiler), volume.substr(0, sizeof read.getDataPtr()->vFiler - 1));
    EXPECT_EQ(read.getDataPtr()->vFilerId, 3);
}

// A default-constructed row starts with zeroed numbers and empty fixed texts.
TEST(ClientSnapshotRows, FreshPartitionRowIsEmpty) {
    IdxSIDBSubStore_t row;
    EXPECT_EQ(row.SIDBStoreId + row.SubStoreId + row.ClientId + row.PageSize, 0);
    EXPECT_EQ(row.PrimaryId + row.ExtendedFlags + row.FirstBackupTime, 0);
    for (const char* text : {row.SIDBSnapPath, row.DDBBackupKHGUID, row.StartLogSequence, row.EndLogSequence,
                             row.SnapLogSequence})
        EXPECT_STREQ(text, "");
}
