// Copy update, the description of what it changed: one line of the alert text and/or one parameter of the
// change record per changed setting, in a fixed order: the general settings, the retention, then the
// selection window, the copy's options and flags, its associations, its spare group, its selective schedule
// and its keys.
#include <string>
#include <string_view>

#include "copies/CopyCreationBits.h"
#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "core/StoredNames.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyChangeDescription.h"

namespace copies {

namespace {

using rules::CopyChangeDescription;

constexpr long long kSoftwareCompression = 0x10;          // extended flag word
constexpr long long kOverrideGlobalEncryption = 0x10000;  // extended flag word
constexpr long long kCombineStreams = 0x4;                // copy flag word

// The catalogue id of an extended rule's kind; 0 for a kind without one.
int extendedRuleId(unsigned long long rule) {
    switch (rule) {
        case 2:
            return 0x55000012;
        case 4:
            return 0x55000013;
        case 8:
            return 0x55000014;
        case 16:
            return 0x55000015;
        case 32:
            return 0x55000016;
        case 64:
            return 0x55000017;
        case 0x40000:
            return 0x5500038B;
        case 0x80000:
            return 0x5500038C;
        default:
            return 0;
    }
}

// Compares element by element in list order, so the same rules in a different order count as a
// change.
bool sameRules(const std::list<EXTENDED_Rule_t>& a, const std::list<EXTENDED_Rule_t>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->getDays() != j->getDays() || i->getRule() != j->getRule() ||
            i->getGraceDays() != j->getGraceDays() || i->getEveryXHours() != j->getEveryXHours())
            return false;
    return true;
}

// The catalogue text of an association entry's entity, and its arguments (the entry's names).
std::string entityText(const ArchCopyToAppInsertXML_t& entry, long long locale) {
    // Null names are read as empty strings, so every level can pass all six names to the catalogue
    // text safely.
    auto name = [](const char* text) { return std::string(text ? text : ""); };
    // When the first name is present, the variant of the text that includes it is used; otherwise
    // the shorter variant starts at the second name.
    const bool first = entry.name1 && entry.name1[0] != '\0';
    const std::string n1 = name(entry.name1), n2 = name(entry.name2), n3 = name(entry.name3),
                      n4 = name(entry.name4), n5 = name(entry.name5), n6 = name(entry.name6);
    char text[1024] = "";
    // Each entity level uses as many names as the depth it names: level 3 uses up to two names,
    // and level 7 up to six. An unknown level gives an empty text.
    switch (entry.entityLevel) {
        case 2:
            EvGetLocText(0x23000B04, text, sizeof text, locale);
            break;
        case 3:
            if (first)
                EvGetLocText(0x23000781, text, sizeof text, locale, n1, n2);
            else
                EvGetLocText(0x2300074F, text, sizeof text, locale, n2);
            break;
        case 4:
            if (first)
                EvGetLocText(0x23001189, text, sizeof text, locale, n1, n2, n3);
            else
                EvGetLocText(0x23000750, text, sizeof text, locale, n2, n3);
            break;
        case 5:
            if (first)
                EvGetLocText(0x2300118B, text, sizeof text, locale, n1, n2, n3, n4);
            else
                EvGetLocText(0x23000751, text, sizeof text, locale, n2, n3, n4);
            break;
        case 6:
            if (first)
                EvGetLocText(0x2300118A, text, sizeof text, locale, n1, n2, n3, n4, n5);
            else
                EvGetLocText(0x23000752, text, sizeof text, locale, n2, n3, n4, n5);
            break;
        case 7:
            if (first)
                EvGetLocText(0x2300118C, text, sizeof text, locale, n1, n2, n3, n4, n5, n6);
            else
                EvGetLocText(0x23000753, text, sizeof text, locale, n2, n3, n4, n5, n6);
            break;
        case 27:
            EvGetLocText(0x23000B03, text, sizeof text, locale);
            break;
        case 28:
            EvGetLocText(0x2300076F, text, sizeof text, locale, n1);
            break;
        default:
            break;
    }
    return text;
}

}  // namespace

