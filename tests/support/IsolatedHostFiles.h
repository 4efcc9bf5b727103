#pragma once
// Points the host's log (ARCHMGR_LOG_DIR) at a fresh temporary folder and, when catalogue texts are given,
// the message catalogue (ARCHMGR_CATALOGUE) at a file holding them; both are put back afterwards.
//
//   IsolatedHostFiles files("0x2300068e\t0\tNo data path for [%s].\n");

#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "TempFolder.h"

class IsolatedHostFiles {
  public:
    explicit IsolatedHostFiles(const std::optional<std::string>& catalogue = std::nullopt);

    const TempFolder& folder() const { return m_folder; }

  private:
    TempFolder m_folder;
    ScopedEnv m_logDir;
    std::optional<ScopedEnv> m_catalogue;
};
