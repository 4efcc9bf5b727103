/*
 * Writes the fixture rows that the client, data path, snapshot service, job statistics and dedupe
 * partition tests read. Most rows go through insertRow and the table bindings; MMDataPath and
 * archCopySIDBStore are filled with plain SQL instead. buildWorld runs seven helpers, and each of
 * them only inserts. Each table is written by one helper, so on a fresh database its serial ids
 * follow that helper's row order, and rows of other tables name those ids as plain numbers.
 */
#include "ClientSnapshotWorld.h"

#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "Db/Tbl/archGroupCopy.h"
#include "TestDb.h"

namespace clientsnap {
namespace {

// Clients get ids 1 to 3 in list order; the second zone alias mixes upper and lower case.
void clientsAndDomains() {
    for (const char* name : {"ma-one", "ma-two", "ma-three"})
        insertRow<APP_Client>([&](APP_Client_t& r) { put(r.name, name); });
    for (const char* alias : {"alpha.x", "Main.domain.com"})
        insertRow<APP_Zonera>([&](APP_Zonera_t& r) { put(r.aliasName, alias); });
    struct App {
        int client, data, log;
    };
    // Client 1 has separate data and log groups (10, 11); client 2 has one application using group
    // 10 for both and one whose log group is 0.
    for (App a : {App{1, 10, 11}, App{2, 10, 10}, App{2, 12, 0}}) {
        insertRow<APP_Application>([&](APP_Application_t& r) {
            r.clientId = a.client;
            r.dataArchGrpID = a.data;
            r.logArchGrpID = a.log;
        });
    }
}

// Copy -> (host client, flag) of each data path; bit 0x1 marks a copy's default path.
void dataPaths() {
    // Traced by bit 0x1: copy 1's flag 3 path on host 2 is its default and its flag 2 path is not;
    // copy 2's flag 9 is a default; copy 3's flag 4 is not; both copy 4 paths have the bit, so
    // copy 4 has two defaults.
    execSql(
        "INSERT INTO MMDataPath (CopyId, HostClientId, Flag) VALUES "
        "(1, 3, 2), (1, 2, 3), (2, 1, 9), (3, 1, 4), (4, 3, 1), (4, 1, 1)");
    struct Link {
        int app, dataType, dataPath, backupType;
    };
    // Application 1 has three links, two of them on data path 5 with different data and backup
    // types; application 2 also uses path 5.
    for (Link l : {Link{1, 1, 5, 0}, Link{2, 1, 5, 0}, Link{1, 2, 5, 1}, Link{1, 1, 6, 0}}) {
        insertRow<APP_AppToDataPath>([&](APP_AppToDataPath_t& r) {
            r.componentNameId = l.app;
            r.dataType = l.dataType;
            r.dataPathId = l.dataPath;
            r.backupType = l.backupType;
        });
    }
}

void calendarsAndRegions() {
    // Calendar 1 is not default; calendars 2 and 3 are both marked default.
    for (int isDefault : {0, 1, 1})
        insertRow<APP_CustomCalendar>([&](APP_CustomCalendar_t& r) { r.isDefault = isDefault; });
    struct Region {
        int vendor;
        const char *name, *code;
    };
    // Vendor 1 has two regions; one name is mixed case and one holds a single quote.
    for (Region g :
         {Region{1, "us-east-1", "USE1"}, Region{2, "EU-West-1", "EUW1"}, Region{1, "o'region", "OQ"}}) {
        insertRow<App_CloudVendorRegion>([&](App_CloudVendorRegion_t& r) {
            r.VendorId = g.vendor;
            put(r.RegionName, g.name);
            put(r.RegionCode, g.code);
        });
    }
}

// Copies 1-3 belong to policy 1 (3 is not a snap copy, 2 has no storage service), copy 4 to policy 2.
void snapshotServices() {
    struct Copy {
        int policy, snap;
    };
    // Copies get ids 1 to 4 in this order, which the policy comment above and the copy ids used
    // below depend on.
    for (Copy c : {Copy{1, 1}, Copy{1, 1}, Copy{1, 0}, Copy{2, 1}}) {
        insertRow<ArchGroupCopy>([&](ArchGroupCopy_t& r) {
            r.archGroupId = c.policy;
            r.isSnapCopy = c.snap;
        });
    }
    // Hosts get ids 1 to 3, and only host 2 has an option and a heap Properties text; every
    // relation, map and data set below names host 1.
    insertRow<SMControlHost>([](SMControlHost_t& r) { put(r.SMArrayId, "dfm1"); });
    insertRow<SMControlHost>([](SMControlHost_t& r) {
        put(r.SMArrayId, "vs1");
        r.SMHostOption = 2;
        putHeap(r.Properties, "<props/>");
    });
    insertRow<SMControlHost>([](SMControlHost_t& r) { put(r.SMArrayId, "vs2"); });
    for (const char* ext : {"svc-1", "svc-2"}) {
        insertRow<SMRelation>([&](SMRelation_t& r) {
            r.ControlHostId = 1;
            put(r.ExtRelationId, ext);
        });
    }
    struct Node {
        int relation;
        const char* volume;
        int vserver;
    };
    // Only node 1 names a volume and a vFilerId; nodes 2 and 3 keep an empty name and 0.
    for (Node n : {Node{1, "vol_a", 2}, Node{1, "", 0}, Node{2, "", 0}}) {
        insertRow<SMRelationNode>([&](SMRelationNode_t& r) {
            r.SMRelationId = n.relation;
            put(r.vFiler, n.volume);
            r.vFilerId = n.vserver;
            r.OrigZNId = 2;
        });
    }
    // Node 3 gets no info row, and only node 1 lists resource pools.
    insertRow<SMRelationNodeInfo>([](SMRelationNodeInfo_t& r) {
        r.SMRelationNodeId = 1;
        putHeap(r.ResourcePools, "5;7");
    });
    insertRow<SMRelationNodeInfo>([](SMRelationNodeInfo_t& r) { r.SMRelationNodeId = 2; });
    struct Map {
        int copy, relation, node;
    };
    // Relation 1 serves copies 1 and 3 through different nodes; copy 2 is in no row.
    for (Map m : {Map{1, 1, 1}, Map{3, 1, 2}, Map{4, 2, 3}}) {
        insertRow<SMCopyToRelationMap>([&](SMCopyToRelationMap_t& r) {
            r.ArchGroupCopyId = m.copy;
            r.ControlHostId = 1;
            r.SMRelationId = m.relation;
            r.SMRelationNodeId = m.node;
        });
    }
}

void dataSets() {
    struct DataSet {
        int relation;
        const char* ext;
    };
    for (DataSet d : {DataSet{1, "ds-1"}, DataSet{1, "ds-2"}, DataSet{2, "ds-3"}}) {
        insertRow<SMDataSet>([&](SMDataSet_t& r) {
            r.ControlHostId = 1;
            r.SMRelationId = d.relation;
            put(r.ExtDataSetId, d.ext);
        });
    }
    struct Sub {
        int app, relation, flags;
    };
    // Bit 0x100 is set in rows 1, 2, 4 and 5 (256, 257) and clear in row 3. Application 0 appears
    // twice, and the last row names relation 3, which no SMRelation row has.
    for (Sub s : {Sub{0, 1, 256}, Sub{5, 2, 256}, Sub{6, 1, 0}, Sub{7, 1, 257}, Sub{0, 3, 256}}) {
        insertRow<SMDataSetToSubClientMap>([&](SMDataSetToSubClientMap_t& r) {
            r.AppId = s.app;
            r.SMRelationId = s.relation;
            r.Flags = s.flags;
            r.DataSetId = 1;
        });
    }
}

void jobStatistics() {
    struct Attempt {
        int job, number, phase, copy;
        long long uncompressed, compressed, objects;
    };
    // Job 100's phase 1 attempts sum to 3000 uncompressed bytes, 1300 compressed and 10 objects.
    // Its phase 4 attempt holds 5000000000 bytes, above the 32-bit int limit of 2147483647.
    for (Attempt a : {Attempt{100, 1, 1, 0, 1000, 400, 7}, Attempt{100, 2, 1, 0, 2000, 900, 3},
                      Attempt{100, 1, 4, 2, 5000000000LL, 1, 1}, Attempt{200, 1, 1, 0, 9, 9, 9}}) {
        insertRow<JMBkpAtmptStats>([&](JMBkpAtmptStats_t& r) {
            r.jobId = a.job;
            r.number = a.number;
            r.phase = a.phase;
            r.copyId = a.copy;
            r.zoneraId = 2;
            r.unCompBytes = a.uncompressed;
            r.compBytes = a.compressed;
            r.numObjects = a.objects;
        });
    }
    // Policy 1: one picked job; 2: only a disabled one; 3: a status that is not picked and a job whose
    // disabled word lacks bit 0x1; 5: many picked jobs.
    struct Snap {
        int job, status, disabled, policy;
    };
    // Traced through the picked conditions: job 2 drops out on 1 & 1 = 1 and job 3 on status 50.
    // Job 4 passes, since 2 & 1 = 0 and 102 is listed, and jobs 1 and 5 to 7 pass. Policy 4 has no
    // job at all.
    for (Snap s : {Snap{1, 101, 0, 1}, Snap{2, 103, 1, 2}, Snap{3, 50, 0, 3}, Snap{4, 102, 2, 3},
                   Snap{5, 101, 0, 5}, Snap{6, 102, 0, 5}, Snap{7, 103, 0, 5}}) {
        insertRow<JMJobSnapshotStats>([&](JMJobSnapshotStats_t& r) {
            r.jobId = s.job;
            r.zoneraId = 2;
            r.materializationStatus = s.status;
            r.disabled = s.disabled;
            r.archGrpId = s.policy;
        });
        // The same values go into the deferred catalog table, with the status as catalogStatus, so
        // both picked conditions answer alike for each policy.
        insertRow<JMJobSnapDeferredCatalogStats>([&](JMJobSnapDeferredCatalogStats_t& r) {
            r.jobId = s.job;
            r.zoneraId = 2;
            r.catalogStatus = s.status;
            r.disabled = s.disabled;
            r.archGrpId = s.policy;
        });
    }
}

// Stores 10 and 11 serve policy 1's copies with link flag 4, store 12 only without it, store 13 policy 2.
void dedupPartitions() {
    // Bit 0x4 is set in flags 4 and 5 (5 & 4 = 4), but not in copy 2's flag 1.
    execSql(
        "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES "
        "(1, 10, 4), (3, 11, 5), (2, 12, 1), (4, 13, 4)");
    struct Part {
        int store, client;
    };
    // Store 10 gets two sub stores with the same client; stores 12 and 13 share client 3.
    for (Part p : {Part{10, 1}, Part{10, 1}, Part{11, 2}, Part{12, 3}, Part{13, 3}}) {
        insertRow<IdxSIDBSubStore>([&](IdxSIDBSubStore_t& r) {
            r.SIDBStoreId = p.store;
            r.ClientId = p.client;
        });
    }
}

}  // namespace

// dataPaths already names copies that snapshotServices writes later. Adding or removing a row in
// any list shifts the ids of the later rows of its table, and with them the numbers that point at
// those rows.
void buildWorld() {
    clientsAndDomains();
    dataPaths();
    calendarsAndRegions();
    snapshotServices();
    dataSets();
    jobStatistics();
    dedupPartitions();
}

}  // namespace clientsnap
