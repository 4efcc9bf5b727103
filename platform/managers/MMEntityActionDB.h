// Actions recorded against media-management entities, each with two values (table MMEntityAction).
#pragma once

#include <string>

class DBtran;

class MMEntityActionDB {
  public:
    // The two values of the entity's action into `first` and `second`; both are left as they are when
    // the entity has no such action. 0, 100 when there is none, else the database's code.
    static int getEntityActionValues(long long entityId, int entityType, int action, long long& first,
                                     long long& second);
    // Stores the two values of the entity's action, inserting its row when it has none. The texts get
    // the values before (empty when the entity had no such action) and after, as decimal numbers, in the
    // order first before, second before, first after, second after. Runs on the thread's connection, so
    // inside the caller's transaction. 0, else the database's code.
    static int setOrUpdateEnableTime(long long entityId, int entityType, int action, long long first,
                                     long long second, std::string& firstBefore, std::string& secondBefore,
                                     std::string& firstAfter, std::string& secondAfter, DBtran* tran);
};
