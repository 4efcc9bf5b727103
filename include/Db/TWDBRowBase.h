// Base of every column registry: one bound value per column of a database object, owned by the
// registry, plus the class-level metadata of the registry's family.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Db/DBsupport.h"
#include "Db/TWDBDataType.h"

class TWDBRowBase {
  public:
    TWDBRowBase() : m_sem(new TWSimpleDBSem(1)) {}
    TWDBRowBase(const TWDBRowBase&) = delete;

    // Both act on the one process-wide registry semaphore, whatever the registry.
    virtual void lock() { s_semColumnVec.wait(); }
    virtual void unLock() { s_semColumnVec.release(1); }
    virtual ~TWDBRowBase() {
        for (TWDBDataTypeBase* v : m_columnList) delete v;
        delete m_sem;
        m_sem = nullptr;
    }
    virtual std::string getColumnName(const int& index) { return getColumnName_t2(index); }
    virtual std::vector<TWDBDataTypeBase*> getData() { return m_columnList; }
    virtual int getSerialColNum() = 0;
    virtual std::string getTableName() = 0;
    virtual std::string getPrimaryWhere() = 0;
    virtual std::vector<TWDBDataTypeBase*> getPrimaryData() = 0;
    virtual std::string getStructDef() { return ""; }
    virtual void setTableName(std::string name) = 0;
    virtual const char* getColumnName_t2(const int& index) const = 0;
    virtual void pushColumnName(const char* name) = 0;
    virtual int getHeaderType() { return -1; }
    virtual bool searchForeignKey(std::string) { return false; }
    virtual TWDBRowBase& operator=(TWDBRowBase&) { return *this; }

    static std::string fillForTime(const char* schema) {
        std::string s = schema ? schema : "";
        for (char& c : s)
            if (c == 'x') c = 'b';
        return s;
    }

    bool isRegistry() const { return m_isRegistry; }
    const std::string& serialColumnName() const { return m_serialColName; }
    const std::vector<std::string>& keyNames() const { return m_keyNames; }
    TWDBDataTypeBase* column(const std::string& name) const {
        auto it = m_columnMap.find(name);
        return it == m_columnMap.end() ? nullptr : it->second;
    }

    // One count, shared by every registry class of the process.
    static TWSimpleDBSem s_semColumnVec;

  protected:
    bool m_isRegistry = false;
    std::map<std::string, TWDBDataTypeBase*> m_columnMap;
    std::vector<TWDBDataTypeBase*> m_columnList;
    std::string m_serialColName;
    std::vector<std::string> m_keyNames;
    TWSimpleDBSem* m_sem;
};
