#include "ProcCall.h"

#include "host/security/SecurityRights.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// A policy of id 1 takes the place of the holder of subclients of no policy that every database has: the
// procedures see it as any policy.
void addPolicy(int id, const std::string& name, long long flags, int primaryCopyId) {
    execSql("INSERT OR REPLACE INTO archGroup (id, name, flags, maxStreams, defaultCopy) VALUES (" +
            std::to_string(id) +
            ", " + quoted(name) + ", " + std::to_string(flags) + ", " + std::to_string(id + 1) + ", " +
            std::to_string(primaryCopyId) + ")");
    addCopy(primaryCopyId, id, "Primary");
}

void addCopy(int id, int policyId, const std::string& name, const std::string& assignments) {
    execSql(
        "INSERT INTO archGroupCopy (id, archGroupId, copy, name, type, flags, dedupeFlags, extendedFlags) "
        "VALUES (" +
        std::to_string(id) + ", " + std::to_string(policyId) +
        ", (SELECT COUNT(*) + 1 FROM archGroupCopy WHERE archGroupId = " + std::to_string(policyId) + "), " +
        quoted(name) + ", 1, 0, 0, 0)");
    if (!assignments.empty())
        execSql("UPDATE archGroupCopy SET " + assignments + " WHERE id = " + std::to_string(id));
}

void addSubclient(int id, int clientId, const std::string& clientName, int appTypeId, int instanceId,
                  int backupSetId, const std::string& subclientName, int dataPolicyId, int logPolicyId) {
    const std::string c = std::to_string(clientId);
    execSql("INSERT OR IGNORE INTO APP_Client (id, name, net_hostname) VALUES (" + c + ", " +
            quoted(clientName) + ", " + quoted(clientName + ".example") + ")");
    execSql("INSERT OR IGNORE INTO APP_bNYType (type, name) VALUES (" + std::to_string(appTypeId) +
            ", 'Agent " + std::to_string(appTypeId) + "')");
    execSql("INSERT OR IGNORE INTO APP_InstanceName (id, name) VALUES (" + std::to_string(instanceId) +
            ", 'Instance " + std::to_string(instanceId) + "')");
    execSql("INSERT OR IGNORE INTO APP_BackupSetName (id, name) VALUES (" + std::to_string(backupSetId) +
            ", 'Set " + std::to_string(backupSetId) + "')");
    execSql(
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName, "
        "dataArchGrpID, logArchGrpID) VALUES (" +
        std::to_string(id) + ", " + c + ", " + std::to_string(appTypeId) + ", " + std::to_string(instanceId) +
        ", " + std::to_string(backupSetId) + ", " + quoted(subclientName) + ", " +
        std::to_string(dataPolicyId) + ", " + std::to_string(logPolicyId) + ")");
}

void grantRight(int userId, int entityType, int entityId) {
    std::string error;
    ASSERT_EQ(secrights::grantRights(userId, entityType, entityId, {0}, error), 0) << error;
}

void makeAdministrator(int userId) {
    execSql("INSERT INTO secAdministrator (userId) VALUES (" + std::to_string(userId) + ")");
}
