#include "core/EvArchMgrXML.h"

#include "core/CommitGuard.h"
#include "core/events/EvEventArguments.h"
#include "host/log/EvGetLocText.h"

bool EvArchMgrXML::startTransaction() {
    if (!m_tran) m_tran = &m_ownTran;
    // Whose transaction this is follows the one in use now: one the host started is the host's to end;
    // the frame ends any it starts itself, also one started after an earlier writer.
    m_isExternalTran = m_tran != &m_ownTran && m_tran->isStarted();
    const int rc = m_tran->startTran();
    if (rc == 0) return true;

    const std::string dbError = m_tran->getErrorStr(rc);
    char text[1024] = "";
    EvGetLocText(0x41000008, text, sizeof text, 0, rc, dbError.c_str());
    m_event.Error("EvArchMgrXML::startTransaction", "%s", text);
    m_errorCode = 0x230000b7;
    EvGetLocText(0x230000b7, text, sizeof text, m_localeId, rc, dbError.c_str());
    m_errorText = text;
    return false;
}

bool EvArchMgrXML::rollbackRuleApplies() const {
    return m_errorCode != 0 || (!m_errorText.empty() && m_errorType != kWarningOnly);
}

int EvArchMgrXML::finishTransaction() {
    if (m_tran && !m_isExternalTran) {
        if (rollbackRuleApplies()) {
            m_event.DebugLvl(7, "EvArchMgrXML::finishTransaction", "Rolling back transaction");
            m_tran->rollbackTran();
        } else {
            m_event.DebugLvl(7, "EvArchMgrXML::finishTransaction", "Commiting transaction");
            // A change that did not commit, with its audit record, must not be answered as made.
            if (const int rc = m_tran->commitTran(false); rc != 0) {
                const std::string dbError = m_tran->getErrorStr(rc);
                m_event.Error("EvArchMgrXML::finishTransaction", "The commit failed [%d]: %s", rc,
                              dbError.c_str());
                m_tran->rollbackTran();
                setCommitFailure(*this, rc);
            }
        }
    }
    m_tran = nullptr;
    m_isExternalTran = false;
    return 0;
}

int EvArchMgrXML::commitTransaction() {
    if (!m_tran || m_isExternalTran) {
        m_event.DebugLvl(7, "EvArchMgrXML::commitTransaction",
                         "Transaction is external, comitting transaction is skipped.");
        return 0;
    }
    m_event.DebugLvl(7, "EvArchMgrXML::commitTransaction", "Committing transaction");
    return m_tran->commitTran(false);
}

int EvArchMgrXML::rollbackTransaction() {
    if (!m_tran || m_isExternalTran) {
        m_event.DebugLvl(7, "EvArchMgrXML::rollbackTransaction",
                         "Transaction is external, rolling back transaction is skipped.");
        return 0;
    }
    m_event.DebugLvl(7, "EvArchMgrXML::rollbackTransaction", "Rolling back transaction");
    return m_tran->rollbackTran();
}
