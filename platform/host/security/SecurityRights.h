// The rights model behind the security checkers: users (secUser), administrators (secAdministrator) and
// rights of a user on an entity type and id (secEntityRight). Administrators may do everything; anyone
// else only what a right row grants. Nothing is allowed by default.
//
// Each question runs in a short transaction of its own, opened and ended inside the call. A checker never
// keeps a transaction open between calls: on the thread's one connection such a transaction would take
// in the handler's later work, and ending it would commit or undo that work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace secrights {

// Entity types of rights rows. 11, 17, 18 and 178 are the types the handlers ask about; 0 holds rights
// that need no entity, 3 and 9 the client and library rights of the visibility checks.
enum EntityType : int {
    kNoEntity = 0,
    kClient = 3,
    kLibrary = 9,
    kMediaAgent = 11,
    kStoragePolicy = 17,
    kStoragePolicyCopy = 18,
    kKeyProvider = 178,
};

// The right that lets a user manage a media agent, or the agents of a client.
constexpr int kManageAgentRight = 8;

// The rights a creator gets on a new storage policy and on a new copy.
const std::vector<int>& policyCreatorRights();
const std::vector<int>& copyCreatorRights();

// Each returns 0 with the answer, or a database code with `error` set (the answer is then false).
int isAdministrator(uint64_t userId, bool& yes, std::string& error);
int holdsRight(uint64_t userId, int entityType, int64_t entityId, int right, bool& yes, std::string& error);
int holdsAnyRight(uint64_t userId, int entityType, int64_t entityId, bool& yes, std::string& error);
// The media agents (client ids) of the data paths of a storage policy's copies.
int policyMediaAgents(int64_t policyId, std::vector<int64_t>& agents, std::string& error);
// Grants rights on the thread's connection, inside whatever transaction is open there.
int grantRights(uint64_t userId, int entityType, int64_t entityId, const std::vector<int>& rights,
                std::string& error);

// Tests watch which rights are asked about (how often the handlers ask, not only what they are told):
// the watcher sees every holdsRight question before it is answered. Null stops watching.
using RightQuestionWatcher = void (*)(uint64_t userId, int entityType, int64_t entityId, int right);
void watchRightQuestions(RightQuestionWatcher watcher);

// "name" of a user, or "#id" when the user has no row.
std::string userLabel(uint64_t userId);

}  // namespace secrights
