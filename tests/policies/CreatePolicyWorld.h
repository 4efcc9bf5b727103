// The policy world with what creating a policy on it needs: a disk drive in each of the disk library's drive
// pools, its mount path, the default calendar, the media agents' index cache and versions; requests built
// on it and sent to the create handler.
#pragma once

#include <string>

#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/CreateStoragePolicyResp.h"

// What a create request left: the handler's result, its response and error state.
struct CreateAnswer {
    bool ok = false;
    App::CreateStoragePolicyResp response;
    long long errorCode = 0;
    std::string errorText;
    unsigned errorType = 0;
    std::string xml;  // the text the handler left
};

class CreatePolicyWorldTest : public PolicyWorldTest {
  protected:
    CreatePolicyWorldTest();

    // A policy on disk library 1 through ma-north, sent by `user`.
    static App::CreateStoragePolicyReq diskRequest(const std::string& policyName, int user = 1);
    // The same copy deduplicating into a store on ma-north.
    static App::CreateStoragePolicyReq dedupeRequest(const std::string& policyName, int user = 1);
    // A disk storage entry (or a cloud one, type 400) on a media agent, for an automatic library.
    static App::Storage storageEntry(long long mediaAgent, const std::string& name,
                                     const std::string& mountPath, long long storageType = 0);

    // Sends the request (as text) to a fresh handler.
    static CreateAnswer create(const App::CreateStoragePolicyReq& request);
    static CreateAnswer createText(const std::string& requestText);

    // The media-agent check setting, and a right of a user.
    static void setMediaAgentCheck(bool on);
    static void grant(int user, int entityType, long long entityId, int right);
};
