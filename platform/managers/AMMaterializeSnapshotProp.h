// Snapshot-to-tape (backup copy) properties of a storage policy.
#pragma once

#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "managers/SnapOpPropManager.h"

// Configures the shared snapshot-operation property manager for snapshot-to-tape properties,
// naming archMaterializeSnapshotProp, JMJobSnapshotStats and its materializationStatus column. The
// caller's transaction defaults to null.
class AMMaterializeSnapshotProp : public SnapOpPropManager<ArchMaterializeSnapshotProp> {
  public:
    explicit AMMaterializeSnapshotProp(DBtran* tran = nullptr)
        : SnapOpPropManager("AMMaterializeSnapshotProp", tran, 1, "archMaterializeSnapshotProp",
                            "JMJobSnapshotStats", "materializationStatus") {}
};
