// Actions recorded against media-management entities, each with two values (table MMEntityAction).
#pragma once

#include <map>
#include <optional>
#include <string>

class DBtran;

class MMEntityActionDB {
  public:
    // The two values of the entity's action into `first` and `second`; both are left as they are when
    // the entity has no such action. 0, 100 when there is none, else the database's code.
    static int getEntityActionValues(long long entityId, int entityType, int action, long long& first,
                                     long long& second);
    // The action's values of every copy of a storage policy (entities of the type named by copy id), read
    // at once for a list of its copies: 0, else the database's code.
    struct ActionValues {
        std::optional<long long> first, second;  // empty where the stored value is null
    };
    using PolicyCopyValues = std::map<long long, ActionValues>;
    static int readPolicyCopyActionValues(long long policyId, int entityType, int action,
                                          PolicyCopyValues& values);
    // The same as getEntityActionValues, taken from the values read at once.
    static int getEntityActionValues(const PolicyCopyValues& values, long long entityId, long long& first,
                                     long long& second);
    // Stores the two values of the entity's action, inserting its row when it has none. The texts get
    // the values before (empty when the entity had no such action) and after, as decimal numbers, in the
    // order first before, second before, first after, second after. Runs on the thread's connection, so
    // inside the caller's transaction. 0, else the database's code.
    static int setOrUpdateEnableTime(long long entityId, int entityType, int action, long long first,
                                     long long second, std::string& firstBefore, std::string& secondBefore,
                                     std::string& firstAfter, std::string& secondAfter, DBtran* tran);
};
