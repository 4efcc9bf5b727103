// The copy update by XML request: the argument record the request and the stored copy make, the refusals
// before the transaction, the core call's codes, retention and the WORM guard, the change description,
// the job re-selection and failures at each phase.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "copies/CopyUpdate.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyChangeDescription.h"

namespace {

using Modify = std::function<void(App::UpdateStoragePolicyCopyReq&)>;

// Fixture for the copy update tests: builds update requests for copy 2 of policy 2, sends them
// through the XML handler, and reads back the answer, the core argument record and stored rows so
// each case can check one effect.
class CopyUpdateTest : public CopyWorldTest {
  protected:
    // TZ is fixed to UTC and applied with tzset, so the dates and times written into alerts and
    // audit records come out the same on any machine.
    CopyUpdateTest() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // An update request of user 1 for copy 2 "Offsite" of policy 2 that changes nothing.
    static App::UpdateStoragePolicyCopyReq request(const Modify& modify = nullptr) {
        App::UpdateStoragePolicyCopyReq r;
        r.header.edit().user.edit().userId.set(1);
        App::StoragePolicyCopyInfo& copy = r.copyInfo.edit();
        copy.copy.edit().storagePolicyId.set(2);
        copy.copy.edit().storagePolicyName.set("Daily backups");
        copy.copy.edit().copyId.set(2);
        copy.copy.edit().copyName.set("Offsite");
        // The modifier runs after the defaults are set, so it can replace any of them, the ids and
        // the user included; a null modifier leaves a request that changes nothing.
        if (modify) modify(r);
        return r;
    }
    // Shorthand for the modifiers: returns the request's copy info for editing, so a case lambda
    // can reach the copy's settings in one call.
    static App::StoragePolicyCopyInfo& copyOf(App::UpdateStoragePolicyCopyReq& r) {
        return r.copyInfo.edit();
    }

    // Sends the request; the answer as "status|code|message|warning".
    std::string update(const App::UpdateStoragePolicyCopyReq& r, EvArchMgrXML* on = nullptr) {
        // Without a caller's manager a local one is used; a caller passes its own when it must
        // read m_errorCode or m_errorText after the call.
        EvArchMgrXML own(0, nullptr);
        EvArchMgrXML& mgr = on ? *on : own;
        std::string xml;
        send(mgr, "onMsgUpdateArchiveGroupCopy", r, xml);
        App::GenericArchiveGroupResp resp;
        // The raw answer is printed on a failed parse, so a malformed reply shows up in the
        // failure message and not only as an empty field.
        EXPECT_EQ(resp.unserialize(xml), 0) << xml;
        const App::GenericResp& g = resp.genericResp.get();
        // The four parts are joined with "|", so a full success reads "0|0||": status 0, code 0,
        // no message and no warning.
        return std::to_string(resp.status.get()) + "|" + std::to_string(g.errorCode.get()) + "|" +
               g.errorMessage.get() + "|" + g.warningMessage.get();
    }

    // The argument record of the core call, from the phases before it.
    static UpdateArchGroupCopyArgs_t argumentsFor(App::UpdateStoragePolicyCopyReq r) {
        // The manager's user is set to 1, the same user the request sends, since these phases run
        // without the XML handler that would set it.
        EvArchMgrXML mgr(0, nullptr);
        mgr.m_userId = 1;
        copies::CopyUpdate work(mgr, r);
        // The phases run in their required order, and && stops at the first one that returns
        // false, so a failing phase leaves the record as far as it got and the expectation below
        // reports the manager's error in hex.
        const bool ok = work.checkRequest() && work.fillArguments() && work.readStoredSettings() &&
                        work.guardChange() && work.startAndProvision() && work.completeArguments();
        EXPECT_TRUE(ok) << std::hex << mgr.m_errorCode << " " << mgr.m_errorText;
        UpdateArchGroupCopyArgs_t args = work.arguments();
        // The phases start a transaction, and rolling it back after taking the record leaves the
        // database as it was, so no case of the table sees another's effects.
        mgr.rollbackTransaction();
        return args;
    }

