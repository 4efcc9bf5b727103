// Procedure and cursor families that exist only in these tests, with stand-in bodies the tests control.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Db/TWDBFamily.h"

// clang-format off
#define ProbeTextInt_COLUMNS(COL) \
    COL(i, echoedNumber, 0) \
    COL(u, echoedText, 0)
DB_PROC_FAMILY(ProbeTextInt, ProbeTextInt_COLUMNS, "probeTextInt", "tests/bindings/probeTextInt", __LINE__,
               "00010000000000010000", "'%s',%d", DB_INPUTS(const char*, int))

#define ProbeMixed_COLUMNS(COL)
DB_PROC_FAMILY(ProbeMixed, ProbeMixed_COLUMNS, "probeMixed", "tests/bindings/probeMixed", __LINE__,
               "00d:0000000000000000", "%d,%lld,N'%s',%s", DB_INPUTS(int, long long, const char*, const char*))

#define ProbeNoInputs_COLUMNS(COL)
DB_PROC_FAMILY(ProbeNoInputs, ProbeNoInputs_COLUMNS, "probeNoInputs", "tests/bindings/probeNoInputs", __LINE__,
               "v1.10.194.2.68.1", "", DB_INPUTS())

#define ProbeUnregistered_COLUMNS(COL) COL(i, anything, 0)
DB_PROC_FAMILY(ProbeUnregistered, ProbeUnregistered_COLUMNS, "probeNotInTheDatabase",
               "tests/bindings/probeNotInTheDatabase", __LINE__, "00010000000000020000", "%d", DB_INPUTS(int))

#define ProbeCursor_COLUMNS(COL) COL(i, total, 0)
DB_CURSOR_FAMILY(ProbeCursor, ProbeCursor_COLUMNS, "probeCursor", "tests/bindings/probeCursor", __LINE__,
                 "SET NOCOUNT ON\nSELECT %d + %d AS total\nSET NOCOUNT OFF", DB_INPUTS(int, int))

// Answers with one XML text chosen by its input (see WrapperProbeScenario).
#define WrapperProbe_COLUMNS(COL)
DB_PROC_FAMILY(WrapperProbe, WrapperProbe_COLUMNS, "wrapperProbe", "tests/bindings/wrapperProbe", __LINE__,
               "00010000000000030000", "%d", DB_INPUTS(int))
// clang-format on

enum WrapperProbeScenario { PROBE_TEXT = 0, PROBE_REFUSES = 1, PROBE_EMPTY = 2, PROBE_LARGE = 3 };
inline const std::string kProbeText = "<probe answer=\"42\"/>";
inline const std::string kProbeRefusal = "probe refused the call";

// Registers the bodies of the probe families (not probeNotInTheDatabase).
void registerProbeBodies();

// Sets DBtable::b_newDBBase for a scope.
class NewDBBaseMode {
  public:
    explicit NewDBBaseMode(bool on) : m_saved(DBtable::b_newDBBase) { DBtable::b_newDBBase = on; }
    ~NewDBBaseMode() { DBtable::b_newDBBase = m_saved; }

  private:
    bool m_saved;
};
