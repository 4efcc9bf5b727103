// Actions recorded against media-management entities, each with two values (table MMEntityAction).
#pragma once

class MMEntityActionDB {
  public:
    // The two values of the entity's action into `first` and `second`; both are left as they are when
    // the entity has no such action. 0, 100 when there is none, else the database's code.
    static int getEntityActionValues(long long entityId, int entityType, int action, long long& first,
                                     long long& second);
};
