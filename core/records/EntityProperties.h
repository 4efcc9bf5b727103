// Properties of an application entity (instance, backup set or subclient) that the console sets: the
// entity, the transaction they are written on and the alert that reports the change.
#pragma once

#include <string>

#include "core/support/EvAlertEx.h"
#include "host/log/EvEvent.h"
#include "host/security/TranWrapper.h"
#include "managers/XmlBinaryLogger.h"

class EntityProperties {
  public:
    // With a null transaction the wrapper supplies one of its own.
    EntityProperties(unsigned long long first, unsigned long long second, bool option, DBtran* tran)
        : m_first(first), m_second(second), m_option(option), m_tranWrapper(tran, "LibConfigApp") {
        std::string error;
        m_status = m_tranWrapper.ensureTran(&error);
        m_tranInUse = m_tranWrapper;
    }
    // Ends neither the own transaction nor the caller's: whoever wrote commits or rolls back.
    virtual ~EntityProperties() = default;
    EntityProperties(const EntityProperties&) = delete;
    EntityProperties& operator=(const EntityProperties&) = delete;

    long long getStatus() const { return m_status; }
    unsigned long long getFirst() const { return m_first; }
    unsigned long long getSecond() const { return m_second; }
    bool getOption() const { return m_option; }
    DBtran* getTransaction() const { return m_tranInUse; }
    bool isOwnTransaction() const { return m_tranWrapper.isOwnTran(); }
    const EvAlertEx& getAlert() const { return m_alert; }

  protected:
    long long m_status = 0;
    std::string m_text1;
    long long m_value1 = 0;
    std::string m_text2;
    bool m_flag1 = false;
    long long m_value2 = 2;
    unsigned long long m_first;
    unsigned long long m_second;
    bool m_option;
    bool m_flag2 = false;
    EvEvent m_log;
    XmlBinaryLogger m_binaryLogger;
    DBtran* m_tranInUse = nullptr;
    EvAlertEx m_alert;
    TranWrapper m_tranWrapper;
};
