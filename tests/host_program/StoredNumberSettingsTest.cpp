// A number setting stored in the database that does not read in its range refuses a run that sends a
// request, naming it, as a mistaken setting of the environment does: the library would otherwise handle
// the request with the setting's default ('-1' once lifted the bound of a request's size altogether).
#include <gtest/gtest.h>

#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"

namespace {

class StoredNumberSettings : public ExampleWorldTest {};

}  // namespace

TEST_F(StoredNumberSettings, ASettingThatDoesNotReadRefusesARequest) {
    const std::string request =
        "--user 1 --xml-request onMsgCreateArchiveGroup " +
        shellQuoted((kExampleRequests / "policies/onMsgCreateArchiveGroup.xml").string());
    const std::string db = (dir.path() / "world.db").string();
    const struct {
        const char* section;
        const char* name;
        const char* value;
        const char* line;  // "" where the setting reads and the request is answered
    } cases[] = {
        {"Base", "nMaxXmlMessageSize", "-1",
         "the platform setting nMaxXmlMessageSize of section Base takes a number from 0 to "
         "18446744073709551615, not -1"},
        {"Base", "nMaxXmlMessageSize", "18446744073709551616",
         "the platform setting nMaxXmlMessageSize of section Base takes a number from 0 to "
         "18446744073709551615, not 18446744073709551616"},
        {"Brenvoyer", "sDisableCloudCaching", "0x100000000",
         "the platform setting sDisableCloudCaching of section Brenvoyer takes a number from 0 to "
         "4294967295, "
         "not 0x100000000"},
        {"~EventManager", "NOSBDestinationVolumeSizeInGB", "2147483648",
         "the platform setting NOSBDestinationVolumeSizeInGB of section ~EventManager takes a number from "
         "-2147483648 to 2147483647, not 2147483648"},
        {"Base", "nKeelhallClientId", "1\x1b[31m",
         "the platform setting nKeelhallClientId of section Base takes a number from 0 to "
         "18446744073709551615, not 1\\x1b[31m"},
        {"Base", "nMaxXmlMessageSize", "067108864", ""},  // a leading zero is a decimal digit
    };
    for (const auto& c : cases) {
        sql(std::string("DELETE FROM settingsPlatformInfo; INSERT INTO settingsPlatformInfo (focus, section, "
                        "name, value) VALUES ('Instance001', '") +
            c.section + "', '" + c.name + "', '" + c.value + "');\n");
        const std::string policiesBefore = value("SELECT COUNT(*) FROM archGroup");
        const ProgramRun r = run(request);
        if (*c.line == '\0') {
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.output;
            EXPECT_NE(value("SELECT COUNT(*) FROM archGroup"), policiesBefore) << c.name;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.output;
        EXPECT_EQ(r.output, "archmgr: " + std::string(c.line) + " in " + db + "\n") << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM archGroup"), policiesBefore) << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM EvAuditRecords"), "0") << c.name;
    }
}
