// One audit record of a change, written inside the change's own transaction: the operation, the requesting
// user, the audited entity and its parameters, each an event message whose catalogue text describes one
// detail.
//
//   VuZezAudit audit(nullptr);
//   EvMessageContainer message;
//   audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
//   audit.setGUIAuditOperation(0x5400001D, userId);
//   message.SetMessageID(0x5500001A, true);
//   message << policyName;
//   audit.addGUIAuditParam(message, 0, 0, nullptr, nullptr);
//   audit.guiAudit(0);
//
// AuditParams.h holds the handlers' conventional steps.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "core/events/EvMessageContainer.h"
#include "core/support/TwEntityType.h"

class DBtran;

// One parameter as the record keeps it.
struct VuZezParam {
    EvMessageContainer message;
    std::string oldValue;  // of a changed setting, or the first text of the plain form
    std::string newValue;  // of a changed setting, or the second text of the plain form
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

class VuZezAudit {
  public:
    // Handlers pass a null transaction: the record is written on the thread's connection either way.
    explicit VuZezAudit(DBtran* tran) : m_tran(tran) { m_params.clear(); }
    ~VuZezAudit() {
        m_map.clear();
        m_params.clear();
    }
    VuZezAudit(const VuZezAudit&) = delete;
    VuZezAudit& operator=(const VuZezAudit&) = delete;

    // Drops the operation and the parameters for the next record; the entity and the user stay.
    void clear() {
        m_operationId = 0;
        m_params.clear();
    }
    int numParam() const { return static_cast<int>(m_params.size()); }
    void SetEntityParam(TwEntities::EntityType type, std::int32_t id) {
        m_entityType = type;
        m_entityId = id;
    }

    // Starts the record of an audit operation (0x54xxxxxx) for the requesting user. Returns 0.
    int setGUIAuditOperation(std::int32_t operationId, std::int32_t userId);
    // Appends one parameter (0x55xxxxxx); callers pass 0, 0, null, null after the message. Returns 0, or -1
    // when a wide text cannot be converted (the parameter is then not added).
    int addGUIAuditParam(EvMessageContainer message, std::int32_t value1, std::int32_t value2,
                         const wchar_t* firstText, const wchar_t* secondText);
    // Appends one parameter that records a changed setting; equal texts add nothing. Returns 0.
    int addGUIAuditParam(EvMessageContainer message, const std::string& before, const std::string& after);
    // Writes the record with its parameters, which stay for a later clear(). 0, -1 when no operation was
    // started, else the audit trail's error code.
    int guiAudit(long reserved);

    TwEntities::EntityType getEntityType() const { return m_entityType; }
    std::int32_t getEntityId() const { return m_entityId; }
    std::int32_t getOperationId() const { return m_operationId; }
    const std::list<VuZezParam>& getParams() const { return m_params; }
    // Id of the last record written, -1 before the first.
    std::int32_t getLastAuditId() const { return m_lastAuditId; }

  private:
    [[maybe_unused]] DBtran* m_tran;
    std::int32_t m_operationId = 0;
    std::int32_t m_userId = 0;
    std::int32_t m_thirdHeaderValue = 0;
    TwEntities::EntityType m_entityType = TwEntities::EntityType(0);
    std::int32_t m_entityId = 0;
    std::map<std::int32_t, std::int32_t> m_map;
    std::list<VuZezParam> m_params;
    std::int32_t m_lastAuditId = -1;
};
