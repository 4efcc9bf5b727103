// A fresh database holding the example world (examples/requests/setup.sql), an isolated log and catalogue,
// and the envelope of a binary request with what it answered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvLogCapture.h"
#include "managers/ForcedResults.h"

class ExampleWorldDb : public DbTest {
  protected:
    explicit ExampleWorldDb(const std::optional<std::string>& catalogue = std::nullopt);
    void TearDown() override { managers::clearForcedResults(); }

    // A binary request of the user (1 admin, 2 operator, 3 guest, each with an open session) from a
    // record list.
    static std::unique_ptr<MessageInfo> binaryRequest(unsigned int user, const std::string& recordList);
    // What the request's socket received, as the host program prints it.
    static std::string answered(const MessageInfo& info);

    IsolatedHostFiles files;
    EvLogCapture log;
};
