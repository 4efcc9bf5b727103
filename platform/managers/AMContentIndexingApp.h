// The subclients whose jobs a storage policy content-indexes.
#pragma once

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class AMContentIndexingApp : public ArchBaseError {
  public:
    explicit AMContentIndexingApp(int archGroupId) : m_archGroupId(archGroupId) {
        strcpy_s(m_className, sizeof m_className, "AMContentIndexingApp");
    }
    ~AMContentIndexingApp() override = default;

    int getArchGroupId() const { return m_archGroupId; }

  private:
    EvEvent m_log;
    int m_archGroupId;
};