    // The selected columns of one copy's row, in the form the rows helper gives them; .at(0)
    // throws std::out_of_range when no copy has that id.
    static std::string copyRow(int id = 2) {
        return rows(
                   "SELECT name, flags, isActive, type, delayedDays, maxMultiplex FROM archGroupCopy WHERE "
                   "id = " +
                   std::to_string(id))
            .at(0);
    }
    // Retention days and full cycles of the copy's aging rule, read back as "days|cycles", for
    // example "90|4" for the stored rule.
    static std::string agingRow(int id = 2) {
        return rows("SELECT retentionDays, fullCycles FROM archAgingRule WHERE copyId = " +
                    std::to_string(id))
            .at(0);
    }
};

// ---- The argument record: each field keeps the stored value unless the request sends one ----

struct KeepOrTake {
    const char* name;
    Modify modify;
    // Reads one field, or several joined with "/", from the argument record as text, so every case
    // compares strings.
    std::function<std::string(const UpdateArchGroupCopyArgs_t&)> field;
    std::string expected;
};

TEST_F(CopyUpdateTest, ArgumentFieldsKeepTheStoredValueOrTakeTheRequestsOne) {
    // Every stored value is made non-default, so a "kept" case can tell the stored value from a
    // zero; the end time 5000000000 does not fit in 32 bits and checks that it survives whole.
    execSql(
        "UPDATE archGroupCopy SET delayedDays = 2, maxStreamNum = 3, waitForIfOffline = 60, startTime = "
        "1000, "
        "endTime = 5000000000, archCheckValidPeriod = 4, archCheckValidPeriodType = 2, NWWriteSpeed = 7, "
        "blockCacheValidDays = 9, maxCacheDBSizeMB = 11, encType = 3, encKeyLen = 256 WHERE id = 2");
    auto n = [](long long v) { return std::to_string(v); };
    // Worked examples from the table: an empty new name keeps "Offsite"; isActive 2 keeps the
    // stored 1; a source copy equal to the copy itself keeps the stored source 1; a snapshot flag
    // in the request leaves isSnapCopy at 0.
    const std::vector<KeepOrTake> cases = {
        {"name kept", nullptr, [](auto& a) { return a.name; }, "Offsite"},
        {"name taken", [](auto& r) { r.newName.set("Vault"); }, [](auto& a) { return a.name; }, "Vault"},
        {"empty name kept", [](auto& r) { r.newName.set(""); }, [](auto& a) { return a.name; }, "Offsite"},
        {"enabled kept by 2", [](auto& r) { copyOf(r).isActive.set(2); },
         [&](auto& a) { return n(a.isActive); }, "1"},
        {"disabled", [](auto& r) { copyOf(r).isActive.set(0); }, [&](auto& a) { return n(a.isActive); }, "0"},
        {"delay kept", nullptr, [&](auto& a) { return n(a.delayedDays); }, "2"},
        {"delay taken", [](auto& r) { copyOf(r).delayDays.set(5); },
         [&](auto& a) { return n(a.delayedDays); }, "5"},
        {"streams taken", [](auto& r) { copyOf(r).maxStreams.set(8); },
         [&](auto& a) { return n(a.maxStreamNum); }, "8"},
        {"start kept", nullptr, [&](auto& a) { return n(a.startTime); }, "1000"},
        {"start taken", [](auto& r) { copyOf(r).startTime.edit().time.set(2000); },
         [&](auto& a) { return n(a.startTime); }, "2000"},
        {"end kept whole", nullptr, [&](auto& a) { return n(a.endTime); }, "5000000000"},
        {"end taken", [](auto& r) { copyOf(r).endTime.edit().time.set(3000); },
         [&](auto& a) { return n(a.endTime); }, "3000"},
        {"offline wait taken in seconds",
         [](auto& r) {
             // One hour and thirty minutes become 1 × 3600 + 30 × 60 = 5400 seconds in
             // waitForIfOffline, and the busy wait that was not sent stays 0.
             App::TimeOfDay& t = copyOf(r).waitTimes.edit().offlineWait.edit();
             t.hours.set(1);
             t.minutes.set(30);
         },
         [&](auto& a) { return n(a.waitForIfOffline) + "/" + n(a.waitForIfBusy); }, "5400/0"},
        {"verification kept", nullptr,
         [&](auto& a) { return n(a.archCheckValidPeriod) + "/" + n(a.archCheckValidPeriodType); }, "4/2"},
        {"verification period alone has unit 3",
         [](auto& r) { copyOf(r).dataVerification.edit().validPeriodAlone.set(6); },
         [&](auto& a) { return n(a.archCheckValidPeriod) + "/" + n(a.archCheckValidPeriodType); }, "6/3"},
        {"period and unit win over the period alone",
         [](auto& r) {
             // When both the period and the period alone are sent, the period 1 wins, and the unit
             // is 2, the stored one, not the 3 that the period alone brings.
             App::DataVerificationSettings& v = copyOf(r).dataVerification.edit();
             v.validPeriodAlone.set(6);
             v.validPeriod.set(1);
         },
         [&](auto& a) { return n(a.archCheckValidPeriod) + "/" + n(a.archCheckValidPeriodType); }, "1/2"},
        {"source copy taken", [](auto& r) { copyOf(r).sourceCopy.edit().copyId.set(3); },
         [&](auto& a) { return n(a.sourceCopyId); }, "3"},
        {"source copy itself kept", [](auto& r) { copyOf(r).sourceCopy.edit().copyId.set(2); },
         [&](auto& a) { return n(a.sourceCopyId); }, "1"},
        {"speeds and caches kept", nullptr,
         [&](auto& a) {
             return n(a.NWWriteSpeed) + "/" + n(a.blockCacheValidDays) + "/" + n(a.maxCacheDBSizeMB);
         },
         "7/9/11"},
        {"cipher kept", nullptr, [&](auto& a) { return n(a.encType) + "/" + n(a.encKeyLen); }, "3/256"},
        {"calendar taken with any start rule",
         [](auto& r) { copyOf(r).retentionRules.edit().ruleStart.edit().calendarId.set(7); },
         [&](auto& a) { return n(a.calendarId); }, "7"},
        {"data path kept", nullptr, [&](auto& a) { return n(a.drivePoolId) + "/" + n(a.spareGroupId); },
         "2/1"},
        {"snapshot nature cannot be changed", [](auto& r) { copyOf(r).isSnapCopy.set(1); },
         [&](auto& a) { return n(a.isSnapCopy); }, "0"},
    };
    // Each case builds a fresh request and runs the phases anew on the rows set above, since
    // argumentsFor rolls back its transaction.
    for (const KeepOrTake& c : cases)
        EXPECT_EQ(c.field(argumentsFor(request(c.modify))), c.expected) << c.name;
}

// ---- Refusals before the transaction: nothing changes ----

struct Refusal {
    const char* name;
    std::string setup;
    Modify modify;
    // The error code the manager must hold after the call; 0 marks a request that must be
    // accepted.
    long long code;
};

TEST_F(CopyUpdateTest, RefusalsBeforeTheTransactionLeaveTheDatabaseAsItWas) {
    // The quote case expects success: the new name is stored exactly as given, quotes and all, and
    // is not taken to match the copy named "Primary".
    const std::vector<Refusal> cases = {
        // A policy or copy that is none is answered as such; the copy of another policy is refused.
        {"policy 0", "", [](auto& r) { copyOf(r).copy.edit().storagePolicyId.set(0); }, 0x23000C13},
        {"unknown policy", "", [](auto& r) { copyOf(r).copy.edit().storagePolicyId.set(99); }, 0x230004D6},
        {"unknown copy", "", [](auto& r) { copyOf(r).copy.edit().copyId.set(99); }, 0x230004D6},
        {"copy of another policy", "", [](auto& r) { copyOf(r).copy.edit().copyId.set(3); }, 0x230006ED},
        {"rename to another copy's name", "", [](auto& r) { r.newName.set("Primary"); }, 0x41000032},
        {"rename to a name with a quote that matches by a trick", "",
         [](auto& r) { r.newName.set("x' OR name = 'Primary"); }, 0},
        {"disable the primary copy", "",
         [](auto& r) {
             // Copy 1 is the one this case treats as the primary copy, and switching it off must
             // be refused.
             copyOf(r).copy.edit().copyId.set(1);
             copyOf(r).isActive.set(0);
         },
         0x23000CCB},
        {"promote a disabled copy", "",
         [](auto& r) {
             // Switching the copy off while also making it primary is refused with the same code
             // as switching off the primary.
             copyOf(r).isActive.set(0);
             copyOf(r).isPrimary.set(1);
         },
         0x23000CCB},
        {"client side and network optimized dedupe", "",
         [](auto& r) {
             // Client-side and the network-optimized dedupe flags together form a combination that
             // is refused.
             copyOf(r).dedupeFlags.edit().clientSide.set(1);
             copyOf(r).dedupeFlags.edit().velloFull.set(1);
         },
         0x23000C0B},
        {"promote while jobs run",
         "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, jobType) VALUES "
         "(9, 2, 1, 2, 2, 0, 104)",
         [](auto& r) { copyOf(r).isPrimary.set(1); }, 0x230007EE},
        {"WORM retention lowered", "UPDATE archGroupCopy SET flags = 16777216 WHERE id = 2",
         [](auto& r) { copyOf(r).retentionRules.edit().retentionDays.set(30); }, 0x23000663},
        {"no data path", "DELETE FROM MMDataPath WHERE CopyId = 2", nullptr, 100},
    };
    for (const Refusal& c : cases) {
        // The setup runs before the snapshot, so the comparison below sees only what the update
        // itself would change.
        if (!c.setup.empty()) execSql(c.setup);
        const std::string before = databaseRows();
        EvArchMgrXML mgr(0, nullptr);
        update(request(c.modify), &mgr);
        EXPECT_EQ(mgr.m_errorCode, c.code) << c.name << ": " << mgr.m_errorText;
        // A refused request must leave every row as it was before the call.
        if (c.code != 0) EXPECT_EQ(databaseRows(), before) << c.name;
        // The accepted case proves that the name with the quote was stored literally.
        if (c.code == 0)
            EXPECT_EQ(rows("SELECT name FROM archGroupCopy WHERE id = 2").at(0), "x' OR name = 'Primary");
        // Running jobs, flags and the name are put back so each case starts from the same copy;
        // the removed data path is not restored, so the case that deletes it has to stay the last
        // one.
        execSql(
            "DELETE FROM JMRunningJobs; UPDATE archGroupCopy SET flags = 0, name = 'Offsite' WHERE id = 2");
    }
}

// ---- The core update call's codes ----

TEST_F(CopyUpdateTest, TheCoreCallsCodesBecomeTheirErrorsAndNothingIsStored) {
    // Pairs of a forced result of the core update call and the error it must become; 11 and 151
    // share one code, and 75 and 999, a value with no code of its own here, share another.
    const std::vector<std::pair<int, long long>> codes = {
        {11, 0x230000C9},  {151, 0x230000C9}, {69, 0x230004A0},  {74, 0x2300051F},
        {86, 0x2300051A},  {87, 0x2300051B},  {104, 0x230006C9}, {183, 0x23000BCF},
        {214, 0x23000DEF}, {75, 0x230000C1},  {999, 0x230000C1}};
    // One snapshot serves every iteration, because no forced failure may store anything.
    const std::string before = databaseRows();
    for (const auto& [rc, code] : codes) {
        // The core call is forced to return rc, so the translation of its result is tested without
        // a real failure.
        managers::forceResult("ArchiveManagerKH::updateArchGroupCopy", rc);
        EvArchMgrXML mgr(0, nullptr);
        // A changed delay gives the update something to store, so an unchanged database proves the
        // failure stopped it.
        update(request([](auto& r) { copyOf(r).delayDays.set(4); }), &mgr);
        EXPECT_EQ(mgr.m_errorCode, code) << rc;
        // Only result 183 leaves the error text empty; every other result must come with a text.
        EXPECT_EQ(mgr.m_errorText.empty(), rc == 183) << rc << " " << mgr.m_errorText;
        EXPECT_EQ(databaseRows(), before) << rc;
    }
}

// ---- Retention and the WORM guard ----

struct RetentionCase {
    const char* name;
    std::string setup;
    // The user id sent in the request header; the cases treat user 2 as a user who is no
    // administrator.
    long long user;
    Modify modify;
    long long code;
    std::string aging;  // days|cycles afterwards
};

TEST_F(CopyUpdateTest, RetentionChangesAndTheWormGuard) {
    // The flags value these cases store to make copy 2 a WORM copy.
    const std::string worm = "UPDATE archGroupCopy SET flags = 16777216 WHERE id = 2;";
    // The setting row that has to be present before the retention override in a request can take
    // effect.
    const std::string allowed =
        "INSERT INTO settingsConfigParam (name, value) VALUES "
        "('DA_CONFIG_ALLOW_JOB_RETENTION_CHANGE_ON_WORM_COPY', 1);";
    // Returns a modifier that sends the given retention days and nothing else.
    auto days = [](long long d) {
        return [d](auto& r) { copyOf(r).retentionRules.edit().retentionDays.set(d); };
    };
    // Lowers retention to 30 days and asks for the WORM override in the same request.
    auto lowerWithOverride = [](auto& r) {
        copyOf(r).retentionRules.edit().retentionDays.set(30);
        r.wormRetentionOverride.set(1);
    };
    // Every case starts from 90 days and 4 cycles; on a WORM copy, lowering 90 to 30 days or 4 to
    // 2 cycles is refused, and it is allowed only with the override, the setting and user 1 all
    // together.
    const std::vector<RetentionCase> cases = {
        {"lowered on a copy without WORM", "", 1, days(30), 0, "30|4"},
        {"raised on a WORM copy", worm, 1, days(120), 0, "120|4"},
        // 0 keeps nothing: it reduces what is stored, infinite included; infinite asked reduces nothing.
        {"zero on a WORM copy", worm, 2, days(0), 0x23000663, "90|4"},
        {"zero cycles on a WORM copy", worm, 2,
         [](auto& r) { copyOf(r).retentionRules.edit().retentionCycles.set(0); }, 0x23000663, "90|4"},
        {"zero on a WORM copy kept without limit",
         worm + "UPDATE archAgingRule SET retentionDays = -1 WHERE copyId = 2;", 2, days(0), 0x23000663,
         "-1|4"},
        {"infinite on a WORM copy", worm, 2, days(-1), 0, "-1|4"},
        {"lowered on a WORM copy", worm, 1, days(30), 0x23000663, "90|4"},
        {"lowered with the override but without the setting", worm, 1, lowerWithOverride, 0x23000663, "90|4"},
        {"lowered with the override and the setting", worm + allowed, 1, lowerWithOverride, 0, "30|4"},
        {"lowered by a user who is no administrator", worm + allowed, 2, lowerWithOverride, 0x23000663,
         "90|4"},
        {"lowered from infinite", worm + "UPDATE archAgingRule SET retentionDays = -1 WHERE copyId = 2;", 1,
         days(500), 0x23000663, "-1|4"},
        {"cycles lowered", worm, 1, [](auto& r) { copyOf(r).retentionRules.edit().retentionCycles.set(2); },
         0x23000663, "90|4"},
    };
    for (const RetentionCase& c : cases) {
        if (!c.setup.empty()) execSql(c.setup);
        App::UpdateStoragePolicyCopyReq r = request(c.modify);
        // The user is set after the modifier has run, so each case's user replaces the default
        // user 1.
        r.header.edit().user.edit().userId.set(c.user);
        EvArchMgrXML mgr(0, nullptr);
        update(r, &mgr);
        EXPECT_EQ(mgr.m_errorCode, c.code) << c.name << ": " << mgr.m_errorText;
        // The aging rule is checked after refusals too, to show that a refused lowering left it
        // untouched.
        EXPECT_EQ(agingRow(), c.aging) << c.name;
        // The flags, the settings and the 90|4 aging rule are reset, so every case begins from the
        // stored rule that its expected string assumes.
        execSql(
            "UPDATE archGroupCopy SET flags = 0 WHERE id = 2; DELETE FROM settingsConfigParam; UPDATE "
            "archAgingRule "
            "SET retentionDays = 90, fullCycles = 4 WHERE copyId = 2");
    }
}

// When the stored aging rule of a WORM copy cannot be read, even a raise from 90 to 500 days is
// refused with the WORM code and nothing is changed.
TEST_F(CopyUpdateTest, AWormCopyWhoseRetentionCannotBeReadIsNotChanged) {
    execSql("UPDATE archGroupCopy SET flags = 16777216 WHERE id = 2");
    // The aging rule lookup is forced to fail, so the guard has no stored retention to compare
    // with.
    managers::forceResult("AMAgingRule::lookupAgingRule", 2);
    const std::string before = databaseRows();
    EvArchMgrXML mgr(0, nullptr);
    update(request([](auto& r) { copyOf(r).retentionRules.edit().retentionDays.set(500); }), &mgr);
    EXPECT_EQ(mgr.m_errorCode, 0x23000663);
    EXPECT_EQ(databaseRows(), before);
}

// The request raises the basic rule from 90 to 120 days but lowers the stored extended rule 8 from
// 365 to 100; the whole change is refused, so the basic rule also stays at 90|4.
TEST_F(CopyUpdateTest, AReducedExtendedRuleOfAWormCopyTakesTheBasicRuleBackToo) {
    execSql(
        "UPDATE archGroupCopy SET flags = 16777216 WHERE id = 2; INSERT INTO archAgingRuleExtended (copyId, "
        "retentionDays, retentionRule, GraceDays, EveryXHours) VALUES (2, 365, 8, 0, 0)");
    EvArchMgrXML mgr(0, nullptr);
    update(request([](auto& r) {
               App::RetentionRules& rules = copyOf(r).retentionRules.edit();
               rules.retentionDays.set(120);
               App::ExtendedRetentionRule& first = rules.extendedRule1.edit();
               first.state.set(1);
               first.ruleValue.set(8);
               first.retentionDays.set(100);
           }),
           &mgr);
    EXPECT_EQ(mgr.m_errorCode, 0x23000663);
    EXPECT_EQ(agingRow(), "90|4");
    EXPECT_EQ(rows("SELECT retentionDays FROM archAgingRuleExtended WHERE copyId = 2"),
              std::vector<std::string>{"365"});
}

TEST_F(CopyUpdateTest, StoredExtendedRulesStayWhenTheRequestSaysNothingOfThem) {
    execSql(
        "INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule, GraceDays, EveryXHours) "
        "VALUES "
        "(2, 365, 8, 0, 0)");
    // The request sends only basic retention days, so the stored extended rule must come through
    // unchanged.
    EXPECT_EQ(update(request([](auto& r) { copyOf(r).retentionRules.edit().retentionDays.set(120); })),
              "0|0||");
    EXPECT_EQ(rows("SELECT retentionDays, retentionRule FROM archAgingRuleExtended WHERE copyId = 2"),
              std::vector<std::string>{"365|8"});
}

// Data kept for ever has no extended rules: infinite days switch the stored ones off even when the request
// names none of them, and on a copy without extended rules nothing is made.
TEST_F(CopyUpdateTest, InfiniteDaysSwitchTheStoredExtendedRulesOffNamedOrNot) {
    struct Case {
        const char* name;
        const char* stored;  // extended rules of copy 2 before the update
    };
    const Case cases[] = {
        {"two rules stored",
         "INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule, GraceDays, EveryXHours) "
         "VALUES (2, 365, 8, 0, 0), (2, 730, 16, 0, 0)"},
        {"none stored", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extended rules are cleared and basic retention set to 90 days for each case, so the
        // second case really starts with no extended rules.
        execSql(
            "DELETE FROM archAgingRuleExtended; UPDATE archAgingRule SET retentionDays = 90 WHERE copyId = "
            "2;");
        // An empty setup string means the case stores no extended rules.
        if (*c.stored) execSql(c.stored);
        EXPECT_EQ(update(request([](auto& r) { copyOf(r).retentionRules.edit().retentionDays.set(-1); })),
                  "0|0||");
        // Infinite days are stored as -1, and the cycles stay at 4.
        EXPECT_EQ(agingRow(), "-1|4");
        EXPECT_EQ(rows("SELECT retentionDays, retentionRule FROM archAgingRuleExtended WHERE copyId = 2"),
                  std::vector<std::string>{});
    }
}

TEST_F(CopyUpdateTest, AFallenBehindSizeBeyond32BitsIsStoredWhole) {
    // 5000000000 GB does not fit in a 32-bit integer, so this checks that the amount reaches both
    // the stored property and the alert unchanged.
    EXPECT_EQ(update(request([](auto& r) {
                  App::AuxCopyFallenBehind& alert = copyOf(r).fallenBehindAlert.edit();
                  alert.alert.set(1);
                  alert.amountState.set(1);
                  alert.amountGB.set(5000000000LL);
              })),
              "0|0||");
    // IFNULL on both columns and their concatenation read the amount from whichever of the two
    // columns holds it.
    EXPECT_EQ(
        rows("SELECT IFNULL(intVal, '') || IFNULL(longlongVal, '') FROM MMEntityProp WHERE EntityId = 2 AND "
             "propertyName = 'AuxCopyAlertGB'"),
        std::vector<std::string>{"5000000000"});
    EXPECT_NE(alerts().at(0).find("To be copied data is changed from [ 0 ]TB to [ 5000000000 ]TB."),
              std::string::npos)
        << alerts().at(0);
}

// ---- The change description ----

TEST_F(CopyUpdateTest, AnUpdateOfManySettingsIsDescribedLineByLineAndParameterByParameter) {
    // The stored flags and end time form the "before" side of several of the described changes.
    execSql("UPDATE archGroupCopy SET flags = 32, endTime = 2147483647 WHERE id = 2");
    // One request changes the name, media, delay, activity, start time, retention, rule start and
    // flags at once, so each kind of change line is produced.
    const std::string answer = update(request([](auto& r) {
        r.newName.set("Vault copy");
        App::StoragePolicyCopyInfo& c = copyOf(r);
        c.mediaSettings.edit().multiplexingFactor.set(4);
        c.hardwareCompression.set(1);
        c.delayDays.set(3);
        c.isActive.set(0);
        c.startTime.edit().time.set(1700000000);
        App::RetentionRules& rules = c.retentionRules.edit();
        rules.retentionDays.set(120);
        rules.retentionCycles.set(5);
        // Archiver retention -1 is described as "[Infinite]".
        rules.archiverRetentionDays.set(-1);
        App::RetentionRuleStart& start = rules.ruleStart.edit();
        start.calendarId.set(7);
        start.weekStart.set(1);
        start.monthStart.set(15);
        App::StoragePolicyCopyFlags& flags = c.copyFlags.edit();
        flags.worm.set(1);
        flags.demultiplex.set(0);
        flags.selectLastFull.set(1);
        flags.combineStreams.set(1);
    }));
    EXPECT_EQ(answer, "0|0||");
    const std::vector<std::string> alert = alerts();
    ASSERT_EQ(alert.size(), 1u);
    // The alert has an opening line, then one line per changed setting in the order below, each
    // ending with a newline.
    EXPECT_EQ(alert[0],
              "7 1 2/2: Updated synchronous storage policy copy [Offsite].\n"
              "Storage policy copy name was changed from [Offsite] to [Vault copy].\n"
              "Multiplexing factor was changed from [1] to [4].\n"
              "'Hardware Compression' is on.\n"
              "Aux copy delay days changed from 0 to 3.\n"
              "'Active' flag was off.\n"
              "Financial calendar changed for copy.\n"
              "'Retention Time' was changed from [90 day(s)] to [120 day(s)].\n"
              "'Retention Cycles' were changed from [4 cycle(s)] to [5 cycle(s)].\n"
              "For weekly full rule the week start on changed from Sunday to Monday.\n"
              "For monthly full rule the month start on changed from 1 to 15.\n"
              "'Archiver Retention Time' was changed from [90 day(s)] to [Infinite].\n"
              "'Effective From' date was changed from [All Backups] to [All Backups On or After Tuesday, "
              "November 14, "
              "2023].\n"
              "Demultiplexing flag changed from '[ON]' to '[OFF]'.\n"
              "Combine Streams flag changed from '[OFF]' to '[ON]'.\n"
              "WORM Copy flag changed from '[OFF]' to '[ON]'.\n"
              "Select last full flag changed from '[OFF]' to '[ON]'.\n");
    // The same changes go into exactly one audit record, whose parameters carry the before and
    // after values.
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(
        audit[0],
        "0x5400000e 1 17/2: 0x5500001a(11:Daily backups) 0x5500001b(11:Offsite) 0x55000011(11:Vault copy) "
        "0x55000057(5:1|5:4) 0x5500002a() 0x55000050(5:0|7:3) 0x5500002c() 0x55000052(5:1|8:7) "
        "0x55000035(7:90) 0x55000037(7:4) 0x55000036(7:120) 0x55000038(7:5) "
        "0x55000039(5:1426063367|5:1426063368) "
        "0x5500003a(7:1|7:15) 0x5500003f(7:90) 0x55000042() 0x55000043(11:All Backups|11:All Backups On or "
        "After "
        "Tuesday, November 14, 2023) 0x55000065() 0x55000058() 0x55000707() 0x5500005a()");
}

// A request that changes nothing still answers with success and alerts with the opening line, but
// no audit record is written.
TEST_F(CopyUpdateTest, AnUpdateThatChangesNothingAlertsWithItsOpeningLineAndWritesNoRecord) {
    EXPECT_EQ(update(request()), "0|0||");
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"7 1 2/2: Updated synchronous storage policy copy [Offsite].\n"});
    EXPECT_TRUE(auditRecords().empty());
}

