// Argument and result records of the storage-policy client's media lookups: the archive file and its
// application, the active volumes and the media of a copy, media by archive file position and the media
// not yet copied. Members the caller always fills before use start at 0.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "managers/PlatformRows.h"

struct GetArchFileInfoArgs_t {
    long long archFileId = 0;
    long long reserved1 = 0;
    long long zoneraId = 0;
    long long reserved2 = 0;
};

struct GetArchFileInfoRet_t {
    ArchFile_t archFile;
    APP_Application_t application;  // the subclient that wrote the archive file
};

struct GetActiveVolListForCopyArgs_t {
    long long archGroupId = 0;
    long long copyId = 0;
    long long reserved = 0;
};

struct GetActiveVolListForCopyRet_t {
    std::vector<unsigned long long> volumeIds;
};

struct GetMediaListByAGCArgs_t {
    long long archGroupId = 0;
    long long copyId = 0;  // 0: every copy of the policy
    long long selector = 0;
    long long reserved = 0;
};

// One medium of a copy's media list; fixed buffers only, so it frees nothing.
struct MMS2GetMediaListByMediaGroup_t {
    int mediaId = 0;
    char uniqueId[256] = {};
    char barcode[256] = {};
    int libraryId = 0;
    char libraryName[256] = {};
    int secondId = 0;
    char secondName[256] = {};
    unsigned int attributes = 0;  // 0x8: the medium is kept at a location
    int locationType = 0;         // 1, 2 or 3
    char locationName[256] = {};
    int locationIds[3] = {};  // one per location type
    int mediaGroupId = 0;
    int streamNumber = 0;
};

struct GetMediaListByAGCRet_t {
    std::list<MMS2GetMediaListByMediaGroup_t> media;
};

// Where data lies within an archive file.
struct ArchFileOffset_t {
    int archFileId = 0;
    int zoneraId = 0;
    long long offset = 0;
    long long length = 0;
};

struct GetMediaByAfileOffsetArgs_t {
    int reserved1 = 0;
    int reserved2 = -1;
    int reserved3 = 0;
    std::vector<ArchFileOffset_t> offsets;
};

// One medium holding a part of an archive file; fixed buffers only, so it frees nothing.
struct ArchFileMediaByOffsetCursor_t {
    int mediaId = 0;
    char barcode[256] = {};
    char mediaName[256] = {};
    int id4 = 0;
    char name5[256] = {};
    int value6 = 0;
    int id7 = 0;
    char name8[256] = {};
    char text9[256] = {};
    int id10 = 0;
    char name11[256] = {};
    int libraryId = 0;
    char libraryName[256] = {};
    int id14 = 0;
    char name15[256] = {};
    int value16 = 0;
    int archGroupId = 0;
    char archGroupName[256] = {};
};

struct GetMediaByAfileOffsetRet_t {
    std::vector<ArchFileMediaByOffsetCursor_t> media;
};

// Bytes of one stream not yet copied.
struct UncopiedBytesPerStreamEl_t {
    long long streamNumber = 0;
    long long uncopiedBytes = 0;
    std::string copyName;
};

// One medium holding data not yet copied.
struct GetMediaListByJobCopyEl_t {
    long long mediaId = 0;
    long long attributes = 0;  // 0x8: the location also goes into item 8085
    long long libraryId = 0;
    long long locationId = 0;
    long long locationType = 0;
    long long mediaGroupId = 0;
    long long streamNumber = 0;
    long long copyId = 0;
    long long value9151 = 0;
    long long validDataBytes = 0;
    std::string uniqueId;
    std::string barcode;
    std::string libraryName;
    std::string locationName;
    std::string copyName;
    std::string archGroupName;
};

struct GetUncopiedMediaListRet_t {
    std::list<UncopiedBytesPerStreamEl_t> streams;
    std::list<GetMediaListByJobCopyEl_t> media;
};
