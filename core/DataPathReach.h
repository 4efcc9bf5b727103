// Which data paths a change of a copy's data paths may name. Such a change is allowed on the rights of the
// copy it names, so every data path it touches must be that copy's own, or its SILO copy's, where the SILO
// data paths that it adds are kept. A path of any other copy, of this policy or another, would be changed on
// rights that do not cover it.
#pragma once

#include <string>
#include <vector>

#include "core/records/CopyFailoverConfigurationSetItem.h"

class DBtran;

class DataPathReach {
  public:
    // The copy and its SILO copy (a SILO copy of the same policy made for it), read on `tran` (null: none).
    // Copy 0 is a copy still to be made, which has no data path yet.
    DataPathReach(long long copyId, DBtran* tran);

    // "" when a change item names only these copies and their paths: its data path id (above 0) and the
    // copy id (above 0) it would look a path up by. Else the reason.
    std::string refusalOf(long long namedCopyId, long long dataPathId) const;
    // The same for a list of items: the reason of the first that names beyond these copies, or "".
    std::string refusalOf(const std::vector<CopyFailoverConfigurationSetItem>& items) const;

    // The SILO copy made for the copy; 0 for none.
    long long siloCopyId() const { return m_siloCopyId; }

  private:
    // Whether `copyId` is the copy or its SILO copy.
    bool covers(long long copyId) const;
    // "" when the data path is one of these copies'; else why not (it does not exist, or whose it is).
    std::string refusalOfPath(long long dataPathId) const;

    long long m_copyId = 0;
    long long m_siloCopyId = 0;
    std::string m_unreadable;  // why the SILO copy could not be read; every test then refuses
    DBtran* m_tran = nullptr;
};
