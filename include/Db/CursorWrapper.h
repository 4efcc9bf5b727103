// Runs a stored procedure whose whole answer is one XML text and hands the text back, with an XML
// declaration in front when asked:
//
//   SprocWrapper<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t> sp("EvArchMgr::GetSummaryPage", nullptr);
//   sp.getCursor()->setIsolationType(4);
//   sp.getCursor()->setValues(userId, localeId, policyId);
//   std::string xml;
//   if (sp.getXMLFromCursor(xml, nullptr, false, true) != 0) report(sp.getErrorString());
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "Db/DBsupport.h"
#include "db/DBtable.h"
#include "host/log/EvEvent.h"

// What kind of database object a wrapper runs, as its log lines name it.
inline constexpr const char* CURSOR = "Cursor";
inline constexpr const char* TABLE = "Table";
inline constexpr const char* SPROC = "SProcedure";

template <class X, class X_t>
class CursorWrapper {
    static_assert(std::is_same_v<typename X::Row, X_t>, "X_t must be the row struct of the binding X");

  public:
    CursorWrapper(const CursorWrapper&) = delete;
    CursorWrapper& operator=(const CursorWrapper&) = delete;

    ~CursorWrapper() {
        if (m_open) closeCursor(nullptr);
        m_open = false;
        m_binding.reset();
    }

    // The binding, for its isolation type and inputs before the call.
    X* getCursor() { return m_binding.get(); }

    // Runs the call, fetches its text and closes the call on every path. 0, or -1 with the database's
    // text in getErrorString() (and in *error when given); an empty text leaves `result` as it was.
    int getXMLFromCursor(std::string& result, std::string* error, bool xml11, bool addDeclaration) {
        std::string text;
        int rc = m_binding->execute();
        if (rc == 0) rc = m_binding->fetchResultText(text);
        if (rc != 0) {
            keepError(rc, error);
            m_binding->closeResult();
            return -1;
        }
        rc = m_binding->closeResult();
        if (rc != 0) {
            keepError(rc, error);
            return -1;
        }
        std::string fetched = std::move(text);
        if (fetched.empty()) return 0;
        if (addDeclaration)
            fetched.insert(0, xml11 ? "<?xml version='1.1' encoding='utf-8' ?>"
                                    : "<?xml version='1.0' encoding='utf-8' ?>");
        result = std::move(fetched);
        return 0;
    }

    // Closes an open call: 0 when none was open or the close succeeded, else the close's code.
    int closeCursor(std::string* error) {
        if (!m_open) return 0;
        int rc = m_binding->closeResult();
        if (rc != 0) {
            m_lastError = m_binding->getErrorStr(rc);
            EvEvent ev;
            ev.Debug(m_callerName, "Close Cursor on [%s] %s failed. Error [%s]", m_binding->getTableName(),
                     m_objectType, m_lastError.c_str());
            if (error) *error = m_lastError;
        }
        m_open = false;
        return rc;
    }

    const std::string& getErrorString() const { return m_lastError; }

  protected:
    // Only a derived wrapper creates the binding.
    CursorWrapper() = default;

    std::unique_ptr<X> m_binding;
    DBtran* m_tran = nullptr;
    bool m_open = false;
    const char* m_callerName = "";
    const char* m_objectType = "";
    std::string m_lastError;

  private:
    void keepError(int code, std::string* error) {
        m_lastError = m_binding->getErrorStr(code);
        if (error) *error = m_lastError;
    }
};

template <class X, class X_t>
class SprocWrapper : public CursorWrapper<X, X_t> {
  public:
    // `callerName` tags the wrapper's log lines and must outlive it; the binding joins `tran` when given.
    SprocWrapper(const char* callerName, DBtran* tran) {
        this->m_callerName = callerName ? callerName : "";
        this->m_open = false;
        this->m_tran = tran;
        this->m_objectType = SPROC;
        this->m_binding = std::make_unique<X>(tran);
        this->m_lastError.clear();
    }
};
