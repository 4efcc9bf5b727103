/*
 * Reads one NDMP host, by host id or by controlling client id, through a shared read helper. The
 * helper checks a forced result under the caller's operation name, reads one row and copies it
 * into the caller's info struct.
 */
#include "managers/MMNDMPHostInfoDB.h"

#include "managers/tables/MMNDMPHost.h"

int MMNDMPHostInfoDB::read(const char* operation, const char* condition, int id, MMNDMPHostInfo_t& info,
                           DBtran* tran) {
    if (int code; forced(operation, code)) return code;
    MMNDMPHost hosts(tran);
    hosts.setWhere(condition, id);
    // Candidates are ordered by host id, so a client that matches several hosts is read in a fixed
    // order.
    hosts.setOrderBy("NDMPHostId");
    MMNDMPHost_t row;
    if (int rc = readOne(hosts, row, "No NDMP host for [" + std::to_string(id) + "]")) return rc;
    // info is reset before filling, so fields the row does not supply keep their defaults.
    // strcpy_s bounds every text copy by the destination member's size.
    info = MMNDMPHostInfo_t();
    info.ndmpHostId = row.NDMPHostId;
    strcpy_s(info.hostName, sizeof info.hostName, row.HostName);
    strcpy_s(info.description, sizeof info.description, row.Description);
    info.port = row.Port;
    strcpy_s(info.userName, sizeof info.userName, row.UserName);
    info.clientId = row.ClientId;
    strcpy_s(info.vendor, sizeof info.vendor, row.Vendor);
    return 0;
}

int MMNDMPHostInfoDB::getInfo(int ndmpHostId, MMNDMPHostInfo_t& info, DBtran* tran) {
    return read("MMNDMPHostInfoDB::getInfo", "NDMPHostId = %d", ndmpHostId, info, tran);
}

int MMNDMPHostInfoDB::getInfoByClientId(int clientId, MMNDMPHostInfo_t& info, DBtran* tran) {
    return read("MMNDMPHostInfoDB::getInfoByClientId", "ClientId = %d", clientId, info, tran);
}
