#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/EvArchMgrXML.h"
#include "messages/App/RetentionRules.h"

namespace {

constexpr std::int64_t kInfinite = -1;

// Rules are ordered by rank: twice the rule value, but two values rank between 2 and 4.
std::int64_t rankOf(std::int64_t value) {
    if (value == 0x40000) return 5;
    if (value == 0x80000) return 7;
    return value * 2;
}

struct Rule {
    std::int64_t on;
    std::int64_t value;
    std::int64_t rank;
    std::int64_t days;
    std::int64_t grace;
};

Rule ruleOf(const App::ExtendedRetentionRule& r) {
    return {r.state.get(), r.ruleValue.get(), rankOf(r.ruleValue.get()), r.retentionDays.get(),
            r.graceDays.get()};
}

}  // namespace

bool EvArchMgrXML::validateExtendedRetentionGraceDays(App::ExtendedRule rule, int graceDays) {
    // The grace days each rule value allows; other values allow any number.
    static constexpr struct {
        std::int64_t value;
        int largest;
    } kLimits[] = {{2, 0}, {8, 7}, {16, 15}, {32, 30}, {64, 45}, {256, 3}};
    for (const auto& limit : kLimits)
        if (static_cast<std::int64_t>(rule) == limit.value) return graceDays <= limit.largest;
    return true;
}

bool EvArchMgrXML::validateExtendedRetentionRules(App::RetentionRules*& rules) {
    if (!rules) return true;
    const Rule r1 = ruleOf(rules->extendedRule1.get());
    const Rule r2 = ruleOf(rules->extendedRule2.get());
    const Rule r3 = ruleOf(rules->extendedRule3.get());
    const std::int64_t basicDays = rules->retentionDays.get();
    // Day comparisons with the basic rule hold only when the basic rule counts days, not jobs.
    const bool byDays = rules->retentionJobs.get() == 0;
    auto graceFits = [this](const Rule& r) {
        // A 64-bit count beyond an int stays beyond every limit rather than wrapping into one.
        const std::int64_t grace = std::clamp<std::int64_t>(r.grace, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max());
        return validateExtendedRetentionGraceDays(static_cast<App::ExtendedRule>(r.value),
                                                  static_cast<int>(grace));
    };

    if (r1.on == 0 && r2.on == 0 && r3.on == 0) return true;
    for (const Rule* r : {&r1, &r2, &r3})
        if (r->on == 1 && r->rank == 0) return false;

    if (r1.on == 1) {
        if (byDays && r1.days != kInfinite && r1.days < basicDays) return false;
        if (!graceFits(r1)) return false;
    }
    if (r2.on == 1) {
        if (r1.on == 0 || r1.rank == 0) return false;
        if (r2.days != kInfinite && (r2.days <= r1.days || (byDays && r2.days <= basicDays))) return false;
        if (r2.rank <= r1.rank) return false;
        if (!graceFits(r2)) return false;
    }
    if (r3.on != 1) return true;
    if (r1.on == 0 || r2.on == 0 || r1.rank == 0 || r2.rank == 0 || r3.rank == 0) return false;
    if (r3.days != kInfinite &&
        (r3.days <= r2.days || r3.days <= r1.days || (byDays && r3.days <= basicDays)))
        return false;
    if (!(r3.rank > r2.rank && r3.rank > r1.rank && r2.rank > r1.rank)) return false;
    return graceFits(r3);
}
