// The library a copy's media are written in next, as the on-demand failover records it: the copy and the
// library cannot be given one for the other, and the stored row is the one asked for, on the transaction.
#include <gtest/gtest.h>

#include <type_traits>

#include "OperationsWorld.h"
#include "db/DBtable.h"
#include "managers/TWMMDBMediaInfo.h"

namespace {

static_assert(!std::is_convertible_v<MediaLibraryId, MediaCopyId> &&
              !std::is_convertible_v<long long, MediaCopyId> &&
              !std::is_convertible_v<long long, MediaLibraryId>);

class LastWriteLibrary : public OperationsTest {};

TEST_F(LastWriteLibrary, TheStoredRowNamesTheCopyAndTheLibraryAndGoesWithItsTransaction) {
    execSql(
        "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId) VALUES (5, 'L5', 'Five', "
        "3)");
    TWMMDBMediaInfo media;
    {
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        ASSERT_EQ(media.setLastWriteLibrary(MediaCopyId(4), MediaLibraryId(5), &tran), 0);
        tran.rollbackTran();
    }
    EXPECT_TRUE(queryRows("SELECT * FROM MMCopyLastWriteLibrary").empty())
        << "rolled back with the transaction";

    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    ASSERT_EQ(media.setLastWriteLibrary(MediaCopyId(4), MediaLibraryId(5), &tran), 0);
    ASSERT_EQ(tran.commitTran(), 0);
    EXPECT_EQ(queryRows("SELECT CopyId, LibraryId FROM MMCopyLastWriteLibrary"),
              std::vector<std::string>{"4|5"});
    long long library = 0;
    EXPECT_EQ(media.getLastWriteLibrary(MediaCopyId(4), library), 0);
    EXPECT_EQ(library, 5);
    // Given the other way round, library 4 does not exist: nothing is written.
    EXPECT_EQ(media.setLastWriteLibrary(MediaCopyId(5), MediaLibraryId(4), nullptr), 100);
    EXPECT_EQ(queryRows("SELECT CopyId, LibraryId FROM MMCopyLastWriteLibrary"),
              std::vector<std::string>{"4|5"});
}

}  // namespace
