/*
 * Translates between a copy's stored flag words (the copy word, the extended word and the dedupe
 * word) and the request's typed flag fields, in both directions. The get functions start from the
 * stored row's word, or 0 without a row, and, when the request carries the flags, apply the
 * matching field table through rules::applyFlagFields; a callback handles fields whose bits depend
 * on other parts of the request. The set functions read the stored words by copy id and write each
 * table field back into the request's flag structure.
 */
#include <string>

#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

namespace {

// Reads the copy's stored words for an export; false (error set) when the row cannot be read.
bool storedCopyWords(EvArchMgrXML& handler, const char* tag, int copyId, rules::CopyWords& words) {
    // Copy id 0 counts as success without reading a row, so the words keep their initial values.
    if (copyId == 0) return true;
    std::string error;
    int rc = rules::readCopyWords(copyId, words, error);
    if (rc == 0) return true;
    rules::reportUnreadableRow(handler, tag, "ArchGroupCopy", rc, error);
    return false;
}

}  // namespace

int EvArchMgrXML::getArchiveGroupCopyFlags(App::StoragePolicyCopyInfo*& copy, App::SelectiveCopyRules*&,
                                           const ArchGroupCopy_t* row) {
    // Casting through uint32 keeps only the low 32 bits and zero-extends them, so a negative
    // stored value never fills the upper half of the 64-bit working word.
    std::uint64_t word = static_cast<std::uint32_t>(row ? row->flags : 0);
    // Without a request or its copy flags, the stored word is returned unchanged.
    if (!copy || !copy->copyFlags.isSet()) return static_cast<int>(word);
    App::StoragePolicyCopyFlags& flags = copy->copyFlags.edit();
    // The callback receives a table field and the word being built; only fields 7 and 25 get extra
    // handling here.
    word = rules::applyFlagFields(
        rules::kCopyFlagFields, flags, word, [&](const rules::FlagField& field, std::uint64_t& w) {
            switch (field.field) {
                case 7:  // verification of all backups (0x80) and of all fulls (0x100)
                    // With modeSwitch nonzero, both verification choices come from the copy flags;
                    // otherwise they come from the separate dataVerification block when it is
                    // given. Each bit changes only when its own value is set.
                    if (copy->modeSwitch.get() != 0) {
                        if (flags.verifyAllBackups.isSet())
                            w = rules::triState(0x80, flags.verifyAllBackups.get(), w);
                        if (flags.verifyAllFulls.isSet())
                            w = rules::triState(0x100, flags.verifyAllFulls.get(), w);
                    } else if (copy->dataVerification.isSet()) {
                        const App::DataVerificationSettings& check = copy->dataVerification.get();
                        if (check.verifyAllBackups.isSet())
                            w = rules::triState(0x80, check.verifyAllBackups.get(), w);
                        if (check.verifyAllFulls.isSet())
                            w = rules::triState(0x100, check.verifyAllFulls.get(), w);
                    }
                    break;
                case 25:
                    // A copy always has an encryption mode; the default one when the request left none.
                    if ((w & rules::kCopyEncryptionModes) == 0) w |= 0x100000;
                    // A WORM copy stays one: 0 is read as "unchanged" and the request says so from here on.
                    if (flags.worm.isSet()) {
                        if (flags.worm.get() == 1)
                            w |= field.bits;
                        else if (flags.worm.get() == 0)
                            flags.worm.set(2);
                    }
                    break;
                default:
                    break;
            }
        });
    // Truncating to 32 bits before the int cast drops anything the table or the callback put above
    // bit 31.
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

long long EvArchMgrXML::getArchiveGroupCopyExtendedFlags(App::StoragePolicyCopyInfo*& copy,
                                                         const ArchGroupCopy_t* row, bool isPrimary) {
    // The extended word keeps all 64 bits, while the stored dedupe word is kept so that the
    // space-optimized rule can use stored bits the request does not restate.
    std::uint64_t word = static_cast<std::uint64_t>(row ? row->extendedFlags : 0);
    const std::uint32_t storedDedupe = static_cast<std::uint32_t>(row ? row->dedupeFlags : 0);
    if (!copy || !copy->extendedFlags.isSet()) return static_cast<long long>(word);
    App::StoragePolicyCopyExtendedFlags& flags = copy->extendedFlags.edit();
    word = rules::applyFlagFields(
        rules::kCopyExtendedFlagFields, flags, word, [&](const rules::FlagField& field, std::uint64_t& w) {
            if (field.field == 10) {
                // Selective and inline copies never pick data from running backups.
                const bool selective = copy->copyType.get() == 2;
                const bool inlineCopy =
                    copy->copyFlags.isSet() && rules::isOne(copy->copyFlags.get().inlineCopy);
                // Copy type 2 or an inline copy also forces the request's own value to 0, so the
                // request agrees with the cleared bit.
                if (selective || inlineCopy) {
                    flags.pickFromRunningJobs.set(0);
                    w &= ~field.bits;
                } else if (flags.pickFromRunningJobs.isSet()) {
                    w = rules::triState(field.bits, flags.pickFromRunningJobs.get(), w);
                }
            } else if (field.field == 13 && !isPrimary && flags.spaceOptimized.isSet()) {
                const App::DedupeFlags& dedupe = copy->dedupeFlags.get();
                const bool deduplicates = rules::isOne(dedupe.storeEnabled) || (storedDedupe & 0x40000);
                const bool usesGlobal =
                    rules::isOne(dedupe.useGlobalDedupePolicy) || (storedDedupe & 0x8000000);
                if (flags.spaceOptimized.get() == 1 && (deduplicates || usesGlobal)) w |= field.bits;
                if (flags.spaceOptimized.get() == 0) w &= ~field.bits;
            }
        });
    return static_cast<long long>(word);
}

int EvArchMgrXML::getDedupFlags(App::DedupeFlags*& flags, const ArchGroupCopy_t* row) {
    std::uint64_t word = static_cast<std::uint32_t>(row ? row->dedupeFlags : 0);
    // The dedupe word needs no callback, and a null structure returns the stored word as it is.
    if (flags) word = rules::applyFlagFields(rules::kDedupeFlagFields, *flags, word);
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

void EvArchMgrXML::setArchiveGroupCopyFlags(App::StoragePolicyCopyFlags*& flags, int copyId) {
    rules::CopyWords words;
    if (!storedCopyWords(*this, "setArchiveGroupCopyFlags", copyId, words)) return;
    // A stored copy word of 0 writes nothing, leaving the request's fields as they were.
    if (words.flags == 0 || !flags) return;
    rules::writeFlagFields(rules::kCopyFlagFields, static_cast<std::uint32_t>(words.flags), *flags);
}

void EvArchMgrXML::setArchiveGroupCopyExtendedFlags(App::StoragePolicyCopyExtendedFlags*& flags, int copyId) {
    rules::CopyWords words;
    if (!storedCopyWords(*this, "setArchiveGroupCopyExtendedFlags", copyId, words)) return;
    // Every extended bit in use lies in the low 32 bits.
    const std::uint32_t low = static_cast<std::uint32_t>(words.extendedFlags);
    // A low half of 0 writes nothing, even if higher bits are set.
    if (low == 0 || !flags) return;
    rules::writeFlagFields(rules::kCopyExtendedFlagFields, low, *flags);
}

void EvArchMgrXML::setDedupFlags(App::DedupeFlags*& flags, int copyId) {
    rules::CopyWords words;
    if (!storedCopyWords(*this, "setDedupFlags", copyId, words)) return;
    // A stored dedupe word of 0, like a null structure, leaves the request untouched.
    if (words.dedupeFlags == 0 || !flags) return;
    rules::writeFlagFields(rules::kDedupeFlagFields, static_cast<std::uint32_t>(words.dedupeFlags), *flags);
}
