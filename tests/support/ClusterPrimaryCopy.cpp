/*
 * Builds the database rows, DFM server and simulated cluster for a cluster's primary snapshot
 * copy, so that the logins the rows store match those the simulators accept. writeRows first
 * writes the platform's password key row, then stores every password as TWPassword ciphertext. A
 * test must pass the same arrayPassword to writeRows and to clusterWithOldVolume for the vserver
 * logins to agree.
 */
#include "ClusterPrimaryCopy.h"

#include <gtest/gtest.h>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "host/security/TWPassword.h"

namespace clustercopy {

std::string enciphered(const std::string& plain) {
    // encrypt is given the buffer's size, and a zero return counts as failure; EXPECT_NE records
    // the failure but does not stop the function.
    char out[2048];
    TWPassword cipher;
    EXPECT_NE(cipher.encrypt(plain.c_str(), out, sizeof out), 0);
    return out;
}

void writeRows(const std::string& arrayPassword) {
    putPlatformSetting("Base", "sPasswordKey",
                       "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    // Enciphered once and shared by control hosts 20 and 21, since both vservers log in as vsadmin
    // with the same password.
    const std::string arraySecret = enciphered(arrayPassword);
    execSql(
        "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMArrayId, SMHostIP, SMHostUserName, "
        "SMHostPassword, SMHostOption, ClientId) VALUES (6, 'dfm-c', '', '', 'admin', '" +
        enciphered(kDfmPassword) + "', 2, 0), (20, 'vs1', 'cluster1', '10.0.0.1', 'vsadmin', '" +
        arraySecret + "', 0, 0), (21, 'vs2', 'cluster1', '10.0.0.1', 'vsadmin', '" + arraySecret +
        "', 0, 0)");
    // Node 31 names kOldVolume as its vFiler with vFilerId 20, which ties the copy's destination
    // volume to vs1's control host. The map row links copy 1 to control host 6, relation 1 and
    // node 31.
    execSql(std::string(R"(
        INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId, ReserveField1) VALUES (2, 6, 0);
        INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId, ExtRelationName)
            VALUES (1, 6, '1', 'ZN-manager_SP-2_Copy-1');
        INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, ExtNodeId, vFiler, vFilerId)
            VALUES (31, 1, '1', ')") +
            kOldVolume + R"(', 20);
        INSERT INTO SMRelationNodeInfo (SMRelationNodeId, ResourcePools) VALUES (31, 'pool-a');
        INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, SMRelationNodeId)
            VALUES (1, 6, 1, 31);
    )");
}

dfmsim::DfmServer dfmServer() {
    dfmsim::DfmServer dfm;
    dfm.user = "admin";
    dfm.password = kDfmPassword;
    // Matches the value 2 stored as SMHostOption for control host 6.
    dfm.dfmType = 2;
    return dfm;
}

ontapsim::Cluster clusterWithOldVolume(const std::string& arrayPassword) {
    ontapsim::Cluster cluster;
    cluster.user = "vsadmin";
    cluster.password = arrayPassword;
    cluster.vserverRootVolumes = {{"vs1", "vs1_root"}, {"vs2", "vs2_root"}};
    // The aggregate has 100 GiB, of which the old volume below takes 20 GiB.
    cluster.aggregates = {{"aggr1", "node1", "", 100 * kGiB}};
    ontapsim::Volume old;
    old.vserver = "vs1";
    old.name = kOldVolume;
    old.aggregate = "aggr1";
    old.sizeBytes = 20 * kGiB;
    // The junction path and the export are both "/" plus the volume name, so the volume is mounted
    // and exported at the same path.
    old.junctionPath = std::string("/") + kOldVolume;
    cluster.volumes = {old};
    cluster.exports = {{"vs1", std::string("/") + kOldVolume, {}}};
    return cluster;
}

}  // namespace clustercopy
