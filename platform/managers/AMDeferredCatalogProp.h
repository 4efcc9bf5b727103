// Deferred-catalog properties of a storage policy.
#pragma once

#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "managers/SnapOpPropManager.h"

// Configures the shared snapshot-operation property manager with the deferred-catalog tables:
// archDeferredCatalogProp, JMJobSnapDeferredCatalogStats and its catalogStatus column. The
// caller's transaction defaults to null.
class AMDeferredCatalogProp : public SnapOpPropManager<ArchDeferredCatalogProp> {
  public:
    explicit AMDeferredCatalogProp(DBtran* tran = nullptr)
        : SnapOpPropManager("AMDeferredCatalogProp", tran, 2, "archDeferredCatalogProp",
                            "JMJobSnapDeferredCatalogStats", "catalogStatus") {}
};
