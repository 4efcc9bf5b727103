// Steps the storage-service helpers share: their fixed texts, the DFM login, the local Zonera's names and
// the relation rows that record a copy's node.
#pragma once

#include <string>
#include <vector>

#include "managers/NetAppRecords.h"
#include "rules/DfmConnection.h"

class DBtran;

namespace storageservices {

extern const char* const kDbErrorText;
extern const char* const kSaveNodeErrorText;
extern const char* const kControlHostReadErrorText;
extern const char* const kDfmTypeSaveErrorText;
extern const char* const kNodeComment;
constexpr int kClusterDfmType = 2;
constexpr int kLocalZoneraId = 2;
constexpr int kUnknownVserverCode = 20;

std::string connectFailure(const std::string& host);
// The alias name up to its first ".".
std::string shortName(const std::string& alias);
// The local Zonera's alias name: 0, or the read's code.
int localZoneraAlias(DBtran* tran, std::string& alias);
// The destination volume of a cluster's primary snapshot copy on a vserver.
std::string destinationVolumeName(const std::string& alias, const std::string& vserver, int copyId);
// One pool record per name, the name alone set.
std::vector<ResourcePoolInfo> poolsNamed(const std::vector<std::string>& names);
// The DFM login of a policy or copy, or of a control host when one is given; the password is wiped on
// failure.
bool readDfmLogin(int policyId, int copyId, int controlHostId, rules::DfmLogin& login, DBtran* tran);
// The node type of a copy on the DFM server.
int nodeTypeOf(bool mirror, bool primary);
// Stores the DFM type with a control host that has none yet: nullptr, or the text of the failure.
const char* recordDfmType(int controlHostId, int dfmType, DBtran* tran);

// The relation rows of a node; each false when a text does not fit its column or the insert failed.
bool insertRelation(int controlHostId, const std::string& key, const std::string& name, int& relationId,
                    DBtran* tran);
bool insertNode(int relationId, const std::string& nodeKey, const std::string* volumeName, int vserverHostId,
                int& nodeId, DBtran* tran);
bool insertCopyMap(int copyId, int controlHostId, int relationId, int nodeId, DBtran* tran);

// A decimal id written as a key; false for anything else.
bool idFromKey(const std::string& key, int& id);

}  // namespace storageservices