// Writes the change lines and parameters for the general settings by comparing the stored row
// before the update (m_ret.oldCopy) with the row after it, the argument record and the request. It
// must run before describeWindowFlagsAndAssociations, because at its end it fills m_oldSelective,
// which that method compares with.
void CopyUpdate::describeGeneralSettings(CopyChangeDescription& text) {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const ArchGroupCopy_t& before = m_ret.oldCopy;
    const ArchGroupCopy_t& after = m_ret.newCopy;
    const UpdateArchGroupCopyArgs_t& args = m_args;

    // What the rows say changed, whatever the request asked: the name and the source copy as stored.
    if (std::string_view(before.name) != after.name) {
        text.line("Storage policy copy name was changed from [%s] to [%s].\n", before.name, after.name);
        text.param(0x55000011, static_cast<const char*>(after.name));
    }
    if (m_siloBackupSetCreated) {
        text.line("Created on demand backupset for SILO.\n");
        text.param(0x55000055);
    }
    // The network write speed gets a record parameter only, with no alert line.
    if (args.NWWriteSpeed != before.NWWriteSpeed)
        text.param(0x5500033A, before.NWWriteSpeed, args.NWWriteSpeed);
    // Only switches between type 1 and the selective type are described; other type changes
    // produce no text.
    if (before.type == 1 && copy.copyType.get() == kSelectiveCopy) {
        text.loggedLine("Storage Policy Copy type modified from Sync to Selective");
        text.param(0x5500058C, 0x550001D7UL, 0x550001D8UL);
    } else if (before.type == kSelectiveCopy && copy.copyType.get() == 1) {
        text.loggedLine("Storage Policy Copy type modified from Selective to Sync");
        text.param(0x5500058C, 0x550001D8UL, 0x550001D7UL);
    }
    if (args.maxMultiplex != before.maxMultiplex) {
        text.line("Multiplexing factor was changed from [%d] to [%d].\n", before.maxMultiplex,
                  args.maxMultiplex);
        text.param(0x55000057, before.maxMultiplex, args.maxMultiplex);
    }
    // Software compression is compared against the requested extended word, while the override bit
    // below is compared against the stored row after the update.
    text.flagRow(before.extendedFlags, m_extendedFlags, kSoftwareCompression,
                 "Software compression option was enabled on clients",
                 "Software compression option was disabled on clients", 0x550005F6, 0x550005F5, true);
    if ((m_copyFlags & kCombineStreams) && args.maxStreamNum != before.maxStreamNum) {
        text.loggedLine("Combine stream factor was changed from [%d] to [%lu].\n", before.maxStreamNum,
                        static_cast<unsigned long>(args.maxStreamNum));
        text.param(0x550003BB, before.maxStreamNum, static_cast<unsigned long>(args.maxStreamNum));
    }
    text.flagRow(before.extendedFlags, after.extendedFlags, kOverrideGlobalEncryption,
                 "Override global encryption was enabled", "Override global encryption was disabled",
                 0x5500069A, 0x55000699, true);
    // Copies under a global dedupe, aux-copy or storage policy get no encryption rows unless the
    // updated row overrides global encryption.
    const bool protectedFromEncryption =
        (before.dedupeFlags & kGlobalDedupePolicyFlag) ||
        (before.extendedFlags & (kGlobalAuxCopyPolicyFlag | kGlobalStoragePolicyFlag));
    if (!protectedFromEncryption || (after.extendedFlags & kOverrideGlobalEncryption))
        text.encryptionRows(m_manager.isDataEncEnabledForCopyInfo(before, m_isPrimary),
                            m_manager.isDataEncEnabledForCopyInfo(after, m_isPrimary), before.flags,
                            after.flags, m_dedupeStoreMarker || !m_isPrimary, before.encType, after.encType,
                            before.encKeyLen, after.encKeyLen, false);
    const long long oldCompression = m_oldDescription.hardwareCompression.get();
    // Turning compression on needs only a non-zero request value, while turning it off needs the
    // field to be sent with 0, because an unset field reads as 0.
    if (oldCompression == 0 && copy.hardwareCompression.get() != 0) {
        text.line("'Hardware Compression' is on.\n");
        text.param(0x5500002A);
    } else if (oldCompression != 0 && copy.hardwareCompression.isSet() &&
               copy.hardwareCompression.get() == 0) {
        text.line("'Hardware Compression' is off.\n");
        text.param(0x5500002B);
    }
    // The alert settings are described only when the stored alert information was read; otherwise
    // there is nothing to compare with.
    if (copy.fallenBehindAlert.isSet() && m_fallenBehindRead) {
        const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
        const ArchGetAuxCopyFallenBehindInfo_t& stored = m_oldFallenBehind;
        // An alert value of 2 leaves the setting as it is, so it is not described as a change.
        if (alert.alert.get() != 2 && alert.alert.get() != stored.auxCopyAlertEnabled) {
            const bool on = alert.alert.get() == 1;
            text.line("%s", on ? "Auxiliary copy fallen behind alert enabled.\n"
                               : "Auxiliary copy fallen behind alert disabled.\n");
            text.param(on ? 0x55000424 : 0x55000428);
        }
        // The thresholds are described unless the request turns the alert off; a state of 2 leaves
        // that threshold out.
        if (alert.alert.get() != 0) {
            if (alert.daysState.get() != 2 && alert.days.get() != stored.auxCopyAlertDays) {
                const int days = static_cast<int>(alert.days.get());
                text.line(
                    "Jobs that are over X days old and have not yet been fully copied .changed from [ %d "
                    "]days to [ %d ]days.\n",
                    stored.auxCopyAlertDays, days);
                text.param(0x5500042A, stored.auxCopyAlertDays, days);
            }
            if (alert.hoursState.get() != 2 && alert.hours.get() != stored.auxCopyAlertHours) {
                const int hours = static_cast<int>(alert.hours.get());
                text.line(
                    "More than X hours required to copy all data is changed from [ %d ]hours to [ %d "
                    "]hours.\n",
                    stored.auxCopyAlertHours, hours);
                text.param(0x5500042B, stored.auxCopyAlertHours, hours);
            }
            // The threshold is stored whole; it is shown whole.
            if (alert.amountState.get() != 2 && alert.amountGB.get() != stored.auxCopyAlertGB) {
                const long long amount = alert.amountGB.get();
                text.line("To be copied data is changed from [ %lld ]TB to [ %lld ]TB.\n",
                          stored.auxCopyAlertGB, amount);
                text.param(0x55000429, stored.auxCopyAlertGB, amount);
            }
        }
    }
    // m_primarySwitched marks a promotion done by the update. The promote option picks between the
    // two texts for a normal copy, and a snap copy has its own text.
    if (m_primarySwitched && copy.isSnapCopy.get() != 1) {
        text.line("Copy is promoted to Primary.\n");
        text.param(m_promoteOption ? 0x5500002E : 0x5500002F);
    } else if (m_primarySwitched) {
        text.line("Snap Copy is promoted to Primary.\n");
        text.param(0x550001DF);
    }
    if (copy.delayDays.isSet() && copy.delayDays.get() != before.delayedDays) {
        const long delay = static_cast<long>(copy.delayDays.get());
        text.line("Aux copy delay days changed from %d to %ld.\n", before.delayedDays, delay);
        text.param(0x55000050, before.delayedDays, delay);
    }
    // The silo bit comes from the stored row, so a copy that becomes silo in this update is
    // described by its old kind.
    text.dedupeOptionRows(before.dedupeFlags, m_dedupeFlags, (before.flags & kSiloCopyFlag) != 0, true);
    const xj::Int64& threshold = copy.newDDBTask.get().resiliencyThreshold;
    // Described only for a resilient store and a sent threshold that differs from the stored
    // seal-store task. The record holds sub-stores minus the limit: with 4 sub-stores, an old
    // limit of 1 and a new one of 2, it gets 3 and 2. A failed store lookup is only logged and
    // skips the row.
    if ((m_dedupeFlags & kResiliencyFlag) && threshold.isSet() &&
        threshold.get() != m_sealStoreTask.percentCorruptLimit) {
        IDXSIDBStoreDB stores(m_mmLog);
        IdxSIDBStore_t store;
        if (stores.getActiveSIDBStoreInfoForCopy(before.id, store, nullptr) != 0) {
            h.m_event.Error(kUpdateCopyTag, "Error while getting store Info for copy[%d]", m_copyId);
        } else {
            const auto wanted = static_cast<unsigned long>(threshold.get());
            text.line("Changed resiliency threshold from %d to %lu.\n", m_sealStoreTask.percentCorruptLimit,
                      wanted);
            text.param(0x550003A0, store.numSubStores - m_sealStoreTask.percentCorruptLimit,
                       static_cast<unsigned long>(store.numSubStores) - wanted);
        }
    }
    if (after.sourceCopyId != before.sourceCopyId) {
        char oldSource[1024] = "N/A";
        char newSource[1024] = "N/A";
        // A source id of 0 or below keeps the text N/A instead of a lookup.
        if (before.sourceCopyId > 0)
            h.m_external.getArchGroupCopyName(before.sourceCopyId, oldSource, nullptr, nullptr);
        if (after.sourceCopyId > 0)
            h.m_external.getArchGroupCopyName(after.sourceCopyId, newSource, nullptr, nullptr);
        text.line("Source copy changed from %s to %s.\n", oldSource, newSource);
        text.param(0x5500004A, oldSource, newSource);
    }
    if (args.drivePoolId != m_oldDrivePool.drivePoolId.get()) {
        // The new pool name is looked up by id, while the old one comes from the data path read
        // before the update.
        TWMMdrivePoolInfo pool(static_cast<int>(args.drivePoolId), 1);
        const std::string oldPool = m_oldDrivePool.drivePoolName.get();
        const std::string newPool = pool.getDrivePoolName();
        text.line("Drive pool changed from %s to %s.\n", oldPool.c_str(), newPool.c_str());
        text.param(0x55000028, oldPool.c_str(), newPool.c_str());
    }
    const long long wasActive = m_oldDescription.isActive.get();
    // Turning the copy off needs an explicit 0. Turning it on is tested on the resolved mark that
    // fillArguments wrote into the request.
    if (wasActive != 0 && copy.isActive.isSet() && copy.isActive.get() == 0) {
        text.line("'Active' flag was off.\n");
        text.param(0x5500002C);
    } else if (wasActive == 0 && copy.isActive.get() == 1) {
        text.line("'Active' flag was on.\n");
        text.param(0x5500002D);
    }
    text.verificationExpiryRow(before.archCheckValidPeriod, before.archCheckValidPeriodType,
                               after.archCheckValidPeriod, after.archCheckValidPeriodType);
    // Only a task the update stores is a change of the new-store rules.
    text.newStoreRows(rules::CopyChangeDescription::Update::kByXml,
                      before.sealStoreTaskId > 0 && args.task.type == 1, m_sealStoreTask.numPeriod,
                      m_sealStoreTask.periodType, args.task.numPeriod, args.task.periodType,
                      m_sealStoreTask.dataSizeGB, args.task.dataSizeGB, args.task.nextEvent.toString(false));
    // The calendar is described only when the request sends a rule start, since that is where it
    // carries the calendar id.
    if (copy.retentionRules.get().ruleStart.isSet())
        text.calendarRows(rules::CopyChangeDescription::Update::kByXml, before.calendarId,
                          copy.retentionRules.get().ruleStart.get().calendarId.get());

    // The stored selective row is copied into m_oldSelective only for a copy that was selective;
    // for any other copy m_oldSelective keeps its earlier contents.
    if (before.type == kSelectiveCopy) {
        const ArchSelectiveCopy_t& selective = m_oldSelectiveRow;
        m_oldSelective.copy.edit().storagePolicyId.set(m_policyId);
        m_oldSelective.copy.edit().copyId.set(selective.copyId);
        m_oldSelective.dayNumber.set(selective.dayNumber);
        m_oldSelective.numPeriod.set(selective.numPeriod);
        m_oldSelective.selectionType.set(selective.type);
    }
}

