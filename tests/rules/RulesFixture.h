// A fresh database and catalogue, and a handler object whose converters and rules the tests call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "IsolatedHostFiles.h"
#include "MessageText.h"
#include "TestDb.h"
#include "XJMessagePrinter.h"
#include "core/EvArchMgrXML.h"
#include "managers/ForcedResults.h"

constexpr const char* kRulesCatalogue =
    "0x50000012\t0\tThe database could not be read.\n"
    "0x230004D6\t0\tThe active deduplication store of the copy could not be read.\n";

class RulesTest : public DbTest {
  protected:
    RulesTest() { handler.m_localeId = 0; }
    void TearDown() override { managers::clearForcedResults(); }

    static void insertPolicy(int id, std::uint32_t flags) {
        execSql("INSERT INTO archGroup (id, name, flags) VALUES (" + std::to_string(id) + ", 'SP" +
                std::to_string(id) + "', " + std::to_string(static_cast<std::int32_t>(flags)) + ")");
    }
    static void insertCopy(int id, std::uint32_t flags, long long extended = 0, std::uint32_t dedupe = 0) {
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name, flags, extendedFlags, dedupeFlags) VALUES (" +
            std::to_string(id) + ", 1, 'C" + std::to_string(id) + "', " +
            std::to_string(static_cast<std::int32_t>(flags)) + ", " + std::to_string(extended) + ", " +
            std::to_string(static_cast<std::int32_t>(dedupe)) + ")");
    }

    // The handler's error is the unreadable-row one, with its catalogue text.
    void expectReadError() const {
        EXPECT_EQ(handler.m_errorCode, 0x50000012);
        EXPECT_EQ(handler.m_errorText, "The database could not be read.");
    }

    IsolatedHostFiles files{std::string(kRulesCatalogue)};
    EvArchMgrXML handler{0, nullptr};
};

// Sets integer field `index` of a message; fails the test when the class has no such integer field.
inline void setSwitch(XJMessageBase& msg, int index, std::int64_t value) {
    const xj::FieldDesc* field = msg.classDesc().field(index);
    ASSERT_TRUE(field && field->kind == xj::FieldKind::Int64) << msg.classDesc().name << " field " << index;
    static_cast<xj::Int64*>(field->locate(msg))->set(value);
}

// The request values each switch is tried with: on, off, "unchanged" and absent.
inline const std::optional<std::int64_t> kSwitchValues[] = {1, 0, 2, std::nullopt};
