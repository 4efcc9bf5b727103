// A fresh database holding the example world of examples/requests/setup.sql (users 1 admin, 2 operator with
// rights on policy 2 only, 3 guest; policies 2 and 3 with copies 1, 2 and 3, 4; global policies 4 to 6;
// disk library 1 with drive pools 1 and 2), the host's catalogue, an isolated log, and readers of what a
// request left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseReaders.h"
#include "IsolatedHostFiles.h"
#include "MessageText.h"
#include "TestDb.h"
#include "core/EvArchMgrXML.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvLogCapture.h"
#include "managers/ForcedResults.h"

class OperationsTest : public DbTest {
  protected:
    OperationsTest();
    void TearDown() override { managers::clearForcedResults(); }

    // Sends the request text to the XML handler by name on the handler object given (or one of its own);
    // `xml` is the request on entry and the answer on return.
    static bool send(const std::string& handler, std::string& xml);
    static bool send(EvArchMgrXML& mgr, const std::string& handler, std::string& xml);

    // Alerts, oldest first: "condition whom policy/copy: comment".
    static std::vector<std::string> alerts();

    // A binary message of the console's session of `user` (its open session 10 + user) holding the records
    // of the list, and the status replies sent on it, in order: "status N: text".
    static std::unique_ptr<MessageInfo> binaryRequest(std::uint32_t user, const std::string& recordList);
    static std::vector<std::string> statusReplies(const MessageInfo& info);

    IsolatedHostFiles files;
    EvLogCapture log;
};

// A record line whose value is the 32-bit numbers and then, when given, a text with its NUL at a byte
// offset (after the numbers at the least).
std::string hexRecord(std::uint32_t id, const std::vector<std::uint32_t>& numbers, const std::string& text = "",
                      std::size_t textAt = 0);

// The records of a copy request of the console's session: the operation, the copy record of the copy of
// the policy, the drive pool (8075), the spare group (4025) and, last, the library (4026) that runs it.
std::string copyRequestRecords(std::uint32_t operation, std::uint32_t copyId, std::uint32_t policyId,
                               const std::string& copyName, std::uint32_t drivePoolId = 1,
                               std::uint32_t spareGroupId = 1, std::uint32_t libraryId = 1);