// Describes changes to the basic retention, the rule starts, the retention flags, the aging enable
// times, the archiver retention and the extended rules. It compares the request with m_oldAging,
// the flag word from checkRequest, the enable-time texts and the two extended-rule lists.
void CopyUpdate::describeRetention(CopyChangeDescription& text) {
    const App::RetentionRules& rules = m_copy->retentionRules.get();
    const AgingValues& old = m_oldAging;
    // A value the request leaves out is the stored one, not a change to 0.
    const long long days = rules.retentionDays.isSet() ? rules.retentionDays.get() : old.days;
    const long long cycles = rules.retentionCycles.isSet() ? rules.retentionCycles.get() : old.cycles;
    const int jobs = rules.retentionJobs.isSet() ? static_cast<int>(rules.retentionJobs.get()) : old.jobs;
    // The record gets a before and an after parameter, each picked by the first matching case:
    // days of -1, then all three 0, then jobs below 1 (days and cycles), otherwise jobs. For
    // example, stored 30 days, 2 cycles, 0 jobs with 14 days sent gives 0x55000035/37 with 30 and
    // 2, then 0x55000036/38 with 14 and 2.
    if (days != old.days || cycles != old.cycles || jobs != old.jobs) {
        if (old.days == -1) {
            text.param(0x55000031);
        } else if (old.days == 0 && old.cycles == 0 && old.jobs == 0) {
            text.param(0x55000033);
        } else if (old.jobs < 1) {
            text.param(0x55000035, static_cast<long>(old.days));
            text.param(0x55000037, static_cast<long>(old.cycles));
        } else {
            text.param(0x55000315, old.jobs);
        }
        if (days == -1) {
            text.param(0x55000032);
        } else if (days == 0 && cycles == 0 && jobs == 0) {
            text.param(0x55000034);
        } else if (jobs < 1) {
            text.param(0x55000036, static_cast<long>(days));
            text.param(0x55000038, static_cast<long>(cycles));
        } else {
            text.param(0x55000316, jobs);
        }
    }
    if (days != old.days)
        text.line("'Retention Time' was changed from [%s] to [%s].\n",
                  rules::retentionValueText(old.days, "day(s)").c_str(),
                  rules::retentionValueText(days, "day(s)").c_str());
    if (cycles != old.cycles)
        text.line("'Retention Cycles' were changed from [%s] to [%s].\n",
                  rules::retentionValueText(old.cycles, "cycle(s)").c_str(),
                  rules::retentionValueText(cycles, "cycle(s)").c_str());
    if (jobs != old.jobs)
        text.line("'Retention Jobs' were changed from [%s] to [%s].\n",
                  rules::retentionValueText(old.jobs, "job(s)").c_str(),
                  rules::retentionValueText(jobs, "job(s)").c_str());

    // Starts the request leaves out are not changes.
    const App::RetentionRuleStart& start = rules.ruleStart.get();
    const bool hasStart = rules.ruleStart.isSet();
    const long long weekStart = start.weekStart.get();
    // Only a new start from 0 to 6 is described. A stored start outside that range gets id 0, and
    // a new start of 3 gets 0x55000007 + 3 = 0x5500000A.
    if (hasStart && start.weekStart.isSet() && weekStart != old.weekStart && weekStart >= 0 &&
        weekStart <= 6) {
        text.line("For weekly full rule the week start on changed from %s to %s.\n",
                  rules::weekdayNameOf(old.weekStart), rules::weekdayNameOf(weekStart));
        const int oldId =
            old.weekStart >= 0 && old.weekStart <= 6 ? static_cast<int>(0x55000007 + old.weekStart) : 0;
        text.param(0x55000039, oldId, static_cast<int>(0x55000007 + weekStart));
    }
    if (hasStart && start.monthStart.get() != old.monthStart) {
        text.line("For monthly full rule the month start on changed from %ld to %ld.\n",
                  static_cast<long>(old.monthStart), static_cast<long>(start.monthStart.get()));
        text.param(0x5500003A, static_cast<long>(old.monthStart), static_cast<long>(start.monthStart.get()));
    }
    if (hasStart && start.minutesSinceDayStarts.isSet() &&
        start.minutesSinceDayStarts.get() != old.minutesSinceDayStarts) {
        text.line("For daily full rule the minutes since day starts  changed from %ld to %ld.\n",
                  static_cast<long>(old.minutesSinceDayStarts),
                  static_cast<long>(start.minutesSinceDayStarts.get()));
        text.param(0x5500038A, static_cast<long>(old.minutesSinceDayStarts),
                   static_cast<long>(start.minutesSinceDayStarts.get()));
    }
    // Compared only when the request sends retention flags; m_retentionFlags is the merged word
    // from checkRequest.
    if (rules.flags.isSet() && old.flags != m_retentionFlags) {
        auto differs = [&](int bit) { return (old.flags & bit) != (m_retentionFlags & bit); };
        if (differs(0x1)) {
            // The text names the setting before and after: a set bit 0x1 now reads as Last, so its
            // former value was First.
            const bool last = m_retentionFlags & 0x1;
            text.param(last ? 0x55000048 : 0x55000049);
            text.line("Extended Aging rule flag was changed from [%s] to [%s].\n", last ? "First" : "Last",
                      last ? "Last" : "First");
        }
        text.flagRow(old.flags, m_retentionFlags, 0x4, "Data aging is disabled for copy.",
                     "Data aging is enabled for copy.", 0x5500003B, 0x5500003C);
        text.flagRow(old.flags, m_retentionFlags, 0x8,
                     "Managed disk space for magnetic data is enabled for copy.",
                     "Managed disk space for magnetic data is disabled for copy.", 0x5500003D, 0x5500003E);
        text.flagRow(old.flags, m_retentionFlags, 0x10,
                     "Ignore Job Dependency Check option is enabled for copy.",
                     "Ignore Job Dependency Check option is disabled for copy.", 0x55000189, 0x5500018A);
        text.flagRow(old.flags, m_retentionFlags, 0x20,
                     "Select jobs from previous tier option is enabled for copy.",
                     "Select jobs from previous tier option is disabled for copy.", 0x55000269, 0x5500026A);
    }
    // The vector must hold at least four texts: entries 0 and 1 are compared with entries 2 and 3.
    const std::vector<std::string>& enable = m_enableTimeTexts;
    if (enable[0] != enable[2]) text.paramTexts(0x550003ED, "Data Aging", enable[0], enable[2]);
    if (enable[1] != enable[3]) text.paramTexts(0x550003F2, "Data Aging", enable[1], enable[3]);

    const long long archiverDays =
        rules.archiverRetentionDays.isSet() ? rules.archiverRetentionDays.get() : old.archiverDays;
    if (archiverDays != old.archiverDays) {
        // Any negative archiver value gets the same parameter, and its text is shown as -1
        // whatever negative number is stored.
        if (old.archiverDays < 0)
            text.param(0x55000041);
        else
            text.param(0x5500003F, static_cast<long>(old.archiverDays));
        if (archiverDays < 0)
            text.param(0x55000042);
        else
            text.param(0x55000040, static_cast<long>(archiverDays));
        text.line("'Archiver Retention Time' was changed from [%s] to [%s].\n",
                  rules::retentionValueText(old.archiverDays < 0 ? -1 : old.archiverDays, "day(s)").c_str(),
                  rules::retentionValueText(archiverDays < 0 ? -1 : archiverDays, "day(s)").c_str());
    }

    // Adding rules to an empty list or deleting them all also counts as modified (the sizes
    // differ), so the details below follow all three texts.
    const bool modified = !sameRules(m_oldExtendedRules, m_newExtendedRules);
    if (m_oldExtendedRules.empty() && !m_newExtendedRules.empty()) {
        text.line("New Extended Retention rules have been added. \n");
        text.param(0x5500001F);
    } else if (!m_oldExtendedRules.empty() && m_newExtendedRules.empty()) {
        text.line("Existing Extended Retention rules have been deleted. \n");
        text.param(0x55000020);
    } else if (modified) {
        text.line("Existing Extended Retention rules have been modified. \n");
        text.param(0x55000021);
    }
    if (modified) {
        // Each rule gives a days parameter (negative days use their own id), plus grace days and
        // hourly frequency only when above 0; the before list is written first.
        auto details = [&text](const std::list<EXTENDED_Rule_t>& list, bool after) {
            for (const EXTENDED_Rule_t& rule : list) {
                const int id = extendedRuleId(rule.getRule());
                const auto days = static_cast<long long>(rule.getDays());
                if (days < 0)
                    text.param(after ? 0x5500004C : 0x5500004B, id);
                else
                    text.param(after ? 0x5500004E : 0x5500004D, id, static_cast<long>(days));
                if (static_cast<long long>(rule.getGraceDays()) > 0)
                    text.param(after ? 0x55000268 : 0x55000267, static_cast<long>(rule.getGraceDays()));
                if (static_cast<long long>(rule.getEveryXHours()) > 0)
                    text.param(after ? 0x55000389 : 0x55000388, static_cast<long>(rule.getEveryXHours()));
            }
        };
        details(m_oldExtendedRules, false);
        details(m_newExtendedRules, true);
    }
}

