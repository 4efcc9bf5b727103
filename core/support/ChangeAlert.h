// The steps every policy and copy handler takes with its configuration-change alert.
#pragma once

#include <cstdint>
#include <string>

#include "core/support/EvAlertEx.h"

// Alert and condition of a configuration change, and the condition of a refused one.
constexpr std::int64_t kChangeAlertId = 4001;
constexpr std::int64_t kChangeCondition = 7;
constexpr std::int64_t kRefusedCondition = 12;

// On entry, before any check: alert 4001, condition 7, the requesting user.
void startChangeAlert(EvAlertEx& alert, std::int64_t userId);

// A refused request: condition 12 with the refusal text as comment, sent once. 0 or the send's code.
int sendRefusalAlert(EvAlertEx& alert, std::string refusalText);

// After the change succeeded (and was committed): the lines of the message string become the comment and
// the alert is sent; with no line nothing is sent. Sets `sent` when it was; 0 or the send's code.
int sendChangeAlert(EvAlertEx& alert, bool* sent = nullptr);
