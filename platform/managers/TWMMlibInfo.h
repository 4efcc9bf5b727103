// One library as the media library describes it: its type, alias name and default spare media group.
#pragma once

#include <string>

#include "Db/Tbl/MMLibrary.h"
#include "managers/TWMMbase.h"

// The library's subtype as MMLibrary keeps it (a cloud library is a disk library of a cloud subtype).
using LibrarySubType = int;

class TWMMlibInfo : public TWMMbase {
  public:
    // The library is read when it is built; a library that cannot be read answers every call with a failure.
    TWMMlibInfo(int libraryId, int option);

    // 0 with the library's type (3 = disk) and subtype, else non-zero.
    int getLibraryTypes(int& type, LibrarySubType& subType) const;
    // The alias name; empty when the library could not be read.
    const char* getLibAliasName(void* reserved = nullptr) const { return m_row.AliasName; }
    // The library's default spare media group (its first one), or -1 when it has none or cannot be read.
    int getDefaultSpareGrp();
    int GetErrorCode() const { return m_errorCode; }

  private:
    int m_libraryId;
    int m_errorCode = 0;
    MMLibrary_t m_row;
};
