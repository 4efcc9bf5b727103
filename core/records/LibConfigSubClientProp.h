// Subclient properties: no entity level of their own, the option always on.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/records/EntityProperties.h"
#include "core/records/SubClientWorkInfo.h"
#include "core/util/AgentTypes.h"
#include "managers/ApplicationId.h"

// A helper the subclient properties may own; the owner releases it before deleting it.
class SubClientPropHelper {
  public:
    virtual ~SubClientPropHelper() = default;
    virtual void release() = 0;
};

class LibConfigSubClientProp : public EntityProperties {
  public:
    explicit LibConfigSubClientProp(DBtran* tran) : EntityProperties(0, 0, false, tran) {
        m_first = 0;
        m_second = 0;
        m_option = true;
    }
    ~LibConfigSubClientProp() override {
        if (m_helper) m_helper->release();
    }

    // Whether the log storage policy of the agent type's subclients follows their storage policy.
    bool IsLogPolicyAtSPLevelSupportAppType(long long appType) const {
        return IsLogCapableAppType(static_cast<uint64_t>(appType));
    }

    const SubClientWorkInfo& getWorkInfo() const { return m_workInfo; }
    const ApplicationId& getApplication() const { return m_application; }
    bool hasHelper() const { return m_helper != nullptr; }
    void setHelper(std::unique_ptr<SubClientPropHelper> helper) { m_helper = std::move(helper); }

  private:
    std::string m_texts[4];
    std::string m_text;
    std::stringstream m_stream;
    ApplicationId m_application;
    SubClientWorkInfo m_workInfo;
    std::map<int, std::string> m_names;
    std::unique_ptr<SubClientPropHelper> m_helper;
    [[maybe_unused]] long long m_counters[4] = {0, 0, 0, 0};
    [[maybe_unused]] bool m_flags[4] = {false, false, false, false};
};
