#pragma once

#include <cstdint>

namespace App {
// Which backups an extended retention rule keeps, as the request carries it (field 2 of
// App::ExtendedRetentionRule). The rules order values by rank and limit grace days per value
// (rules/ExtendedRetentionRules.cpp).
enum class ExtendedRule : std::int64_t {};
}  // namespace App