TEST(CopyChangeTexts, BoundedTablesAndTimesOfDay) {
    // A cipher type outside the table, above or below it, is named "Unknown" and does not fail.
    EXPECT_STREQ(rules::cipherNameOf(3), "AES");
    EXPECT_STREQ(rules::cipherNameOf(9), "Unknown");
    EXPECT_STREQ(rules::cipherNameOf(-1), "Unknown");
    EXPECT_STREQ(rules::weekdayNameOf(7), "");
    char text[10] = "";
    // Minute 0 of the day is formatted as 12:00, and minute 1439 (23 × 60 + 59) as 11:59; only the
    // first five characters are compared.
    rules::convertDayNumberToTimeOfDay(0, text, 0);
    EXPECT_EQ(std::string(text).substr(0, 5), "12:00");
    rules::convertDayNumberToTimeOfDay(1439, text, 0);
    EXPECT_EQ(std::string(text).substr(0, 5), "11:59");
    std::string before, after;
    // For these arguments no encryption change text is produced, on either side.
    rules::getEncryptionSettingChangeInfo(0, 0x100000, 0, before, after);
    EXPECT_TRUE(before.empty() && after.empty());
    std::string schedule;
    // The first set of schedule arguments gives no text and the second gives one, so both outcomes
    // of the function are checked.
    rules::getSelectiveCopyBackupFrequencyChangesAuditText(11, 2, 3, 1, 0, schedule);
    EXPECT_TRUE(schedule.empty());
    rules::getSelectiveCopyBackupFrequencyChangesAuditText(2, 1, 9, 0, 0, schedule);
    EXPECT_FALSE(schedule.empty());
}

