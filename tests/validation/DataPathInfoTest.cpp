// Resolution of a data path's drive pool, media and spare group from its library and ZorozUdede, and the
// check that a library, ZorozUdede, drive pool and spare group belong together.
#include <gtest/gtest.h>

#include <string>

#include "ValidationWorld.h"
#include "managers/ForcedResults.h"

namespace {

class DataPathInfo : public ValidationTest {};

TEST_F(DataPathInfo, DrivePoolMediaSpareGroupAndCompressionOfANewDataPath) {
    const struct {
        const char* name;
        // A mode of 0 resolves everything; a mode of 1 resolves only the drive pool and the spare
        // group. A drivePoolIn or spareGroupIn of 0 means none given; a non-zero one is passed in
        // and kept.
        int library, zorozUdede, mode, drivePoolIn, spareGroupIn;
        const char* forced;  // "Class::operation=code" forced for this case
        long long code;      // 0: resolved
        std::string text;
        // For drivePool and spareGroup, -1 skips the check, because those start from the case's
        // inputs; mediaType, recordingFormat and compression always start at -1 and are always
        // compared.
        int drivePool, mediaType, recordingFormat, spareGroup, compression;  // -1: left as it came
    } cases[] = {
        {"disk library", 1, 101, 0, 0, 0, nullptr, 0, "", 1, 5, 7, 0, 0},
        {"disk library, drive pool and spare group only", 1, 101, 1, 0, 0, nullptr, 0, "", 1, -1, -1, 0, -1},
        {"tape library: the library's default spare group", 2, 101, 0, 0, 0, nullptr, 0, "", 3, 8, 9, 2, 1},
        {"a given spare group stays", 2, 101, 0, 0, 3, nullptr, 0, "", 3, 8, 9, 3, 1},
        {"tape library, drive pool and spare group only: no drive pool opened", 2, 101, 1, 0, 0, nullptr, 0,
         "", 3, -1, -1, 2, -1},
        {"a ZorozUdede that controls an NDMP host gets the host's first drive pool", 2, 103, 0, 0, 0, nullptr,
         0, "", 6, 8, 9, 2, 0},
        {"a given drive pool is used as it is", 2, 104, 0, 3, 0, nullptr, 0, "", 3, 8, 9, 2, 1},
        {"no drive pool and no NDMP host", 2, 104, 0, 0, 0, nullptr, 0x2400004F,
         "0x2400004f [TapeLib] [TapeLib]", -1, -1, -1, -1, -1},
        {"a disk drive pool without drives", 6, 102, 0, 0, 0, nullptr, 0x2400004F,
         "0x2400004f [EmptyDisk] [EmptyDisk]", 8, -1, -1, -1, -1},
        {"a library that cannot be read", 99, 101, 0, 0, 0, nullptr, 0x230000D3, "0x230000d3 []", -1, -1, -1,
         -1, -1},
        {"the drive pool list cannot be read", 1, 101, 0, 0, 0, "TWMMDBDrivePool::getDrivePoolList=9",
         0x230000BD, "forced", -1, -1, -1, -1, -1},
        {"no default spare group", 2, 101, 0, 0, 0, "TWMMlibInfo::getDefaultSpareGrp=-1", 0x230006EB, "", 3,
         -1, -1, -1, -1},
        {"no media type", 2, 101, 0, 0, 0, "TWMMdrivePoolInfo::getDesiredMediaType=0", 0x230000BE,
         "0x230000be [Tape north]", 3, -1, -1, 2, -1},
        {"no recording format", 2, 101, 0, 0, 0, "TWMMdrivePoolInfo::getRecordingFormats=0", 0x230000BF,
         "0x230000bf [Tape north]", 3, 8, -1, 2, -1},
    };
    // The failing cases show the order of resolution: drive pool, then spare group, media type and
    // recording format. For example, with no recording format, drive pool 3, spare group 2 and
    // media type 8 are already written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The forced text splits at '=' into the operation name and the integer it returns; for
        // example, "TWMMlibInfo::getDefaultSpareGrp=-1" makes that call give -1.
        if (c.forced) {
            const std::string forced = c.forced;
            const std::size_t eq = forced.find('=');
            managers::forceResult(forced.substr(0, eq), std::stoi(forced.substr(eq + 1)));
        }
        // A fresh handler per case, so the error fields start clear.
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_localeId = 0;
        int drivePool = c.drivePoolIn, mediaType = -1, recordingFormat = -1, spareGroup = c.spareGroupIn,
            compression = -1;
        // The call must return true exactly when the case expects code 0.
        EXPECT_EQ(fresh.getDataPathInfo(c.library, c.zorozUdede, "Copy3", c.mode, drivePool, mediaType,
                                        recordingFormat, spareGroup, compression),
                  c.code == 0);
        EXPECT_EQ(fresh.m_errorCode, c.code);
        EXPECT_EQ(fresh.m_errorText, c.text);
        if (c.drivePool != -1) {
            EXPECT_EQ(drivePool, c.drivePool);
        }
        EXPECT_EQ(mediaType, c.mediaType);
        EXPECT_EQ(recordingFormat, c.recordingFormat);
        if (c.spareGroup != -1) {
            EXPECT_EQ(spareGroup, c.spareGroup);
        }
        EXPECT_EQ(compression, c.compression);
        // Cleared at the end of each case so a forced result cannot reach the next one; a failed
        // EXPECT does not return, so this line is always reached.
        managers::clearForcedResults();
    }
}

