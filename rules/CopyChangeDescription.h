// The description of a copy update, in the two forms every copy update writes at once: lines of the
// configuration-change alert's text, and parameters of the change record (operation 0x5400000E). Both the
// update by XML request and the update by binary message describe their changes through this module: the
// texts of a change (encryption mode, time of day, selective schedule, dates and windows) and the rows that
// compare one stored setting with its new value.
#pragma once

#include <cstdarg>
#include <string>

#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/VuZezAudit.h"

class EvEvent;

namespace rules {

// ---- Texts of a change ----

// The catalogue text of the first encryption mode set in the copy flag word (0x100000, 0x800000, 0x200000,
// 0x400000, in this order), or "Unknown".
std::string getEncryptionDataFlagText(int flags, unsigned long locale);
// The texts of a change of the encryption mode between two copy flag words; either may stay empty, and the
// change is described only when both are not.
int getEncryptionSettingChangeInfo(int oldFlags, int newFlags, unsigned long locale, std::string& oldText,
                                   std::string& newText);
// "hh:mm" and the morning or afternoon marker of a time of day in minutes, in the caller's 10-byte buffer.
int convertDayNumberToTimeOfDay(unsigned long minutes, char* out, unsigned long locale);
// The description of a selective-copy schedule (kind, count, day value, periods rolled); empty for a kind
// without one.
void getSelectiveCopyBackupFrequencyChangesAuditText(unsigned long kind, unsigned long count,
                                                     unsigned long day, int roll, unsigned long locale,
                                                     std::string& out);

// The name of a stored cipher, "Unknown" for a value the table does not hold.
const char* cipherNameOf(long long encType);
// The English name of a weekday 0 (Sunday) to 6, empty for any other value.
const char* weekdayNameOf(long long day);
// A time in seconds since 1970 as local time, "%A, %B %d, %Y".
std::string dateText(long long seconds);
// The selection window of a copy, from its start and end times (the low 32 bits of each).
std::string windowText(long long start, long long end);
// "Infinite" for -1, else the value and its unit ("%ld day(s)").
std::string retentionValueText(long long value, const char* unit);

// ---- The two forms ----

class CopyChangeDescription {
  public:
    // Lines go to `alertText`, parameters to `record`; catalogue texts are taken in `locale`, logged lines
    // under `tag`.
    CopyChangeDescription(std::string& alertText, VuZezAudit& record, long long locale, EvEvent& log,
                          const char* tag);

    // Appends one formatted line, whole however long its texts make it.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same, also written to the debug log.
    void loggedLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One parameter with its typed arguments, in placeholder order.
    template <class... Values>
    void param(std::int32_t id, const Values&... values) {
        addAuditParam(m_record, m_message, id, values...);
    }
    // One parameter of the two-text form: a label, and the texts before and after.
    void paramTexts(std::int32_t id, const char* label, const std::string& before, const std::string& after);
    // The catalogue's "on" or "off".
    std::string stateText(bool on) const;
    // A catalogue text in the description's locale.
    std::string catalogue(unsigned long id) const;
    // The record the parameters go to, for callers that add a family of parameters of their own.
    VuZezAudit& record() { return m_record; }

    // A row of a flag bit: when it differs between the two words, the line (set or clear, by the new word)
    // and the parameter without arguments.
    void flagRow(long long oldWord, long long newWord, long long bit, const char* setLine,
                 const char* clearLine, std::int32_t setId, std::int32_t clearId, bool logged = false);
    // A row of a copy option: "<name> flag changed from '[OFF]' to '[ON]'.\n" or back.
    void optionRow(long long oldWord, long long newWord, long long bit, const char* name, std::int32_t setId,
                   std::int32_t clearId);

    // ---- Rows both updates write alike ----

    // Encryption (with the gate the caller has decided): primary encryption, mode, cipher, key length. The
    // binary update words the mode line "Encryption settings changed - ...", the XML one "Encryption data
    // changed ...".
    void encryptionRows(bool oldEnabled, bool newEnabled, int oldFlags, int newFlags, bool modeRowApplies,
                        long long oldCipher, long long newCipher, int oldKeyLength, int newKeyLength,
                        bool settingsWording);
    // Deduplication options of the dedupe flag word: remove sealed stores (SILO copies), Vello, store
    // priming, client side, store availability, partitions. The store priming line names the states
    // "Status: Enabled" and "Status: Disabled", or, without `primingStatusWords`, the catalogue's on and off.
    void dedupeOptionRows(long long oldFlags, long long newFlags, bool siloCopy, bool availabilityLine,
                          bool primingStatusWords = true);
    // The store flags of the dedupe word: SILO space management, store to tape, active SILO in cache, store
    // enabled, store active, client-side deduplication (unless the copy is made primary).
    void storeFlagRows(long long oldFlags, long long newFlags, bool makesPrimary);
    // Data verification backups (copy bits 0x180).
    void verificationBackupsRow(long long oldFlags, long long newFlags);
    // The expiry of verified data: period and unit.
    void verificationExpiryRow(int oldPeriod, int oldType, int newPeriod, int newType);
    // Which update describes itself: the two print and type a few values differently.
    enum class Update { kByXml, kByMessage };
    // The new-store rules of a deduplication store: every N days or months, and above a size.
    void newStoreRows(Update update, bool hasTask, int oldNumPeriod, int oldPeriodType,
                      long long newNumPeriod, long long newPeriodType, long long oldSizeGB,
                      long long newSizeGB, const std::string& nextEventText);
    // The wait times of the alternate data paths: each new one when the request gives it, in seconds.
    struct AlternatePathWaits {
        bool offlineGiven = false;
        int offline = 0;
        int storedOffline = 0;
        bool busyGiven = false;
        int busy = 0;
        int storedBusy = 0;
    };
    // The options of the copy flag word (and the extended word's running-jobs option), in the order the
    // change texts list them: store key, library rules, automatic data paths, waits, aux copy, load balance,
    // verification, recycling, demultiplexing, alternate data paths with their waits, the preferred data
    // path, combine streams, WORM; with `streamAndSpaceRows` the extended word's dynamic streams and space
    // optimized aux copy; then select last full.
    void copyFlagRows(long long oldFlags, long long newFlags, long long oldExtended, long long newExtended,
                      const AlternatePathWaits& waits, bool streamAndSpaceRows);
    // The financial calendar of the copy.
    void calendarRows(Update update, int oldCalendar, long long newCalendar);
    // The selection window (start and end) of the copy.
    void windowRow(long long oldStart, long long oldEnd, long long newStart, long long newEnd);

  private:
    void appendLine(bool logged, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

    std::string& m_alertText;
    VuZezAudit& m_record;
    EvMessageContainer m_message;
    long long m_locale;
    EvEvent& m_log;
    const char* m_tag;
};

}  // namespace rules