// ---- Job re-selection after the commit ----

struct Reselection {
    const char* name;
    std::string setup;
    Modify modify;
    // Whether this change must select jobs for the copy again.
    bool wanted;
};

TEST_F(CopyUpdateTest, JobsAreSelectedAgainOnlyWhenTheUpdateWidensWhatTheCopyTakes) {
    // Copy 2 is made a selective copy with one stored selective rule and a start time of 1000.
    const std::string selective =
        "UPDATE archGroupCopy SET type = 2, startTime = 1000 WHERE id = 2; INSERT INTO archSelectiveCopy "
        "(copyId, type, "
        "numPeriod, dayNumber) VALUES (2, 2, 1, 0);";
    // The schedule comes from the selective rules: frequency 2 is daily (kind 1), 4 weekly (kind 2); every
    // full is kind 8.
    auto header = [](long long frequency, bool lastFull) {
        // A negative frequency sends "all fulls"; any other value sends that frequency with
        // weekday 0.
        return [=](auto& r) {
            App::StoragePolicyCopyInfo& c = copyOf(r);
            c.copyType.set(2);
            App::SelectiveCopyRules& rules = c.selectiveCopyRules.edit();
            if (frequency < 0) {
                rules.allFulls.set(1);
            } else {
                rules.frequency.set(frequency);
                rules.weekday.set(0);
            }
            if (lastFull) c.copyFlags.edit().selectLastFull.set(1);
        };
    };
    // Only a start moved earlier, an end moved later, a schedule that takes more, or switching
    // select last full on a weekly schedule widen what the copy takes.
    const std::vector<Reselection> cases = {
        {"start moved earlier", "UPDATE archGroupCopy SET startTime = 1000 WHERE id = 2",
         [](auto& r) { copyOf(r).startTime.edit().time.set(500); }, true},
        {"start moved later", "UPDATE archGroupCopy SET startTime = 1000 WHERE id = 2",
         [](auto& r) { copyOf(r).startTime.edit().time.set(1500); }, false},
        {"end moved later", "UPDATE archGroupCopy SET endTime = 2000 WHERE id = 2",
         [](auto& r) { copyOf(r).endTime.edit().time.set(3000); }, true},
        {"end moved earlier", "UPDATE archGroupCopy SET endTime = 2000 WHERE id = 2",
         [](auto& r) { copyOf(r).endTime.edit().time.set(1500); }, false},
        {"selective schedule changed to daily", selective, header(2, false), true},
        {"selective schedule changed to kind 8", selective, header(-1, false), false},
        {"same schedule, select last full switched, weekly", selective, header(4, true), true},
        {"same schedule, nothing switched", selective, header(4, false), false},
    };
    for (const Reselection& c : cases) {
        // The selective setup string holds several statements, run together by execSql.
        execSql(c.setup);
        // A selection that is made fails: the failure shows it was made.
        managers::forceResult("AuxCopyPruneManager::updateAuxCopyPrune", 7);
        EvArchMgrXML mgr(0, nullptr);
        App::UpdateStoragePolicyCopyReq r = request(c.modify);
        // A case that sends no start time sends 1000, the start time the selective setup stores.
        if (!copyOf(r).startTime.isSet()) copyOf(r).startTime.edit().time.set(1000);
        const std::string answer = update(r, &mgr);
        // Status 3 at the start of the answer marks the forced failure of the re-selection, so it
        // shows the re-selection ran.
        EXPECT_EQ(answer.rfind("3|", 0) == 0, c.wanted) << c.name << ": " << answer;
        // The forced result is cleared so it does not carry over into the next case or test.
        managers::clearForcedResults();
        // Type, start and end time are reset, the selective rules and alerts cleared, so each
        // case's setup begins from a plain copy.
        execSql(
            "UPDATE archGroupCopy SET type = 1, startTime = 0, endTime = 2147483647 WHERE id = 2; DELETE "
            "FROM "
            "archSelectiveCopy; DELETE FROM EvAlerts");
    }
}

