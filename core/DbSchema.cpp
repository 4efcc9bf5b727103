#include "core/DbSchema.h"

#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "db/DbConnection.h"

std::vector<archdb::TableDecl> archmgrTableDecls() {
    return {
        ArchGroup_family::tableDecl(),
        ArchGroupCopy_family::tableDecl(),
        ArchAgingRule_family::tableDecl(),
        ArchAgingRuleExtended_family::tableDecl(),
        ArchSelectiveCopy_family::tableDecl(),
        ArchCopyMediaRefreshProp_family::tableDecl(),
        ArchTask_family::tableDecl(),
        ArchCopyToGlobalPolicy_family::tableDecl(),
        ArchGroupControlHost_family::tableDecl(),
        ArchMaterializeSnapshotProp_family::tableDecl(),
        ArchDeferredCatalogProp_family::tableDecl(),
        MMLibrary_family::tableDecl(),
        MMDrivePool_family::tableDecl(),
        MMSpareGroup_family::tableDecl(),
        MMDataPath_family::tableDecl(),
        MMMountPath_family::tableDecl(),
        MMSDSStoragePool_family::tableDecl(),
        MMDeviceController_family::tableDecl(),
    };
}

int archmgrOpenDatabase(const char* path, std::string* error) {
    return archdb::openDatabase(path ? path : "", archmgrTableDecls(), error);
}
