// A fresh database holding a small policy world for the copy requests, an isolated log and a catalogue
// without texts (so every message reads as its id and arguments, "0x23000c08 [name]"), and readers of
// what a request left behind.
//
// Users: 1 admin (administrator); 2 operator, who may create copies of policy 2 and change its copies
// 1 and 2; 3 guest, without rights; 4 agent keeper, who may manage media agents 101 and 102 and nothing
// else. Clients: 2 manager, media agents 101 ma-north and 102 ma-south, file server 201 with subclients
// 1 and 2 (policy 2) and 3 (policy 3). Disk library 1: drive pools 1 (ma-north) and 2 (ma-south), one
// drive each, spare group 1. Tape library 2: drive pool 3 (ma-north) with two drives that a job may switch
// between, spare groups 2 and 3. Policy 1 is the database's own holder of subclients of no policy. Policy 2
// "Daily backups": primary copy 1 through drive pool 1, copy 2 "Offsite" through drive pool 2. Policy 3
// "Global store", a global deduplication policy: primary copy 3
// through drive pool 1, deduplicated by store 1. Calendar 1 is the default one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseReaders.h"
#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvLogCapture.h"
#include "managers/ForcedResults.h"
#include "messages/App/AddDataPathReq.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"

class CopyWorldTest : public DbTest {
  protected:
    CopyWorldTest();
    void TearDown() override { managers::clearForcedResults(); }

    // A create request of user 1 for copy "Tertiary" of policy 1 from copy 1, through drive pool 2 of the
    // disk library by ma-south, with spare group 1.
    static App::CreateStoragePolicyCopyReq createRequest(const std::string& copyName = "Tertiary");
    // An add-data-path request of user 1 for copy 2 of policy 1 on the disk library by ma-north.
    static App::AddDataPathReq addDataPathRequest();

    // Sends the request to the handler by name on a handler object of its own (or the one given, whose
    // state the test then reads); `xml` gets the answer.
    static bool send(const std::string& handler, const XJMessageBase& request, std::string& xml);
    static bool send(EvArchMgrXML& mgr, const std::string& handler, const XJMessageBase& request,
                     std::string& xml);
    // The answer's generic response fields, "code|message" (a missing field reads empty).
    static std::string genericAnswer(const std::string& xml);

    // The rows of a query (DatabaseReaders.h); databaseRows() and auditRecords() read the rest.
    static std::vector<std::string> rows(const std::string& sql);
    // Alerts, oldest first: "condition whom policy/copy: comment".
    static std::vector<std::string> alerts();

    IsolatedHostFiles files;
    EvLogCapture log;
};
