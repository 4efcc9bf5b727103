// The change of the order of a storage policy's copies (their precedence numbers), shared by the XML
// request and the binary message of the policy session. The caller reads the pairs, answers and sends the
// alert; the worker compares, tests the right, applies every pair in one transaction with its record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace operations {

struct PrecedencePair {
    unsigned long long copyId = 0;
    unsigned long long precedence = 0;
};

// The pairs a request gives before it asks for their change; bounded, as a message may hold any number.
class PrecedencePairs {
  public:
    static constexpr std::size_t kMaxPairs = 257;
    // False, adding nothing, when the list holds kMaxPairs already.
    bool add(unsigned long long copyId, unsigned long long precedence);
    const std::vector<PrecedencePair>& items() const { return m_pairs; }
    // After each change asked for: the next one applies only its own pairs.
    void clear() { m_pairs.clear(); }

  private:
    std::vector<PrecedencePair> m_pairs;
};

enum class PrecedenceOutcome {
    kUnchanged,      // every pair repeats its copy's number (or names no copy of the policy): nothing done
    kApplied,        // applied and recorded, committed
    kNotRead,        // the policy and its copies could not be read: errorCode is the client's code
    kRefused,        // right 226 on the policy refused: errorText is the checker's text
    kForeignCopy,    // a pair names a copy of no copy of the policy: nothing applied
    kNoTransaction,  // the transaction did not start
    kNotApplied,     // a pair could not be applied (or the change not recorded or committed): all undone
};

struct PrecedenceResult {
    PrecedenceOutcome outcome = PrecedenceOutcome::kUnchanged;
    long long errorCode = 0;  // a catalogue id, or the client's code for kNotRead
    std::string errorText;
    std::string policyName;  // from the policy's row
    // "Copy Precedence for Storage Policy modified:\n" and one line per pair naming a copy of the policy,
    // the alert's comment of an applied change; empty otherwise.
    std::string comment;
};

// One change of the policy's copy order by the user, in the user's locale: the pairs in their order.
PrecedenceResult applyCopyPrecedence(unsigned long long userId, long long localeId, long long policyId,
                                     const std::vector<PrecedencePair>& pairs);

}  // namespace operations
