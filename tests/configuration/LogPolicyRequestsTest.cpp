// The properties requests that move the log data of a reassociation's log items: one instance request and
// one backup set request at most, each entity once, the agent type's property block naming the target,
// and what the configuration-properties library does with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration/LogPolicyChange.h"
#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "host/log/EvEvent.h"

namespace {

using configrequest::LogEntity;

// "type:client/instance/backupSet" of each entity of a request.
std::string entitiesOf(const App::Associations& associations) {
    std::string text;
    for (const TwEntities::GenericEntity& e : associations.associations.get())
        text += (text.empty() ? "" : " ") + std::to_string(e.entityType.get()) + ":" +
                std::to_string(e.clientId.get()) + "/" + std::to_string(e.instanceId.get()) + "/" +
                std::to_string(e.backupsetId.get());
    return text;
}

TEST(LogPolicyRequests, EachInstanceAndBackupSetOnceWithTheBlockOfItsAgentType) {
    // Agent 22 twice on instance 7, agent 3 on instance 8, agent 103 twice on backup set 4, agent 37 on
    // backup set 5, and an agent type of neither level.
    const std::vector<LogEntity> items = {{201, 22, 7, 1, 4},  {201, 22, 7, 1, 5},  {201, 3, 8, 1, 6},
                                          {201, 103, 9, 4, 7}, {201, 103, 9, 4, 8}, {202, 37, 10, 5, 9},
                                          {201, 1, 1, 1, 1}};
    EvEvent log;
    const configrequest::LogPolicyRequests r = configrequest::buildLogPolicyRequests(items, 2, 3, 1, 9, log);

    EXPECT_EQ(entitiesOf(r.instances.instances.get()), "5:201/7/0 5:201/8/0");
    const App::InstanceProperties& blocks = r.instances.properties.get();
    EXPECT_EQ(blocks.agent22.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get(), 3);
    EXPECT_EQ(blocks.agent3.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get(), 3);
    EXPECT_FALSE(blocks.agent61.isSet());
    EXPECT_EQ(r.instances.header.get().locale.get().localeFlag.get(), 66);
    EXPECT_EQ(r.instances.header.get().locale.get().localeId.get(), 9);
    EXPECT_EQ(r.instances.header.get().user.get().userFlag.get(), 13);
    EXPECT_EQ(r.instances.header.get().user.get().userId.get(), 1);

    EXPECT_EQ(entitiesOf(r.backupSets.backupSets.get()), "6:201/9/4 6:202/10/5");
    EXPECT_EQ(r.backupSets.properties.get().logProperties.get().logStoragePolicy.get().storagePolicyId.get(),
              3);
    EXPECT_EQ(r.backupSets.header.get().user.get().userFlag.get(), 13);
}

TEST(LogPolicyRequests, AgentTypesThatNameThePolicyItselfAndTypesOfNeitherLevel) {
    EvEvent log;
    configrequest::LogPolicyRequests r =
        configrequest::buildLogPolicyRequests({{201, 104, 7, 1, 4}, {201, 125, 8, 1, 5}}, 2, 6, 1, 0, log);
    EXPECT_EQ(r.instances.properties.get().agent104.get().logStoragePolicy.get().storagePolicyId.get(), 6);
    EXPECT_EQ(r.instances.properties.get().agent125.get().logStoragePolicy.get().storagePolicyId.get(), 6);
    EXPECT_TRUE(r.backupSets.backupSets.get().associations.get().empty());

    r = configrequest::buildLogPolicyRequests({{201, 1, 1, 1, 1}}, 2, 6, 1, 0, log);
    EXPECT_TRUE(r.instances.instances.get().associations.get().empty());
    EXPECT_TRUE(r.backupSets.backupSets.get().associations.get().empty());
}

// The library refuses a text that is no such request, and sets nothing for a block that names no policy.
TEST(LogPolicyRequests, TheLibraryRefusesWhatIsNoRequest) {
    std::string error;
    EXPECT_NE(LibConfigInstanceProp(0, nullptr).UpdateInstanceProperties("<Nothing/>", &error), 0);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_NE(LibConfigBackupSetProp(0, nullptr).handleSetBackupsetPropertiesRequest("<Set", &error), 0);
    EXPECT_FALSE(error.empty());
}

}  // namespace
