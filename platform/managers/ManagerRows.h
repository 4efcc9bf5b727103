// Row reads and writes that the manager stand-ins share: a policy or copy by id, every row of a
// condition, texts into the row structs' text members, and the removal of what belongs to a copy.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "db/DBtable.h"

namespace managers {

// Ids are held as 64-bit numbers and stored in 32-bit columns.
inline int dbId(long long id) { return static_cast<int>(id); }

// 0 with the row, 100 when there is none, else the database's code with its text in `error`.
int readPolicyRow(int archGroupId, ArchGroup_t& row, DBtran* tran, std::string& error);
int readCopyRow(int copyId, ArchGroupCopy_t& row, DBtran* tran, std::string& error);

// The first row that the binding's condition selects: 0 with the row, 100 when there is none, else the
// database's code with its text in `error`.
template <class Binding>
int readFirst(Binding& binding, typename Binding::Row& row, std::string& error) {
    binding.setIsolationType(4);
    int rc = getOneRow(&binding, false, -1, 0);
    if (rc == 0)
        row = *binding.getDataPtr();
    else if (rc != 100)
        error = binding.getErrorStr(rc);
    return rc;
}

// Every row that the binding's condition selects, in its order: 0, else the database's code.
template <class Binding>
int readRows(Binding& binding, std::vector<typename Binding::Row>& rows) {
    rows.clear();
    binding.setIsolationType(4);
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&binding, &fetched, -1, 0)) == 0) rows.push_back(*binding.getDataPtr());
    return rc == 100 ? 0 : rc;
}

// A text fits a fixed column of `size` bytes when it leaves room for the terminating zero.
inline bool fitsColumn(const std::string& text, std::size_t size) { return text.size() < size; }
// Copies a text that fits into a fixed text member.
void setFixedText(char* member, std::size_t size, const std::string& text);
// Replaces a heap text member (null when the text is empty).
void setHeapText(char*& member, const std::string& text);
inline std::string heapText(const char* member) { return member ? member : ""; }

// Deletes the copy's row and every row that belongs to it: retention rules, selective-copy, media-refresh
// and key-pair rows, the link to its key provider, its seal-store task, its data paths with the subclients
// pinned to them, its links to global policies, deduplication stores, storage services and subclients. 0,
// else the database's code.
int deleteCopyRows(const ArchGroupCopy_t& copy, DBtran* tran, std::string& error);
// The rows of other tables that name the storage policy, deleted (or, where a row only points at it,
// pointed at nothing) in the thread's open transaction. 0, else the database's code with `error` set.
int deletePolicyHangingRows(int archGroupId, std::string& error);

}  // namespace managers
