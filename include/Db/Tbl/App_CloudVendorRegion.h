// Regions of each cloud vendor.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define App_CloudVendorRegion_COLUMNS(COL) \
    COL(i, Id, 0) \
    COL(i, VendorId, 0) \
    COL(s, RegionName, 2049) \
    COL(s, RegionCode, 2049)

// Id is key, ordering column and identity column. VendorId refers to the Id column of
// App_CloudVendorInfo, so each region row points at one vendor row.
DB_TABLE_FAMILY(App_CloudVendorRegion, App_CloudVendorRegion_COLUMNS, "App_CloudVendorRegion", "1.1.2.2",
                "include/Db/Tbl/App_CloudVendorRegion", 465, "Id", DB_KEYS("Id"), "Id",
                DB_FKS({1, "App_CloudVendorInfo", "VendorId", "Id"}))
// clang-format on
