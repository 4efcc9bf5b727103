// Tests of single values of a copy that every update of a copy applies alike, the XML update and the
// console's binary one, each with the catalogue text that refuses the value.
#pragma once

#include <optional>
#include <string>

namespace rules {

// A number of a copy setting that lies in a narrower range than the 32 bits every number of a request must
// fit, by its field in the XML update's request: refused as kRequestNumberOutOfRange naming the field.
struct CopyValueRange {
    const char* field;
    int lo;
    int hi;
};
// The copy type: 1 synchronous, 2 selective, 0 as a copy made without one has it.
inline constexpr CopyValueRange kCopyTypeRange{"copyInfo/copyType", 0, 2};
// The active mark: 0 disabled, 1 enabled, 2 unchanged.
inline constexpr CopyValueRange kActiveMarkRange{"copyInfo/isActive", 0, 2};
inline constexpr int kActiveMarkUnchanged = 2;

// A cipher number the copies know: 0 (none) to 8. Refused as 0x23000c0d (the cipher).
bool isKnownCipher(int cipher);
constexpr unsigned long kUnknownCipher = 0x23000c0d;

// Whether a key length suits a cipher (numbers of the exported table cipherNames). Refused as 0x23000c0e
// (the cipher and the key length).
bool validKeyLength(int cipher, int keyLength);
constexpr unsigned long kKeyLengthOfCipher = 0x23000c0e;

// Whether a cipher (1 to 8, when the request gives one) or a key length (above 0) is given while the copy's
// flag word has neither encryption mode that takes them, on a copy that does not take its encryption from
// the global policy it is the copy of: refused as 0x23000c15.
bool encryptionWithoutMode(std::optional<long long> cipher, long long keyLength, long long copyFlags,
                           long long extendedFlags, long long dedupeFlags);
constexpr unsigned long kEncryptionWithoutMode = 0x23000c15;

// A financial calendar other than 0 (none) must exist: 0 when it does, 100 when it does not, else the
// database's code. One that does not is refused as 0x230013b5 (the calendar), a lookup that cannot tell as
// 0x50000012.
int calendarExists(int calendarId);
constexpr unsigned long kUnknownCalendar = 0x230013b5;

// A snapshot copy keeps the source copy it was made from: an update that names another is refused as
// 0x230013b6 (the copy).
constexpr unsigned long kSnapshotSourceKept = 0x230013b6;

// A primary copy cannot be disabled, nor a disabled copy made primary: refused as 0x23000ccb (the copy and
// its policy). `active` is the mark the update stores (0: disabled).
bool disablesDefaultCopy(int storedActive, int active, bool isDefaultCopy);
bool promotesDisabledCopy(int active, bool isDefaultCopy, bool makesPrimary);
constexpr unsigned long kActiveMarkRefused = 0x23000ccb;

// A copy that depends on a global secondary (aux copy) policy, by its extended flag word, is not promoted to
// primary: refused as 0x23000c06.
bool promotesGlobalAuxCopyDependent(long long extendedFlags, bool makesPrimary);
constexpr unsigned long kGlobalAuxCopyDependentPromoted = 0x23000c06;

// The resiliency threshold of a deduplicated copy's seal-store task: the requested one when it is from 1
// to 15, else the stored one when that is; none otherwise, refused as 0x23000f42.
std::optional<int> resiliencyThreshold(long long requested, int stored);
constexpr unsigned long kResiliencyRefused = 0x23000f42;

// Whether another copy of the policy than `copyId` has the name (in any case; the copy itself is no clash,
// a change of case): 0 when one has, 100 when none has, else the database's code. One that has is refused as
// 0x41000032, a lookup that cannot tell as 0x50000012.
int copyNameTaken(int policyId, int copyId, const std::string& name);
constexpr unsigned long kCopyNameTaken = 0x41000032;

}  // namespace rules
