/*
 * Works out the default stream count of a new subclient from the agent type and, for some types,
 * from the client's version and kind or from the instance's type. A listed group of agent types
 * goes through streamsByClient, which reads the client's version text and then asks the client
 * whether it is a NAS or a non-NDMP client. The other handled types either return a fixed count or
 * read one instance property. Every read takes the caller's context.
 */
#include "core/util/DefaultBackupStreams.h"

#include <cstdlib>
#include <string>

#include "core/util/IsOneOf.h"
#include "core/util/SPVersion.h"
#include "host/clients/AgentInstances.h"
#include "host/clients/ClientProperties.h"
#include "host/clients/TWClient.h"

namespace {

constexpr int32_t kNoDefault = -1;
constexpr int32_t kNotApplicable = 0;
constexpr int32_t kClassicStreams = 4;

// Older clients and clients that cannot take more stay on the classic stream count.
int32_t streamsByClient(int32_t appType, int32_t clientId, void* context) {
    // Without a client to read, or for agent type 38, the classic count comes back before any read
    // is made.
    if (clientId <= 0 || appType == 38) return kClassicStreams;

    int32_t majorVersion = 0;
    int32_t servicePack = 0;
    std::string version;
    if (ClientProperties(clientId, context).getVersionInfo(version) == 0) {
        // The first two characters of the version text give the major version, so "11 SP16" gives
        // 11. A text that does not start with digits, or a version read that fails, leaves 0.
        majorVersion = std::atoi(version.substr(0, 2).c_str());
        int32_t secondNumber = 0;
        ParseSPVersionInfo(version, servicePack, secondNumber);
    }
    // Major version 0, meaning unread or unparsed, is not caught here and goes on to the client
    // checks; negative values and 1 to 10 keep the classic count.
    if (majorVersion < 0 || (majorVersion >= 1 && majorVersion <= 10)) return kClassicStreams;
    // Version 11 from service pack 22 on has no default, while "11 SP21" goes on to the client
    // checks.
    if (majorVersion == 11 && servicePack > 21) return kNotApplicable;

    const TWClient client(clientId, context);
    bool isNas = false;
    if (client.isNASClient(isNas) == 0 && isNas) return kNotApplicable;
    bool isNonNdmp = false;
    // A client whose NAS or non-NDMP check fails is treated as neither, so only a major version
    // above 11 can still give 0.
    if ((client.isNonNDMPClient(isNonNdmp) == 0 && isNonNdmp) || majorVersion > 11) return kNotApplicable;
    return kClassicStreams;
}

}  // namespace

int32_t getDefaultNumberofBackupStreams(int32_t appType, int32_t clientId, int32_t instanceId,
                                        void* context) {
    if (isOneOf<int32_t>(appType, {1, 11, 33, 34, 42, 43, 17, 18, 19, 20, 21, 29, 36, 38, 63, 74})) {
        return streamsByClient(appType, clientId, context);
    }
    switch (appType) {
        case 64: {
            if (instanceId <= 0) return kClassicStreams;
            int clusterType = 0;
            // A read that does not set the cluster type leaves 0 here, which gives no default (0).
            DistributedClusterInstance(instanceId, context).getClusterType(clusterType);
            return clusterType == 1 || clusterType == 15 ? kClassicStreams : kNotApplicable;
        }
        case 106:
            return 5;
        case 12:
            return 2;
        case 134: {
            // Without an instance this type has no default at all (-1), unlike type 64, which
            // falls back to the classic count.
            if (instanceId <= 0) return kNoDefault;
            int instanceType = 0;
            CloudAppsInstance(instanceId, context).getInstanceType(instanceType);
            return instanceType == 33 || instanceType == 34 ? kNotApplicable : kNoDefault;
        }
        default:
            return kNoDefault;
    }
}
