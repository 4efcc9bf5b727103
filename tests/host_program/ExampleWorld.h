// A fixture of the host program's tests: the example world (examples/requests/setup.sql) loaded into a
// database of its own, with the program run on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "TempFolder.h"

inline const std::filesystem::path kExampleRequests =
    std::filesystem::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests";

class ExampleWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        const ProgramRun setup = run("--sql " + shellQuoted((kExampleRequests / "setup.sql").string()));
        ASSERT_EQ(setup.exitCode, 0) << setup.output;
    }
    // The program on the world's database, with these arguments as a shell reads them.
    ProgramRun run(const std::string& arguments) {
        return runArchmgr("--db " + shellQuoted((dir.path() / "world.db").string()) + " " + arguments,
                          dir.path().string());
    }
    // The rows the statements print.
    std::string sql(const std::string& statements) {
        return run("--sql " + shellQuoted(dir.writeFile("query.sql", statements).string())).output;
    }
    TempFolder dir;
};
