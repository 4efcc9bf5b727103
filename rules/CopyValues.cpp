/*
 * Implements the single-value copy tests declared in CopyValues.h. Most are pure range and flag
 * tests on their arguments. The calendar and copy-name checks query the database and return 0 when
 * a row is found, 100 when none is, or else the database's code. Callers map each result to the
 * catalogue id declared beside the test.
 */
#include "rules/CopyValues.h"

#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/archGroupCopy.h"
#include "rules/CopyWordBits.h"

namespace rules {

namespace {

constexpr long long kMaxResiliencyThreshold = 15;

// E.g. 0 and 16 fail, while 1 and 15 pass.
bool isResiliencyThreshold(long long value) { return value >= 1 && value <= kMaxResiliencyThreshold; }

}  // namespace

bool isKnownCipher(int cipher) { return cipher >= 0 && cipher <= 8; }

bool validKeyLength(int cipher, int keyLength) {
    switch (cipher) {
        case 2:  // Blowfish
        case 3:  // AES
        case 4:  // Serpent
        case 5:  // TwoFish
            return keyLength == 128 || keyLength == 256;
        case 6:  // 3-DES
            return keyLength == 192;
        case 8:  // GOST
            return keyLength == 256;
        default:  // Unknown, Old Blowfish, DES
            return true;
    }
}

bool disablesDefaultCopy(int storedActive, int active, bool isDefaultCopy) {
    return active == 0 && storedActive != 0 && isDefaultCopy;
}

bool promotesDisabledCopy(int active, bool isDefaultCopy, bool makesPrimary) {
    return active == 0 && !isDefaultCopy && makesPrimary;
}

bool promotesGlobalAuxCopyDependent(long long extendedFlags, bool makesPrimary) {
    return makesPrimary && (extendedFlags & bits::kUsesGlobalAuxCopyPolicy);
}

bool encryptionWithoutMode(std::optional<long long> cipher, long long keyLength, long long copyFlags,
                           long long extendedFlags, long long dedupeFlags) {
    // A cipher counts as given only from 1 to 8. E.g. cipher 0 with key length 0 gives nothing;
    // cipher 9 counts only if the key length is above 0.
    const bool given = (cipher && *cipher >= 1 && *cipher <= 8) || keyLength > 0;
    const bool globalPolicyCopy =
        (dedupeFlags & bits::kGlobalDedupePolicyCopy) ||
        (extendedFlags & (bits::kGlobalAuxCopyPolicyCopy | bits::kGlobalStoragePolicyCopy));
    const bool globalCopyEncrypts = globalPolicyCopy && (extendedFlags & bits::kGlobalCopyEncryption);
    return given && !(copyFlags & bits::kCipherEncryptionModes) && !globalCopyEncrypts;
}

int calendarExists(int calendarId) {
    // Calendar id 0 means no calendar, so it reports found without a query.
    if (calendarId == 0) return 0;
    APP_CustomCalendar calendar(nullptr);
    calendar.setIsolationType(4);
    calendar.setWhere("id = %d", calendarId);
    return getOneRow(&calendar, false, -1, 0);
}

std::optional<int> resiliencyThreshold(long long requested, int stored) {
    // The requested value wins when in range, else the stored one. E.g. requested 0 and stored 10
    // gives 10; requested 20 and stored 0 gives none.
    if (isResiliencyThreshold(requested)) return static_cast<int>(requested);
    if (isResiliencyThreshold(stored)) return stored;
    return std::nullopt;
}

int copyNameTaken(int policyId, int copyId, const std::string& name) {
    // The name reaches the database as a bound text.
    ArchGroupCopy clash(nullptr);
    clash.setIsolationType(4);
    clash.setWhere("archGroupId = %d and name = '%s' and id <> %d", policyId, name.c_str(), copyId);
    int fetched = 0;
    // Returns getNextRow's code; the fetched count is not read.
    return getNextRow(&clash, &fetched, -1, 0);
}

}  // namespace rules
