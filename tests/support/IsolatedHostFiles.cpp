/*
 * m_folder is declared before m_logDir, so it is built first and its path exists by the time
 * ARCHMGR_LOG_DIR takes it.
 */
#include "IsolatedHostFiles.h"

IsolatedHostFiles::IsolatedHostFiles(const std::optional<std::string>& catalogue)
    : m_logDir("ARCHMGR_LOG_DIR", m_folder.path().string()) {
    if (catalogue)
        m_catalogue.emplace("ARCHMGR_CATALOGUE", m_folder.writeFile("messages.cat", *catalogue).string());
}
