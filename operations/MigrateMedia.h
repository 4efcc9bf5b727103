// Moving the writes of a copy to another library's drive pool (on-demand failover, "migrating media"),
// shared by the XML request and the copy configuration of the policy session (operation 45).
#pragma once

#include <string>

class EvArchMgrXML;

namespace operations {

struct MigrateMediaRequest {
    long long policyId = 0;
    long long copyId = 0;
    std::string copyName;       // as the request gives it (it may be empty)
    long long libraryId = 0;    // the library the copy's media are written in next
    long long drivePoolId = 0;  // the new data path: its drive pool and spare media group
    long long spareGroupId = 0;
    // The copy's own SILO flag also makes the new data path a SILO one (the binary request reads it).
    bool siloByCopyFlag = false;
    int recordEntityType = 0;  // the record's entity: 17 with the policy id, 18 with the copy id
};

enum class MigrateOutcome {
    kMigrated,       // committed with its record
    kNoTransaction,  // the transaction did not start: the handler's error says why
    kFailed,         // the handler's error code and text say why; all is rolled back
};

// On the handler's transaction, for its user in its zonera and locale: the new data path becomes the
// copy's preferred one, the old default goes (unless it is the new one), the library is recorded as the
// one written next, and the record of the change (operation 0x54000010) is written; then the commit.
// On success `alertLine` holds "Migrated media for storage policy copy [%s].\n".
MigrateOutcome migrateCopyMedia(EvArchMgrXML& handler, const MigrateMediaRequest& request,
                                std::string& alertLine);

}  // namespace operations
