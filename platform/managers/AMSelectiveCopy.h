// The selective-copy rule of one copy (its archSelectiveCopy row): which backups of each period the copy
// takes, and the start of its periods.
#pragma once

#include <string>

#include "Db/Tbl/archSelectiveCopy.h"

class DBtran;

class AMSelectiveCopy {
  public:
    AMSelectiveCopy(int copyId, DBtran* tran) : m_copyId(copyId), m_tran(tran) {}
    AMSelectiveCopy(const AMSelectiveCopy&) = delete;
    AMSelectiveCopy& operator=(const AMSelectiveCopy&) = delete;

    // Reads the copy's rule: 0, 100 when the copy has none, else the database's code.
    int lookupSelectiveCopy();
    // Moves the start of the copy's periods by `periods` units of its selection type (weeks for type 2,
    // days for type 3, months for type 4). 0 when moved; negative when the copy has no rule (-1), its type
    // has no unit (-2) or the database refused (-3).
    int UpdatePeriodStartTime(int periods);

    int getSelectionType() const { return m_row.type; }
    int getNumPeriod() const { return m_row.numPeriod; }
    int getDayNumber() const { return m_row.dayNumber; }
    long long getStartPeriod() const { return m_row.startPeriod; }
    long long getNextPeriod() const { return m_row.nextPeriod; }
    long long getPrevPeriodBegin() const { return m_row.prevPeriodBegin; }
    const std::string& getErrorText() const { return m_errorText; }

  private:
    int m_copyId;
    DBtran* m_tran;
    ArchSelectiveCopy_t m_row;
    std::string m_errorText;
};
