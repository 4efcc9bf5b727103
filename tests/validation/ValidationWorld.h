// A fresh database holding a small media world, the catalogue left empty so that a message shows its id
// and arguments ("0x23000c10 [TapeLib]"), and a handler object of user 1 whose helpers the tests call.
//
// Clients: 2 the management server, 101 ma-north, 102 ma-south, 103 ma-ndmp (controls NDMP host 1), 104
// ma-west (no drive pool anywhere).
// Libraries, with their master pool of the same id:
//   1 DiskLib   disk (type 3): drive pools 1 (ma-north, 2 drives) and 2 (ma-south, 1 drive), mount path
//               type 1
//   2 TapeLib   tape (type 1): drive pool 3 (ma-north, drive "nrst0a"), NDMP drive pool 6 (host 1, drive
//               "nrst1"); spare groups 2 (its default) and 3
//   3 HiddenLib disk, hidden: drive pool 4 (ma-north)
//   4 VtlLib    tape, IBM i VTL: drive pool 5 (ma-north), spare group 4
//   5 CloudLib  disk, Lumora vendor: drive pool 7 (ma-north), mount path type 7
//   6 EmptyDisk disk: drive pool 8 (ma-south) without drives
// Storage policy 2 "Daily" (default copy 1): copies 1 Primary (data path 1: drive pool 1, flags 7) and 2
// Offsite (source 1; data path 2: drive pool 3, spare group 2, flags 7).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "IsolatedHostFiles.h"
#include "MessageText.h"
#include "TestDb.h"
#include "XJMessagePrinter.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvLogCapture.h"

class ValidationTest : public DbTest {
  protected:
    ValidationTest();
    ~ValidationTest() override;

    // A copy's data paths: drive pool, ZorozUdede, spare group and flags of each, in id order.
    static std::string dataPathsOf(int copyId);
    // The parameters of the last audit record: their message ids, and with the arguments of each.
    static std::string auditParamIds();
    static std::string lastAuditParams();

    IsolatedHostFiles files{std::string("# no texts: every message shows its id and arguments\n")};
    EvLogCapture log;
    EvArchMgrXML handler{0, nullptr};
};
