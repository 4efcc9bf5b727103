// The media records of copies: which library a copy's media are written in next. The copy and the library
// are distinct types, so that no call can give one for the other.
#pragma once

#include "managers/MMBaseDB.h"

class DBtran;

struct MediaCopyId {
    explicit MediaCopyId(long long id) : value(id) {}
    long long value;
};
struct MediaLibraryId {
    explicit MediaLibraryId(long long id) : value(id) {}
    long long value;
};

class TWMMDBMediaInfo : public MMS2BaseError {
  public:
    // Records the library as the one the copy's media are written in next, on `tran`: 0, else a failure
    // (its text in getLastError); 100 for a copy or library that does not exist.
    int setLastWriteLibrary(MediaCopyId copy, MediaLibraryId library, DBtran* tran);
    // The library recorded for the copy: 0 with the id, 100 when none is.
    int getLastWriteLibrary(MediaCopyId copy, long long& libraryId);
};
