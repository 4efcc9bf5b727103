// The applications a copy takes data from.
#pragma once

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"

class AMCopyToApplications : public ArchBaseError {
  public:
    explicit AMCopyToApplications(int copyId) : m_copyId(copyId) {
        strcpy_s(m_className, sizeof m_className, "AMCopyToApplications");
    }
    ~AMCopyToApplications() override = default;

    int getCopyId() const { return m_copyId; }

  private:
    EvEvent m_log;
    int m_copyId;
};
