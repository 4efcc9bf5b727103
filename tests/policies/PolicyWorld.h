// A fresh database holding a small policy world, an isolated log and catalogue, and readers of what a
// request left behind: rows, audit records, alerts.
//
// Users: 1 admin (administrator), 2 operator (view, update and delete rights on policy 2 only), 3 guest.
// Media agents 101 ma-north and 102 ma-south, file server 201. Disk library 1 with drive pools 1 (ma-north)
// and 2 (ma-south), spare group 1. Policy 1 is the database's own holder of subclients of no policy. Policy
// 2 "Daily backups": primary copy 1 (default data path through ma-north, deduplicated by store 1 with
// sub-stores on both media agents) and copy 2 "Offsite"; policy 3 "Monthly archive": primary copy 3.
// Subclients 1 and 2 of the file server back up to policy 2, 3 to policy 3.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"
#include "managers/ForcedResults.h"
#include "xml/XJMessageBase.h"

class PolicyWorldTest : public DbTest {
  protected:
    PolicyWorldTest();
    void TearDown() override { managers::clearForcedResults(); }

    // Every row of every table but the audit trail and the alerts, as text: equal before and after a
    // request that must leave the database as it was.
    static std::string databaseRows();
    // Audit records, oldest first: "op user entityType/entityId: param(arg|arg) param() ...".
    static std::vector<std::string> auditRecords();
    // Alerts, oldest first: "condition policyId 'policyName': comment".
    static std::vector<std::string> alerts();
    // The alerts are those of refused rights (condition 12), one per policy named, in order.
    static void expectRefusalAlerts(const std::vector<std::string>& policyNames);
    // The rows of a query, each its columns joined by "|".
    static std::vector<std::string> rows(const std::string& sql);

    IsolatedHostFiles files;
    EvLogCapture log;
};

// A message read from the text a handler left; fails the test when it does not read.
template <class T>
T messageOf(const std::string& text) {
    T msg;
    std::string err;
    EXPECT_EQ(msg.unserialize(text, &err), 0) << err << "\n" << text;
    return msg;
}

// The catalogue texts the tests read responses, audit parameters and alert comments by.
extern const char* const kPolicyCatalogue;