// ---- A failure at each phase ----

struct PhaseFailure {
    const char* name;
    const char* operation;
    int code;
    Modify modify;
    // Whether the failing operation comes after the commit, so that the change must stay stored.
    bool committed;
};

TEST_F(CopyUpdateTest, AFailureBeforeTheCommitLeavesEveryTableAndOneAfterItKeepsTheAuditedChange) {
    auto delay = [](auto& r) { copyOf(r).delayDays.set(6); };
    // The last two operations run after the commit; in that case the start time -5 is earlier than
    // the stored 0, which widens the copy and makes the re-selection run.
    const std::vector<PhaseFailure> cases = {
        {"seal-store task", "ArchiveManagerKH::lookupArchTask", 5, delay, false},
        {"running jobs", "TWManageDBForJM::areAdminJobsRunningForArchGroupCopy", 5,
         [](auto& r) {
             // Making the copy primary is what brings the running-jobs check, and later the
             // primary switch, into play.
             copyOf(r).delayDays.set(6);
             copyOf(r).isPrimary.set(1);
         },
         false},
        {"core update", "ArchiveManagerKH::updateArchGroupCopy", 2, delay, false},
        {"aging rule", "AMAgingRule::updateAgingRule", 2,
         [](auto& r) {
             copyOf(r).delayDays.set(6);
             copyOf(r).retentionRules.edit().retentionDays.set(60);
         },
         false},
        {"extended rules", "AMAgingRuleExtended::createAgingRule", 2,
         [](auto& r) {
             copyOf(r).delayDays.set(6);
             App::ExtendedRetentionRule& first = copyOf(r).retentionRules.edit().extendedRule1.edit();
             first.state.set(1);
             first.ruleValue.set(8);
             first.retentionDays.set(100);
         },
         false},
        {"key pair", "ArchiveManagerKH::setRsaPairForCopy", 5, delay, false},
        {"change record", "EvAuditTrail::insert EvAuditRecords", 5, delay, false},
        {"primary switch", "ArchiveManagerKH::setPrimaryCopy", 26,
         [](auto& r) {
             copyOf(r).delayDays.set(6);
             copyOf(r).isPrimary.set(1);
         },
         true},
        {"job re-selection", "AuxCopyPruneManager::updateAuxCopyPrune", 7,
         [](auto& r) {
             copyOf(r).delayDays.set(6);
             copyOf(r).startTime.edit().time.set(-5);
         },
         true},
    };
    for (const PhaseFailure& c : cases) {
        // The snapshot is taken before the forced failure, for the cases that must leave every
        // table unchanged.
        const std::string before = databaseRows();
        managers::forceResult(c.operation, c.code);
        EvArchMgrXML mgr(0, nullptr);
        const std::string answer = update(request(c.modify), &mgr);
        managers::clearForcedResults();
        // A failure before the commit must leave every table as it was, return a status other than
        // 0 and raise no alert.
        if (!c.committed) {
            EXPECT_EQ(databaseRows(), before) << c.name;
            EXPECT_NE(answer.rfind("0|", 0), 0u) << c.name << ": " << answer;
            EXPECT_TRUE(alerts().empty()) << c.name;
            continue;
        }
        // After the commit the answer is status 3 with code 0 and the update message, the delay of
        // 6 days is stored, and the last audit record holds the delay change.
        EXPECT_EQ(answer.rfind("3|0|Copy [Offsite] of storage policy [Daily backups] was updated.", 0), 0u)
            << c.name << ": " << answer;
        EXPECT_EQ(rows("SELECT delayedDays FROM archGroupCopy WHERE id = 2").at(0), "6") << c.name;
        const std::vector<std::string> audit = auditRecords();
        ASSERT_FALSE(audit.empty()) << c.name;
        EXPECT_NE(audit.back().find("0x55000050(5:0|7:6)"), std::string::npos)
            << c.name << ": " << audit.back();
        EXPECT_EQ(alerts().size(), 1u) << c.name;
        // Delay, start time and the policy's default copy are put back, and alerts and audit
        // tables cleared, so the next case sees only its own alert and audit record.
        execSql(
            "UPDATE archGroupCopy SET delayedDays = 0, startTime = 0 WHERE id = 2; UPDATE archGroup SET "
            "defaultCopy = 1 WHERE id = 2; DELETE FROM EvAlerts; DELETE FROM EvAuditParams; DELETE FROM "
            "EvAuditArguments; DELETE FROM EvAuditRecords");
    }
}

}  // namespace
