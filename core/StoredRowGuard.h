// What holds of the copy, policy and subclient rows whenever a transaction commits (core/CommitGuard.h),
// whichever handler, procedure or manager wrote them: the values that the updates check, and the references
// to other rows.
//   - a copy: its type is synchronous (1, or 0 when made without one) or selective (2), its active mark 0 or
//     1; a selective copy has its "Backup on and After" date; its source copy is 0 (none) or another copy of
//     its storage policy; a copy linked to a global policy carries the mark of that link in its flags; its
//     storage policy exists. Changed by an update: its cipher and key length go together, its financial
//     calendar is 0 (none) or one that exists, and a snapshot copy's source is 0 or a snapshot copy;
//   - a storage policy: its incremental and log storage policies are 0 (none) or policies that exist.
//     Changed by an update: its default copy is a backup copy of its own, its default snapshot copy 0 or a
//     snapshot copy of its own;
//   - a subclient: its storage policy exists, its log storage policy is 0 (none) or one that exists;
//   - a storage policy or copy that the transaction removes is named by none of these references.
// A rule is tested on the rows the transaction writes: a new row, a row whose column of the rule changed, a
// row that names what the transaction removed; a row it leaves as it was is not, nor a new row for the rules
// of changes only (the creations take their calendar, encryption and default copies from settings that the
// updates do not check).
#pragma once

#include <string>

namespace archdb {
class Connection;
}

// "The change was not made: it would leave %s.": what the change would have left.
inline constexpr long long kStoredRowRefused = 0x230013b4;

// Makes the notes ready as an outermost transaction begins on the connection.
void storedRowNotesBegun(archdb::Connection& conn);

// Runs the guard over the rows that the open transaction wrote: 0 when it holds, else kStoredRowRefused
// with the log's account of the refusal in `refusal` and the argument of its text in `argument`.
long long storedRowGuardRefusal(std::string& refusal, std::string& argument);
