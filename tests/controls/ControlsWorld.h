// The demo world of examples/requests/setup.sql on a fresh database, with an isolated log, and the means
// to send an XML-bodied message through the dispatcher as one of its users (1 admin, 2 operator with
// rights on policy 2 only, 3 guest without rights).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "ScopedEnv.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"

class ControlsWorld : public DbTest {
  protected:
    ControlsWorld();
    ~ControlsWorld() override;

    static constexpr std::uint32_t kAdmin = 1;
    static constexpr std::uint32_t kOperator = 2;
    static constexpr std::uint32_t kGuest = 3;

    // The dispatcher's answer to the message, sent as the user from the user's open session.
    std::string send(std::uint64_t messageId, const std::string& xml, std::uint32_t user = kAdmin);
    // The text of an example request file (relative to examples/requests/).
    static std::string example(const std::string& relative);

    // The alerts sent so far: "alertId/condition policy: comment".
    static std::vector<std::string> alerts();
    // An attribute's value in an answer ("" when it has none).
    static std::string attribute(const std::string& xml, const std::string& name);

    IsolatedHostFiles files;
    EvLogCapture log;
    // Audited dates are local dates: the tests read them in UTC.
    ScopedEnv utc{"TZ", "UTC"};
};
