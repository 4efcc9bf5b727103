/*
 * Reads one array-management host's row and turns it into credentials. The stored secret is
 * decrypted into a scratch buffer and copied out. Both that buffer and the row's encrypted copy
 * are then zeroed before any return that follows the read. A host with an empty stored secret
 * still succeeds, with an empty secret.
 */
#include "managers/EvAppMgr.h"

#include <cstring>
#include <vector>

#include "Db/Tbl/SMControlHost.h"
#include "host/security/TWPassword.h"
#include "managers/ForcedResults.h"

bool EvAppMgr::GetArrayCredentialsByHostId(int hostId, std::string& fileServer, std::string& physicalFiler,
                                           std::string& vserver, std::string& login, std::string& secret) {
    if (int forced; managers::forcedResult("EvAppMgr::GetArrayCredentialsByHostId", forced))
        return forced == 0;
    SMControlHost host(nullptr);
    host.setIsolationType(4);
    host.setWhere("ControlHostId = %d", hostId);
    if (getOneRow(&host, false, -1, 0) != 0) return false;
    SMControlHost_t& row = *host.getDataPtr();
    bool read = true;
    secret.clear();
    if (row.SMHostPassword[0]) {
        std::vector<char> plain(2048);
        TWPassword cipher;
        read = cipher.decrypt(row.SMHostPassword, plain.data(), plain.size()) != 0;
        if (read) secret = plain.data();
        explicit_bzero(plain.data(), plain.size());
    }
    explicit_bzero(row.SMHostPassword, sizeof row.SMHostPassword);
    if (!read) return false;
    // A non-empty array id marks a vserver host: its array id becomes the file server and its host
    // name the vserver.
    const bool isVserver = row.SMArrayId[0] != '\0';
    fileServer = isVserver ? row.SMArrayId : row.SMHostName;
    vserver = isVserver ? row.SMHostName : "";
    physicalFiler = row.SMHostIP;
    login = row.SMHostUserName;
    return true;
}
