/*
 * Seeds the create-specific rows on top of the base policy world, builds create requests and
 * storage entries, and runs a request through a fresh EvArchMgrXML handler, capturing what it
 * returns. The constructor inserts the rows once per test. diskRequest is the base request and
 * dedupeRequest extends it. create serializes a request and hands the text to createText, which
 * drives the handler. setMediaAgentCheck and grant write the settings and rights rows that the
 * handler reads during its checks, so tests call them before create.
 */
#include "CreatePolicyWorld.h"

namespace {

// Two drives, in drive pools 1 and 2, share one access path. Tests that let a policy take every
// data path of library 1 expect one path per pool, so removing a drive changes their expected
// rows.
constexpr const char* kCreateWorld = R"(
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (1, 1, '/srv/disklib1', 10001, 10001), (2, 2, '/srv/disklib1', 10001, 10001);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MountPathTypeId, MasterPoolId,
                         LibraryId) VALUES (1, '/srv/disklib1', 1, 1, 1, 1, 1);
INSERT INTO APP_CustomCalendar (id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, calType) VALUES
    (1, 'Standard calendar', 2024, 1, 1, 10, 1, 0);
INSERT INTO IdxCache (IdxCacheId, IdxCacheType) VALUES (1, 1);
)";

}  // namespace

// Runs after the PolicyWorldTest constructor, so these inserts land on the base world's tables.
CreatePolicyWorldTest::CreatePolicyWorldTest() { execSql(kCreateWorld); }

// The primary copy names library 1 and client 101. The user goes into the request header and
// defaults to 1 in the declaration, so the right checks see this user.
App::CreateStoragePolicyReq CreatePolicyWorldTest::diskRequest(const std::string& policyName, int user) {
    App::CreateStoragePolicyReq request;
    request.header.edit().user.edit().userId.set(user);
    request.storagePolicyName.set(policyName);
    request.primaryCopyName.set("Primary");
    App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
    copy.library.edit().libraryId.set(1);
    copy.library.edit().libraryName.set("Disk library 1");
    copy.zorozUdede.edit().clientId.set(101);
    copy.zorozUdede.edit().clientName.set("ma-north");
    return request;
}

// Built on diskRequest, so any change there also reaches every deduplicated request. It adds one
// store host on client 101 with a single sub-store at /ddb/new.
App::CreateStoragePolicyReq CreatePolicyWorldTest::dedupeRequest(const std::string& policyName, int user) {
    App::CreateStoragePolicyReq request = diskRequest(policyName, user);
    App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
    copy.dedupeFlags.edit().storeEnabled.set(1);
    App::AppSIDBMAInfo& host = copy.dedupeStore.edit().zorozUdedes.add();
    host.zorozUdede.edit().clientId.set(101);
    host.zorozUdede.edit().clientName.set("ma-north");
    App::AccessPath& path = host.subStores.add().accessPath.edit();
    path.zorozUdede.edit().clientId.set(101);
    path.path.set("/ddb/new");
    return request;
}

// A storageType of 0 leaves the field unset rather than storing 0. Any other value, such as 400,
// is written as given.
App::Storage CreatePolicyWorldTest::storageEntry(long long mediaAgent, const std::string& name,
                                                 const std::string& mountPath, long long storageType) {
    App::Storage entry;
    entry.zorozUdede.edit().clientId.set(mediaAgent);
    entry.zorozUdede.edit().clientName.set(name);
    entry.mountPath.set(mountPath);
    if (storageType != 0) entry.storageType.set(storageType);
    return entry;
}

// Serializing first sends the request through the same text path a received XML message takes.
CreateAnswer CreatePolicyWorldTest::create(const App::CreateStoragePolicyReq& request) {
    std::string text;
    request.serialize(text);
    return createText(text);
}

// The handler rewrites the text in place. The response is parsed only when the text changed, so
// input the handler leaves untouched keeps a default response. The error fields are read from the
// handler after the call.
CreateAnswer CreatePolicyWorldTest::createText(const std::string& requestText) {
    CreateAnswer answer;
    EvArchMgrXML handler(0, nullptr);
    answer.xml = requestText;
    answer.ok = handler.onMsgCreateArchiveGroup(answer.xml);
    if (answer.xml != requestText) answer.response = messageOf<App::CreateStoragePolicyResp>(answer.xml);
    answer.errorCode = handler.m_errorCode;
    answer.errorText = handler.m_errorText;
    answer.errorType = handler.m_errorType;
    return answer;
}

// INSERT OR REPLACE keeps one row for the setting, so repeated calls switch it between 1 and 0.
void CreatePolicyWorldTest::setMediaAgentCheck(bool on) {
    execSql(std::string("INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES "
                        "('MMS2_CONFIG_CHECK_USER_MA_RIGHT', ") +
            (on ? "1" : "0") + ")");
}

// A plain insert: granting the same right twice adds a second row. Tests clear the user's rows
// first.
void CreatePolicyWorldTest::grant(int user, int entityType, long long entityId, int right) {
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (" +
            std::to_string(user) + ", " + std::to_string(entityType) + ", " + std::to_string(entityId) +
            ", " + std::to_string(right) + ")");
}
