// Named properties of entities (MMEntityProp): entity type 1 a storage policy, 2 a copy.
#pragma once

#include "managers/MMBaseDB.h"

class MMEntityPropDB : public MMBaseDB {
  public:
    explicit MMEntityPropDB(MMDebug& log) : MMBaseDB(log) {}

    // The integer value of the entity's property: 0 with the value, 100 when the entity has no such
    // property, else the database's code. The last value chooses nothing here.
    int getIntValue(int entityId, int entityType, const char* name, int& value, DBtran* tran, int kind);
    // Sets the integer value of the entity's property, adding the property when it has none: 0, else the
    // database's code. The last value chooses nothing here.
    int setIntValue(int entityId, int entityType, const char* name, int value, DBtran* tran, int kind);
};