// Describes the primary mark, the copy window, the archive check start, the store and copy flag
// rows, the associations, the spare group move, the selective schedule and the key changes. It
// reads m_oldSelective, which describeGeneralSettings fills, so it must run after that method.
void CopyUpdate::describeWindowFlagsAndAssociations(CopyChangeDescription& text) {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    const ArchGroupCopy_t& before = m_ret.oldCopy;
    const long long oldFlags = before.flags;
    const long long oldStart = m_oldDescription.startTime.get().time.get();
    // Start and end times are compared as 32-bit values on both sides, like keepOrTake in
    // fillArguments.
    const long long oldEnd = static_cast<std::int32_t>(before.endTime);

    // Described after any promotion: only a copy that the policy no longer has as its default copy stopped
    // being primary (a request's isPrimary of 0 does not make it so).
    if (m_oldDescription.isPrimary.get() == 1 &&
        !requestframe::storedIsDefaultCopy(m_policyId, m_copyId, true, h.m_tran))
        text.line("'Primary Copy' is off.\n");
    const long long newStart =
        copy.startTime.isSet() ? static_cast<std::int32_t>(copy.startTime.get().time.get()) : oldStart;
    const long long newEnd =
        copy.endTime.isSet() ? static_cast<std::int32_t>(copy.endTime.get().time.get()) : oldEnd;
    // The window row is written when either end is sent and differs; an end that is not sent is
    // shown at its stored value.
    if ((copy.startTime.isSet() && newStart != oldStart) || (copy.endTime.isSet() && newEnd != oldEnd))
        text.windowRow(oldStart, oldEnd, newStart, newEnd);
    if (copy.dataVerification.isSet() && copy.dataVerification.get().startTime.isSet()) {
        const long long checkStart =
            static_cast<std::int32_t>(copy.dataVerification.get().startTime.get().time.get());
        // A sent check start of -1 is not a change, and a time of 0 or below is shown as N/A.
        if (checkStart != before.archCheckStartTime && checkStart != -1) {
            const std::string oldText =
                before.archCheckStartTime > 0 ? rules::dateText(before.archCheckStartTime) : "N/A";
            const std::string newText = checkStart > 0 ? rules::dateText(checkStart) : "N/A";
            text.line("Archive check start time was changed from [%s] to [%s].\n", oldText.c_str(),
                      newText.c_str());
            text.param(0x55000044, oldText.c_str(), newText.c_str());
        }
    }
    text.storeFlagRows(before.dedupeFlags, m_dedupeFlags, copy.isPrimary.get() != 0);
    const App::TimeOfDayPair& waits = copy.waitTimes.get();
    // The seconds are computed even for a wait that is not sent; the Given flags tell copyFlagRows
    // which values to use.
    auto seconds = [](const App::TimeOfDay& time) {
        return static_cast<int>(time.hours.get() * 3600 + time.minutes.get() * 60 + time.seconds.get());
    };
    CopyChangeDescription::AlternatePathWaits paths;
    paths.offlineGiven = copy.waitTimes.isSet() && waits.offlineWait.isSet();
    paths.offline = seconds(waits.offlineWait.get());
    paths.storedOffline = before.waitForIfOffline;
    paths.busyGiven = copy.waitTimes.isSet() && waits.busyWait.isSet();
    paths.busy = seconds(waits.busyWait.get());
    paths.storedBusy = before.waitForIfBusy;
    text.copyFlagRows(oldFlags, m_copyFlags, before.extendedFlags, m_extendedFlags, paths, true);

    if (m_associationsChanged) {
        text.line("Copy to subclient association changed.\n");
        text.param(0x5500004F);
        for (const ArchCopyToAppInsertXML_t& entry : m_associationEntries) {
            // Only entries with operation 2 or 3 are described, each by its own parameter; other
            // entries are skipped.
            if (entry.operation != 2 && entry.operation != 3) continue;
            std::string entity = entityText(entry, h.m_localeId);
            if (entry.wrapEntityText == 1) {
                char wrapped[1024] = "";
                EvGetLocText(0x230009DA, wrapped, sizeof wrapped, h.m_localeId, entity);
                entity = wrapped;
            }
            text.param(entry.operation == 2 ? 0x55000343 : 0x55000346, entity.c_str());
        }
    }
    // Only a move of the default data path to another spare group that the update made is a change.
    if (m_movedFromSpareGroupId > 0) {
        // The old group name is taken from the data path read before the update when the id
        // matches; any other id is looked up by name.
        const std::string oldGroup = m_movedFromSpareGroupId == m_oldSpareGroup.spareMediaGroupId.get()
                                         ? std::string(m_oldSpareGroup.spareMediaGroupName.get())
                                         : requestframe::storedSpareGroupName(m_movedFromSpareGroupId, "");
        text.line("Spare Media Group was changed from [%s] to [%s].\n", oldGroup.c_str(),
                  m_requestedSpareGroupName.c_str());
        text.param(0x55000045, oldGroup.c_str(), m_oldLibraryName.c_str(), m_requestedSpareGroupName.c_str(),
                   "");
    }
    const App::SparseCopyHeader& header = copy.selectiveCopyHeader.get();
    const long long shift = copy.selectiveCopyRules.get().periodShift.get();
    // Described only for a copy that is selective after the request. A non-zero period shift
    // always counts as a change, even when the schedule fields match.
    if (copy.copyType.get() == kSelectiveCopy &&
        (m_oldSelective.dayNumber.get() != header.dayNumber.get() ||
         m_oldSelective.numPeriod.get() != header.numPeriod.get() || shift != 0 ||
         m_oldSelective.selectionType.get() != header.selectionType.get())) {
        const auto locale = static_cast<unsigned long>(h.m_localeId);
        std::string oldSchedule, newSchedule;
        rules::getSelectiveCopyBackupFrequencyChangesAuditText(
            static_cast<unsigned long>(m_oldSelective.selectionType.get()),
            static_cast<unsigned long>(m_oldSelective.numPeriod.get()),
            static_cast<unsigned long>(m_oldSelective.dayNumber.get()), 0, locale, oldSchedule);
        rules::getSelectiveCopyBackupFrequencyChangesAuditText(
            static_cast<unsigned long>(header.selectionType.get()),
            static_cast<unsigned long>(header.numPeriod.get()),
            static_cast<unsigned long>(header.dayNumber.get()), static_cast<int>(shift), locale, newSchedule);
        // The old schedule text is recorded only when the copy was already selective; a copy that
        // just became selective gets only the new schedule.
        if (m_oldDescription.copyType.get() == kSelectiveCopy) {
            text.line("Selective copy schedule was changed from [%s] to [%s].\n", oldSchedule.c_str(),
                      newSchedule.c_str());
            text.param(0x55000046, oldSchedule.c_str());
        }
        text.param(0x55000047, newSchedule.c_str());
    }
    if (m_keyProviderChanged) {
        // An empty provider name gets its own parameter, which has no name argument.
        if (m_keyProviderName.empty())
            text.param(0x55000596);
        else
            text.param(0x55000597, m_keyProviderName.c_str());
    }
    if (m_masterKeyRotated) text.param(0x55000571);
    if (copy.regionMap.isSet()) text.param(0x55000564);
}

}  // namespace copies
