/*
 * Builds and reads back a storage policy's 32-bit flag word. The getter starts from the stored
 * archGroup word, or from 0 without a row, and lays the request's fields over it through
 * kPolicyFlagFields, or sets or clears all of them under force. The policyId overload reads that
 * row first. The setter reads the stored word and writes its fields into the request.
 */
#include <string>

#include "Db/Tbl/archGroup.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/StoragePolicyFlags.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

int EvArchMgrXML::getArchiveGroupFlags(App::StoragePolicyFlags*& flags, bool dedupe, bool force,
                                       const ArchGroup_t* row) {
    // Cast through uint32 first so a negative stored int lands only in the low 32 bits: -1 becomes
    // 0xFFFFFFFF, not a 64-bit all-ones word.
    std::uint64_t word = static_cast<std::uint32_t>(row ? row->flags : 0);
    if (!flags) return static_cast<int>(word);
    word = rules::applyFlagFields(rules::kPolicyFlagFields, *flags, word,
                                  [&](const rules::FlagField& field, std::uint64_t& w) {
                                      std::int64_t value;
                                      // force ignores what the request names: every field's bits
                                      // are set when dedupe is true and cleared when it is false.
                                      if (force)
                                          w = dedupe ? w | field.bits : w & ~field.bits;
                                      else if (rules::presentInt(*flags, field.field, value))
                                          w = rules::triState(field.bits, value, w);
                                  });
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

std::optional<int> EvArchMgrXML::getArchiveGroupFlags(App::StoragePolicyFlags*& flags, bool dedupe,
                                                      bool force, int policyId) {
    ArchGroup_t stored;
    bool haveRow = false;
    if (policyId != 0) {
        std::string error;
        int rc = rules::readPolicyFlags(policyId, true, stored.flags, error);
        if (rc != 0 && rc != 100) {
            // Counting an unreadable row as a word of 0 would let an update drop every bit it does not name.
            rules::reportUnreadableRow(*this, "getArchiveGroupFlags", "ArchGroup", rc, error);
            return std::nullopt;
        }
        haveRow = rc == 0;
    }
    return getArchiveGroupFlags(flags, dedupe, force, haveRow ? &stored : nullptr);
}

void EvArchMgrXML::setArchiveGroupFlags(App::StoragePolicyFlags*& flags, int policyId) {
    int word = 0;
    if (policyId != 0) {
        std::string error;
        int rc = rules::readPolicyFlags(policyId, false, word, error);
        // Unlike the getter, a missing row (100) is reported here as well.
        if (rc != 0) {
            rules::reportUnreadableRow(*this, "setArchiveGroupFlags", "ArchGroup", rc, error);
            return;
        }
    }
    if (word < 0 || !flags) return;
    rules::writeFlagFields(rules::kPolicyFlagFields, static_cast<std::uint32_t>(word), *flags);
}
