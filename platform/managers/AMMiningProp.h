// The mining properties of a storage policy (archMiningProp) and the jobs picked for mining
// (JMJobMiningStats).
#pragma once

#include "managers/PropertyRecords.h"
#include "managers/SnapOpPropManager.h"
#include "managers/tables/archMiningProp.h"

class AMMiningProp : public SnapOpPropManager<ArchMiningProp> {
  public:
    using Base = SnapOpPropManager<ArchMiningProp>;
    explicit AMMiningProp(DBtran* tran = nullptr)
        : Base("AMMiningProp", tran, 0, "archMiningProp", "JMJobMiningStats", "miningStatus") {}

    // The row looked up: 0, or 1 when there is none.
    int getProp(ArchGroupMiningProp_t& prop) {
        ArchMiningProp_t row;
        if (int rc = Base::getProp(row)) return rc;
        prop.archGroupId = row.archGroupId;
        prop.enabled = row.enabled;
        prop.type = row.type;
        prop.flags = row.flags;
        prop.startTime = row.startTime;
        prop.deferredDays = row.deferredDays;
        prop.numPeriod = row.numPeriod;
        prop.dayNumber = row.dayNumber;
        prop.calendarId = row.calendarId;
        prop.reserved1 = row.reserved1;
        prop.reserved2 = row.reserved2;
        prop.reserved3 = row.reserved3;
        prop.reserved4 = row.reserved4;
        return 0;
    }
    void setProp(const ArchGroupMiningProp_t* prop) {
        ArchMiningProp_t row;
        row.archGroupId = prop->archGroupId;
        row.enabled = prop->enabled;
        row.type = prop->type;
        row.flags = prop->flags;
        row.startTime = prop->startTime;
        row.deferredDays = prop->deferredDays;
        row.numPeriod = prop->numPeriod;
        row.dayNumber = prop->dayNumber;
        row.calendarId = prop->calendarId;
        row.reserved1 = prop->reserved1;
        row.reserved2 = prop->reserved2;
        row.reserved3 = prop->reserved3;
        row.reserved4 = prop->reserved4;
        Base::setProp(row);
    }
    // Withdraws the picked jobs of the policy that started before `startTime`: 0 when some were, 100 when
    // none was, else the database's code.
    int unpickJobsByTime(int archGroupId, long startTime, DBtran* tran) {
        return Base::unpickJobsByTime(archGroupId, startTime, kStartTimeMoved, tran);
    }

  private:
    static constexpr int kStartTimeMoved = 13;
};
