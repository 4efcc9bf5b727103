#include "core/DbSchema.h"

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
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "db/DbConnection.h"

std::vector<archdb::TableDecl> archmgrTableDecls() {
    return {
        ArchGroup_family::tableDecl(),
        ArchGroupCopy_family::tableDecl(),
        APP_Client_family::tableDecl(),
        APP_Zonera_family::tableDecl(),
        APP_Application_family::tableDecl(),
        APP_CustomCalendar_family::tableDecl(),
        APP_AppToDataPath_family::tableDecl(),
        App_CloudVendorRegion_family::tableDecl(),
        SMControlHost_family::tableDecl(),
        SMRelation_family::tableDecl(),
        SMRelationNode_family::tableDecl(),
        SMRelationNodeInfo_family::tableDecl(),
        SMCopyToRelationMap_family::tableDecl(),
        SMDataSet_family::tableDecl(),
        SMDataSetToSubClientMap_family::tableDecl(),
        JMBkpAtmptStats_family::tableDecl(),
        JMJobSnapshotStats_family::tableDecl(),
        JMJobSnapDeferredCatalogStats_family::tableDecl(),
        IdxSIDBSubStore_family::tableDecl(),
    };
}

int archmgrOpenDatabase(const char* path, std::string* error) {
    return archdb::openDatabase(path ? path : "", archmgrTableDecls(), error);
}