TEST_F(DataPathInfo, TheTapeDriveOfANasDrivePoolDecidesTheCompression) {
    // Drive "nrst1" of the NDMP drive pool writes uncompressed: the new data path's compression turns off,
    // with an event naming the copy.
    int drivePool = 6, mediaType = 0, recordingFormat = 0, spareGroup = 0, compression = -1;
    // Drive pool 6 is given, and ZorozUdede 103 is the one whose NDMP host owns it.
    ASSERT_TRUE(handler.getDataPathInfo(2, 103, "Copy3", 0, drivePool, mediaType, recordingFormat, spareGroup,
                                        compression));
    EXPECT_EQ(compression, 0);
    EXPECT_TRUE(log.contains("0x23000174 [Copy3] [off] [nrst1]")) << "the compression event";

    // "nrst1a" writes compressed: on, as the data path starts, so no event.
    execSql("UPDATE MMDrive SET AccessPath = 'nrst1a' WHERE DriveId = 5");
    // Clearing the log makes the absence of the event below refer to the second call only.
    log.clear();
    ASSERT_TRUE(handler.getDataPathInfo(2, 103, "Copy3", 0, drivePool, mediaType, recordingFormat, spareGroup,
                                        compression));
    EXPECT_EQ(compression, 1);
    EXPECT_FALSE(log.contains("0x23000174"));
}

TEST_F(DataPathInfo, ADataPathBelongsTogetherOrNot) {
    const struct {
        const char* name;
        int library, zorozUdede, drivePool, spareGroup, copyId, dedupeFlags;
        bool valid;
    } cases[] = {
        {"disk library without drive pool and spare group", 1, 101, 0, 0, 0, 0, true},
        {"disk library and its drive pool", 1, 101, 1, 0, 0, 0, true},
        {"the drive pool of another ZorozUdede", 1, 101, 2, 0, 0, 0, false},
        {"the drive pool of another library", 2, 101, 1, 0, 0, 0, false},
        {"a drive pool that does not exist", 1, 101, 99, 0, 0, 0, false},
        {"tape library with drive pool and spare group", 2, 101, 3, 2, 0, 0, true},
        {"tape library without a spare group", 2, 101, 3, 0, 0, 0, false},
        {"tape library without a drive pool", 2, 101, 0, 2, 0, 0, false},
        {"the spare group of another library", 2, 101, 3, 4, 0, 0, false},
        {"the NDMP drive pool through the ZorozUdede that controls its host", 2, 103, 6, 2, 0, 0, true},
        {"the NDMP drive pool through another ZorozUdede", 2, 101, 6, 2, 0, 0, false},
        {"a deduplicated copy keeps to its mount path types", 1, 101, 1, 0, 1, 0x40000, true},
        {"a deduplicated copy cannot take cloud mount paths", 5, 101, 7, 0, 1, 0x40000, false},
        {"a new deduplicated copy is not held to any", 5, 101, 7, 0, 0, 0x40000, true},
        {"a copy that does not deduplicate is not held to any", 5, 101, 7, 0, 1, 0, true},
        {"a library that cannot be read", 99, 101, 0, 0, 0, 0, false},
    };
    // Every case runs on the one shared handler, so the m_errorCode check below covers all the
    // refusals together. A dedupe flag of 0x40000 limits the mount path types only for an existing
    // copy (copyId non-zero).
    for (const auto& c : cases)
        EXPECT_EQ(handler.validateDataPath(c.library, c.zorozUdede, c.drivePool, c.spareGroup, c.copyId,
                                           c.dedupeFlags),
                  c.valid)
            << c.name;
    EXPECT_EQ(handler.m_errorCode, 0) << "the check only logs";
    // At least one mismatch wrote this text to the log.
    EXPECT_TRUE(log.contains("does not match with the given ZorozUdede"));
}

}  // namespace
