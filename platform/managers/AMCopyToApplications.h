// The subclients a copy takes data from, kept as archCopyToApp rows. A copy without rows takes data from
// every subclient of its policy.
#pragma once

#include <vector>

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"
#include "managers/PropertyRecords.h"

class DBtran;

class AMCopyToApplications : public ArchBaseError {
  public:
    // Result of a change that stored what it could but refused some associations.
    static constexpr int kPartlyRefused = 64;
    // Operations of modifyAssociations.
    enum Operation { kAdd = 1, kRemove = 2, kReplace = 4 };

    explicit AMCopyToApplications(int copyId) : m_copyId(copyId) {
        strcpy_s(m_className, sizeof m_className, "AMCopyToApplications");
    }
    ~AMCopyToApplications() override = default;

    int getCopyId() const { return m_copyId; }

    // The copy's associations: 0, else the database's code.
    int getApplications(std::vector<ArchCopyToApp_t>& applications);
    // Stores the associations the copy does not have yet. An association of another copy, or one naming a
    // client or subclient that does not exist, is refused: kPartlyRefused when any was.
    int addApplications(std::vector<ArchCopyToApp_t> applications, DBtran* tran);
    // Adds, removes or replaces associations (Operation); `changed` tells whether the stored ones changed.
    int modifyAssociations(std::vector<ArchCopyToApp_t> applications, int operation, bool& changed,
                           DBtran* tran);
    // Applies the serialised App::ArchGroupCopySubset: operation 2 removes its entities, 3 replaces the
    // copy's associations with them (with every subclient when it names none), any other adds them.
    // `entries` gets one entry per entity with its names, its level and the operation (3 for a removal, 2
    // otherwise). kInvalidArgument when the text cannot be read; else as modifyAssociations.
    int addApplicationsFromXML(std::string xml, bool* changed, std::vector<ArchCopyToAppInsertXML_t>& entries,
                               DBtran* tran);
    // Whether the associations differ from the stored ones (order aside).
    int hasAnythingChanged(const std::vector<ArchCopyToApp_t>& applications, bool& changed);

  private:
    int store(const std::vector<ArchCopyToApp_t>& applications, bool& stored, bool& refused, DBtran* tran);

    EvEvent m_log;
    int m_copyId;
};
