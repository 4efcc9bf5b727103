// A fresh database holding the example world of examples/requests/setup.sql, driven through the real
// archmgr program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "TempFolder.h"

inline const std::filesystem::path kExampleRequests =
    std::filesystem::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests";

// The world's database, built by archmgr from setup.sql once per test program (each start of the program
// under the sanitizers costs more than a copy); "" when that failed, the reason in `why`.
const std::string& exampleWorldDatabase(std::string& why);

// A fresh copy of the world's database at `db`; false, the reason in `why`, when there is none.
bool copyExampleWorld(const std::filesystem::path& db, std::string& why);

class ExampleWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
    }
    // archmgr on the world's database, with the given arguments.
    ProgramRun run(const std::string& arguments) {
        return runArchmgr("--db " + shellQuoted((dir.path() / "world.db").string()) + " " + arguments,
                          dir.path().string());
    }
    // What archmgr prints for the statements: per query a header line, then its rows.
    std::string sql(const std::string& statements) {
        return run("--sql " + shellQuoted(dir.writeFile("query.sql", statements).string())).output;
    }
    // The one value a query answers: the line after its header.
    std::string value(const std::string& query) {
        const std::string out = sql(query + ";\n");
        const size_t from = out.find('\n') + 1;
        return out.substr(from, out.find('\n', from) - from);
    }
    TempFolder dir;
};
