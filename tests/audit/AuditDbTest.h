// A fresh database and a private log folder for each test, with the log lines it writes.
#pragma once

#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"

class AuditDbTest : public DbTest {
  protected:
    IsolatedHostFiles files;
    EvLogCapture log;
};
