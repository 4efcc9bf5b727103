/*
 * Describes the changes between an old and a new copy configuration as text. Free functions turn
 * encryption mode bits, schedule frequencies, times of day, weekdays and date windows into
 * localised or fixed wording. CopyChangeDescription appends one line per changed setting to the
 * caller's alert string and adds a matching audit parameter to the caller's audit record. Each row
 * method compares old and new values and writes nothing when they agree, so the alert text holds
 * only changes, in the order the caller invokes the row methods. Lines written through loggedLine
 * also go to the debug log.
 */
#include "rules/CopyChangeDescription.h"

#include <cstdio>
#include <ctime>

#include "core/ArchMgrData.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"

namespace rules {

namespace {

// Encryption mode bits of a flags word; kModeBits covers all four, so a change in any of them, the
// qualifier included, counts as a mode change.
constexpr int kModeNone = 0x100000;
constexpr int kModeSource = 0x800000;
constexpr int kModeOwn = 0x200000;
constexpr int kModeQualifier = 0x400000;
constexpr int kModeBits = 0xF00000;
// End value that marks an open-ended window; windowText compares the end against it only after
// cutting it to 32 bits.
constexpr long long kNoEnd = 0x7FFFFFFF;

std::string locText(unsigned long id, unsigned long locale) {
    // The buffer starts empty, so the result is empty if the lookup writes nothing into it.
    char text[1024] = "";
    EvGetLocText(id, text, sizeof text, static_cast<long long>(locale));
    return text;
}

std::string modeText(int bit, unsigned long locale) {
    // Any bit other than the three named ones, kModeQualifier included, maps to the fourth
    // catalogue text, which qualified() then puts in parentheses.
    switch (bit) {
        case kModeNone:
            return locText(0x41000068, locale);
        case kModeSource:
            return locText(0x41000069, locale);
        case kModeOwn:
            return locText(0x4100006a, locale);
        default:
            return locText(0x4100006b, locale);
    }
}

std::string qualified(std::string text, unsigned long locale) {
    // Appends the qualifier wording in parentheses, giving the own-key text followed by " (", the
    // qualifier text and ")".
    return text + " (" + modeText(kModeQualifier, locale) + ")";
}

// A count and a day value of a schedule as text arguments.
std::string timeOfDayText(unsigned long minutes, unsigned long locale) {
    // Ten bytes match the limit that convertDayNumberToTimeOfDay writes into.
    char text[10] = "";
    convertDayNumberToTimeOfDay(minutes, text, locale);
    return text;
}

}  // namespace

std::string getEncryptionDataFlagText(int flags, unsigned long locale) {
    // Bits are tried in this order and the first one set decides, so a word with both kModeSource
    // and kModeOwn gives the source text; a word with none of the four gives "Unknown".
    for (int bit : {kModeNone, kModeSource, kModeOwn, kModeQualifier})
        if (flags & bit) return modeText(bit, locale);
    return "Unknown";
}

int getEncryptionSettingChangeInfo(int oldFlags, int newFlags, unsigned long locale, std::string& oldText,
                                   std::string& newText) {
    // Both outputs start empty and stay empty unless a block below matches; encryptionRows treats
    // an empty side as nothing to describe.
    oldText.clear();
    newText.clear();
    auto differs = [&](int bit) { return (oldFlags & bit) != (newFlags & bit); };
    // The four blocks run in sequence, and a later match overwrites what an earlier one wrote.
    // Example: old kModeNone and new kModeOwn|kModeQualifier make this block set oldText to the
    // none text and newText to the own text with the qualifier in parentheses. No later block
    // matches, because the old word has neither the source bit nor the own bit.
    if ((oldFlags & kModeNone) && differs(kModeNone)) {
        oldText = modeText(kModeNone, locale);
        if (newFlags & kModeSource)
            newText = modeText(kModeSource, locale);
        else if (newFlags & kModeOwn)
            newText = (newFlags & kModeQualifier) ? qualified(modeText(kModeOwn, locale), locale)
                                                  : modeText(kModeOwn, locale);
    }
    if ((oldFlags & kModeSource) && differs(kModeSource)) {
        oldText = modeText(kModeSource, locale);
        if (newFlags & kModeNone)
            newText = modeText(kModeNone, locale);
        else if (newFlags & kModeOwn)
            newText = (newFlags & kModeQualifier) ? qualified(modeText(kModeOwn, locale), locale)
                                                  : modeText(kModeOwn, locale);
    }
    if ((oldFlags & kModeOwn) && differs(kModeOwn)) {
        oldText = (oldFlags & kModeQualifier) ? qualified(modeText(kModeOwn, locale), locale)
                                              : modeText(kModeOwn, locale);
        if (newFlags & kModeNone)
            newText = modeText(kModeNone, locale);
        else if (newFlags & kModeSource)
            newText = modeText(kModeSource, locale);
    }
    // With own on both sides, only a change of the qualifier bit gives a pair; with the qualifier
    // unchanged, oldText is set but newText stays empty, so no row is written.
    if ((oldFlags & kModeOwn) && (newFlags & kModeOwn)) {
        oldText = modeText(kModeOwn, locale);
        if ((oldFlags & kModeQualifier) && !(newFlags & kModeQualifier)) {
            oldText = qualified(oldText, locale);
            newText = modeText(kModeOwn, locale);
        } else if ((newFlags & kModeQualifier) && !(oldFlags & kModeQualifier)) {
            newText = qualified(modeText(kModeOwn, locale), locale);
        }
    }
    // Always 0; the result is carried only in the two strings.
    return 0;
}

int convertDayNumberToTimeOfDay(unsigned long minutes, char* out, unsigned long locale) {
    // Minutes since midnight become a 12-hour clock. Example: 870 gives hours 14 and rest 30; the
    // second marker text is chosen (hours above 11) and shown is 14 % 12 = 2, so the text is
    // "02:30 " followed by the marker. Both 0 and 720 show 12.
    const auto hours = static_cast<int>(minutes / 60);
    const auto rest = static_cast<int>(minutes % 60);
    const std::string marker = locText(hours <= 11 ? 0x5500053c : 0x5500053d, locale);
    const int shown = hours == 0 || hours == 12 ? 12 : hours % 12;
    out[0] = '\0';
    // Nine characters and the terminating zero: a longer marker is cut.
    return std::snprintf(out, 10, "%02d:%02d %s", shown, rest, marker.c_str());
}

void getSelectiveCopyBackupFrequencyChangesAuditText(unsigned long kind, unsigned long count,
                                                     unsigned long day, int roll, unsigned long locale,
                                                     std::string& out) {
    // Starts empty, so a kind outside the handled cases leaves out empty.
    char text[1024] = "";
    const auto ll = static_cast<long long>(locale);
    const auto number = static_cast<long long>(count);
    // Kinds 1, 2, 3, 4, 8 and 10 each pick their own text. Kind 2 adds the weekday name, 3 and 10
    // add the time of day, 4 adds the day as a number, and 8 takes no count.
    switch (kind) {
        case 1:
            EvGetLocText(0x5500053e, text, sizeof text, ll, number);
            break;
        case 2:
            EvGetLocText(0x55000541, text, sizeof text, ll, number,
                         std::string(weekdayNameOf(static_cast<long long>(day))));
            break;
        case 3:
            EvGetLocText(0x55000540, text, sizeof text, ll, number, timeOfDayText(day, locale));
            break;
        case 4:
            EvGetLocText(0x55000542, text, sizeof text, ll, number, static_cast<long long>(day));
            break;
        case 8:
            EvGetLocText(0x55000543, text, sizeof text, ll);
            break;
        case 10:
            EvGetLocText(0x5500053f, text, sizeof text, ll, number, timeOfDayText(day, locale));
            break;
        default:
            break;
    }
    // With a non-zero roll, kinds 10, 3, 2 and 4 have their text replaced, not extended, by a roll
    // text. The sign picks the marker and the absolute value is the count, so roll -2 gives
    // periods 2 with the second marker.
    if (roll != 0 && (kind == 10 || kind == 3 || kind == 2 || kind == 4)) {
        const std::string marker = locText(roll > 0 ? 0x55000548 : 0x55000549, locale);
        const long long periods = roll < 0 ? -static_cast<long long>(roll) : roll;
        const unsigned long id = kind == 10  ? 0x55000544
                                 : kind == 3 ? 0x55000545
                                 : kind == 2 ? 0x55000546
                                             : 0x55000547;
        EvGetLocText(id, text, sizeof text, ll, periods, marker);
    }
    out = text;
}

const char* cipherNameOf(long long encType) {
    // The table length is taken from the array itself; negative or too-large cipher types give
    // "Unknown" instead of an index outside it.
    constexpr long long kCiphers = sizeof cipherNames / sizeof cipherNames[0];
    return encType >= 0 && encType < kCiphers ? cipherNames[encType] : "Unknown";
}

const char* weekdayNameOf(long long day) {
    // Index 0 is Sunday; days outside 0..6 give an empty string, which the frequency text then
    // carries as the weekday.
    static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    return day >= 0 && day <= 6 ? names[day] : "";
}

std::string dateText(long long seconds) {
    // Converted in the local time zone and written as weekday, month name, day and year.
    const auto when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[128] = "";
    std::strftime(text, sizeof text, "%A, %B %d, %Y", &local);
    return text;
}

std::string windowText(long long start, long long end) {
    // Both bounds are cut to 32 bits before comparing, so an end of 0x7FFFFFFF held in a wider
    // field still counts as open. A start of 0 with any end, or a negative start with the open
    // end, falls through to "All Backups".
    const auto s = static_cast<long long>(static_cast<std::int32_t>(start));
    const auto e = static_cast<long long>(static_cast<std::int32_t>(end));
    if (s > 0 && e == kNoEnd) return "All Backups On or After " + dateText(s);
    if (s < 0 && e != kNoEnd) return "All Backups Before " + dateText(e);
    // This wording ends with a space, unlike the others.
    if (s > 0 && e != kNoEnd) return "Backups Between " + dateText(s) + " and " + dateText(e) + " ";
    return "All Backups";
}

std::string retentionValueText(long long value, const char* unit) {
    // -1 means no limit; any other value, zero and negatives included, is printed with the unit,
    // so 30 and "Days" give "30 Days".
    if (value == -1) return "Infinite";
    return std::to_string(value) + " " + unit;
}

// Keeps references to the caller's alert string, audit record and logger, and the tag pointer
// itself, so all of them must outlive the object.
CopyChangeDescription::CopyChangeDescription(std::string& alertText, VuZezAudit& record, long long locale,
                                             EvEvent& log, const char* tag)
    : m_alertText(alertText), m_record(record), m_locale(locale), m_log(log), m_tag(tag) {}

void CopyChangeDescription::appendLine(bool logged, const char* format, va_list args) {
    // A line that two long catalogue texts make longer than a fixed buffer grows to fit.
    va_list measure;
    va_copy(measure, args);
    // This first pass only measures. It needs its own copy of the argument list, because a va_list
    // that vsnprintf has consumed cannot be read again.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // An empty result or a formatting error appends and logs nothing.
    if (length <= 0) return;
    // One extra byte holds the terminating zero that vsnprintf writes; the resize then cuts it
    // off.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    m_alertText += text;
    // The logged text is the same line that was appended, newline included.
    if (logged) m_log.Debug(m_tag, "%s", text.c_str());
}

// Appends to the alert text only.
void CopyChangeDescription::line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendLine(false, format, args);
    va_end(args);
}

// Appends to the alert text and also writes the line to the debug log.
void CopyChangeDescription::loggedLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendLine(true, format, args);
    va_end(args);
}

void CopyChangeDescription::paramTexts(std::int32_t id, const char* label, const std::string& before,
                                       const std::string& after) {
    // Each call starts a fresh message, then the label and the before and after texts are added to
    // the audit record.
    m_message.SetMessageID(id, true);
    m_message << label;
    m_record.addGUIAuditParam(m_message, before, after);
}

std::string CopyChangeDescription::stateText(bool on) const {
    // Gives the catalogue's on or off wording in the object's locale; used as the before and after
    // values of boolean options.
    return catalogue(on ? 0x550000DC : 0x550000DD);
}

std::string CopyChangeDescription::catalogue(unsigned long id) const {
    return locText(id, static_cast<unsigned long>(m_locale));
}

void CopyChangeDescription::flagRow(long long oldWord, long long newWord, long long bit, const char* setLine,
                                    const char* clearLine, std::int32_t setId, std::int32_t clearId,
                                    bool logged) {
    // An unchanged bit writes nothing. Otherwise the new word's bit picks both the line and the
    // audit id, so setLine always pairs with setId.
    if ((oldWord & bit) == (newWord & bit)) return;
    const bool set = (newWord & bit) != 0;
    if (logged)
        loggedLine("%s", set ? setLine : clearLine);
    else
        line("%s", set ? setLine : clearLine);
    param(set ? setId : clearId);
}

void CopyChangeDescription::optionRow(long long oldWord, long long newWord, long long bit, const char* name,
                                      std::int32_t setId, std::int32_t clearId) {
    if ((oldWord & bit) == (newWord & bit)) return;
    const bool set = (newWord & bit) != 0;
    // Uses fixed wording around the option name; for example, newly setting bit 0x20 writes
    // "Demultiplexing flag changed from '[OFF]' to '[ON]'.".
    line(set ? "%s flag changed from '[OFF]' to '[ON]'.\n" : "%s flag changed from '[ON]' to '[OFF]'.\n",
         name);
    param(set ? setId : clearId);
}

void CopyChangeDescription::encryptionRows(bool oldEnabled, bool newEnabled, int oldFlags, int newFlags,
                                           bool modeRowApplies, long long oldCipher, long long newCipher,
                                           int oldKeyLength, int newKeyLength, bool settingsWording) {
    // The four rows are independent: an enable change, a mode change, a cipher change and a key
    // length change can all appear in one call, in this order.
    if (oldEnabled != newEnabled) {
        loggedLine("%s", newEnabled ? "Primary encryption was enabled" : "Primary encryption was disabled");
        param(newEnabled ? 0x55000698 : 0x55000697);
    }
    // The mode row needs both sides described. A change only in the qualifier bit without kModeOwn
    // on either side gives empty texts and no row; for example, old kModeNone and new
    // kModeNone|kModeQualifier.
    if (modeRowApplies && (oldFlags & kModeBits) != (newFlags & kModeBits)) {
        std::string before, after;
        getEncryptionSettingChangeInfo(oldFlags, newFlags, static_cast<unsigned long>(m_locale), before,
                                       after);
        if (!before.empty() && !after.empty()) {
            // settingsWording picks one of two phrasings; the audit parameter is the same for
            // both.
            if (settingsWording)
                loggedLine("Encryption settings changed - from [%s] to [%s].\n", before.c_str(),
                           after.c_str());
            else
                loggedLine("Encryption data changed from [%s] to [%s].\n", before.c_str(), after.c_str());
            param(0x550004AA, before.c_str(), after.c_str());
        }
    }
    if (oldCipher != newCipher) {
        loggedLine("Encryption Cipher changed from [%s] to [%s].\n", cipherNameOf(oldCipher),
                   cipherNameOf(newCipher));
        param(0x550003C8, cipherNameOf(oldCipher), cipherNameOf(newCipher));
    }
    if (oldKeyLength != newKeyLength) {
        // The key length row is named after the new cipher, even when the cipher changed too.
        loggedLine("Encryption key length (%s) changed from [%d] to [%d].\n", cipherNameOf(newCipher),
                   oldKeyLength, newKeyLength);
        param(0x550004AE, cipherNameOf(newCipher), oldKeyLength, newKeyLength);
    }
}

void CopyChangeDescription::dedupeOptionRows(long long oldFlags, long long newFlags, bool siloCopy,
                                             bool availabilityLine, bool primingStatusWords) {
    auto differs = [&](long long bit) { return (oldFlags & bit) != (newFlags & bit); };
    auto state = [&](long long word, long long bit) { return stateText((word & bit) != 0); };
    // The remove-sealed option is described only for SILO copies, and its audit parameter carries
    // only the new state.
    if (siloCopy && differs(0x20000)) {
        line("Remove sealed DDB option changed from %s to %s.\n", state(oldFlags, 0x20000).c_str(),
             state(newFlags, 0x20000).c_str());
        param(0x550003B9, state(newFlags, 0x20000).c_str());
    }
    // Handles options whose line and audit parameter both carry the old and new on/off texts.
    auto both = [&](long long bit, std::int32_t id, const char* format) {
        if (!differs(bit)) return;
        const std::string before = state(oldFlags, bit), after = state(newFlags, bit);
        line(format, before.c_str(), after.c_str());
        param(id, before.c_str(), after.c_str());
    };
    both(0x800000, 0x5500034C, "Changed Vello full from %s to %s.\n");
    both(0x40000000, 0x550004AC, "Changed Vello option source disk cache from %s to %s.\n");
    both(0x4, 0x550004AD, "Changed Vello option Optimize high latency networks from %s to %s.\n");
    if (differs(0x2)) {
        // primingStatusWords changes only the line's wording; the audit parameter always uses the
        // on/off texts.
        if (primingStatusWords)
            line("Changed Store Priming from %s to %s.\n",
                 (oldFlags & 0x2) ? "Status: Enabled" : "Status: Disabled",
                 (newFlags & 0x2) ? "Status: Enabled" : "Status: Disabled");
        else
            line("Changed Store Priming from %s to %s.\n", state(oldFlags, 0x2).c_str(),
                 state(newFlags, 0x2).c_str());
        param(0x5500034D, state(oldFlags, 0x2).c_str(), state(newFlags, 0x2).c_str());
    }
    if (differs(0x80000)) {
        line("Client Side Deduplication set to %s.\n", state(newFlags, 0x80000).c_str());
        param(0x550003B8, state(newFlags, 0x80000).c_str());
    }
    // Two bits form one three-way setting. Bit 0x2000000 clear picks the first text, set together
    // with 0x4000000 picks the second, and set alone picks the third. The change is also written
    // to the error log with both raw words.
    if (differs(0x6000000)) {
        m_log.Error(m_tag, "DedupeFlags changed from [%d] to [%d]", static_cast<int>(oldFlags),
                    static_cast<int>(newFlags));
        const unsigned long textId = !(newFlags & 0x2000000)  ? 0x550003B5
                                     : (newFlags & 0x4000000) ? 0x550003B6
                                                              : 0x550003B7;
        const std::string text = catalogue(textId);
        loggedLine("Store availability option set to %s.\n", text.c_str());
        param(0x550003B4, text.c_str());
    }
    // The line is optional, but the audit parameter is added whenever bit 0x8 changed.
    if (differs(0x8)) {
        if (availabilityLine)
            line("Store availability option - Allow job to run with unavailable partitions was [%s].\n",
                 (newFlags & 0x8) ? "Enabled" : "Disabled");
        param(0x550003B3, state(oldFlags, 0x8).c_str(), state(newFlags, 0x8).c_str());
    }
}

void CopyChangeDescription::storeFlagRows(long long oldFlags, long long newFlags, bool makesPrimary) {
    // Writes one row per changed bit, in this order, each with its own set and clear texts and
    // ids.
    flagRow(oldFlags, newFlags, 0x1000000, "Space management option was enabled for SILO.\n",
            "Space management option was disabled for SILO.\n", 0x550001E4, 0x550001E5);
    flagRow(oldFlags, newFlags, 0x200000, "Backup De-duplication Store to Tape option was turned on.\n",
            "Backup De-duplication Store to Tape option was turned off.\n", 0x5500007D, 0x5500007E);
    flagRow(oldFlags, newFlags, 0x400000, "Keep Most Recent (Active) silo in cache option was turned on.\n",
            "Keep Most Recent (Active) silo in cache option was turned off.\n", 0x5500007F, 0x55000080);
    flagRow(oldFlags, newFlags, 0x40000, "De-duplication store enabled flag was turned on.\n",
            "De-duplication store enabled flag was turned off.\n", 0x55000079, 0x5500007A);
    // The bit is set while deduplication is not active.
    flagRow(oldFlags, newFlags, 0x100000, "De-duplication active flag was turned off.\n",
            "De-duplication active flag was turned on.\n", 0x5500030D, 0x5500030C);
    // Skipped when the change makes the copy primary; the parameter gives the old state as the
    // opposite of the new one.
    if (!makesPrimary && (oldFlags & 0x80000) != (newFlags & 0x80000)) {
        const bool on = (newFlags & 0x80000) != 0;
        line("%s",
             on ? "De-duplication on client was turned on.\n" : "De-duplication on client was turned off.\n");
        param(0x55000355, stateText(!on).c_str(), stateText(on).c_str());
    }
}

void CopyChangeDescription::verificationBackupsRow(long long oldFlags, long long newFlags) {
    // Only bits 0x80 and 0x100 matter, and 0x100 wins when both are set, so 0x180 reads "All Full
    // Backups".
    if ((oldFlags & 0x180) == (newFlags & 0x180)) return;
    auto text = [](long long word) {
        return (word & 0x100) ? "All Full Backups" : (word & 0x80) ? "All Backups" : "None";
    };
    auto id = [](long long word) {
        return (word & 0x100) ? 0x5500000F : (word & 0x80) ? 0x5500000E : 0x55000010;
    };
    line("Data verification backups changed from [%s] to [%s].\n", text(oldFlags), text(newFlags));
    param(0x55000068, id(oldFlags), id(newFlags));
}

void CopyChangeDescription::verificationExpiryRow(int oldPeriod, int oldType, int newPeriod, int newType) {
    // Nothing is written when the new period is zero or negative, or when neither period nor type
    // changed. Type 3 and any unknown type read "Months" in the line.
    if (newPeriod <= 0 || (oldPeriod == newPeriod && oldType == newType)) return;
    auto word = [](int type) {
        return type == 1 ? "Days" : type == 2 ? "Weeks" : type == 4 ? "Years" : "Months";
    };
    line("Verification expired after months changed from %d (%s) to %d (%s).\n", oldPeriod, word(oldType),
         newPeriod, word(newType));
    auto unitId = [](int type) -> unsigned long {
        switch (type) {
            case 1:
                return 0x55000323;
            case 2:
                return 0x550006C9;
            case 3:
                return 0x55000324;
            case 4:
                return 0x550006CA;
            default:
                return 0;
        }
    };
    m_message.SetMessageID(0x550006C8, true);
    // A type of 0 sends a period of 0, and a type outside 1 to 4 adds no unit text, so the
    // parameter list can be shorter.
    m_message << (oldType == 0 ? 0 : oldPeriod);
    if (unitId(oldType)) m_message << catalogue(unitId(oldType)).c_str();
    m_message << (newType == 0 ? 0 : newPeriod);
    if (unitId(newType)) m_message << catalogue(unitId(newType)).c_str();
    m_record.addGUIAuditParam(m_message, 0, 0, nullptr, nullptr);
}

void CopyChangeDescription::newStoreRows(Update update, bool hasTask, int oldNumPeriod, int oldPeriodType,
                                         long long newNumPeriod, long long newPeriodType, long long oldSizeGB,
                                         long long newSizeGB, const std::string& nextEventText) {
    // Without a task, neither the period row nor the size row is written.
    if (!hasTask) return;
    if (oldNumPeriod != newNumPeriod || oldPeriodType != newPeriodType) {
        auto word = [](long long type) { return type == 3 ? "Days" : "Months"; };
        // The two update kinds differ only in how the new count is printed: as a signed int for
        // kByMessage, otherwise as unsigned long.
        if (update == Update::kByMessage)
            line("Create New Store Every %d %s was changed to Every %d %s.\n", oldNumPeriod,
                 word(oldPeriodType), static_cast<int>(newNumPeriod), word(newPeriodType));
        else
            line("Create New Store Every %d %s was changed to Every %lu %s.\n", oldNumPeriod,
                 word(oldPeriodType), static_cast<unsigned long>(newNumPeriod), word(newPeriodType));
        // A type of 0 borrows the other side's unit, so old type 0 with new type 3 uses the same
        // unit id as type 3. Types other than 0, 3 and 4 add no unit.
        auto unitId = [](long long type, long long other) -> unsigned long {
            if (type == 0) return other == 3 ? 0x55000323 : 0x55000324;
            return type == 3 ? 0x55000323 : type == 4 ? 0x55000324 : 0;
        };
        m_message.SetMessageID(0x55000322, true);
        m_message << (oldPeriodType == 0 ? 0 : oldNumPeriod);
        if (const unsigned long id = unitId(oldPeriodType, newPeriodType)) m_message << catalogue(id).c_str();
        m_message << (newPeriodType == 0 ? 0 : static_cast<int>(newNumPeriod));
        if (const unsigned long id = unitId(newPeriodType, oldPeriodType)) m_message << catalogue(id).c_str();
        m_record.addGUIAuditParam(m_message, 0, 0, nullptr, nullptr);
        // A new period type of 4 also adds the caller's next-event text as a separate parameter.
        if (newPeriodType == 4) param(0x55000325, nextEventText.c_str());
    }
    if (oldSizeGB != newSizeGB) {
        // The line prints both sizes in GB; the audit parameter takes the same raw values.
        line("Create New Store When Size is Greater Than %lld GB was changed %lld GB.\n", oldSizeGB,
             newSizeGB);
        param(0x55000054, oldSizeGB, newSizeGB);
    }
}

void CopyChangeDescription::copyFlagRows(long long oldFlags, long long newFlags, long long oldExtended,
                                         long long newExtended, const AlternatePathWaits& waits,
                                         bool streamAndSpaceRows) {
    // Each of these bits takes a copy off the preferred data path; the preferred row below is
    // derived from all three.
    constexpr long long kOfflineAlternatePaths = 0x8, kBusyAlternatePaths = 0x10, kLoadBalancedPaths = 0x200;
    optionRow(oldFlags, newFlags, 0x20000, "Store key on media", 0x55000077, 0x55000078);
    optionRow(oldFlags, newFlags, 0x10000, "No aux copy to same library", 0x55000075, 0x55000076);
    optionRow(oldFlags, newFlags, 0x8000, "No inline copy to same library", 0x55000073, 0x55000074);
    optionRow(oldFlags, newFlags, 0x4000, "Auto add data path", 0x55000071, 0x55000072);
    optionRow(oldFlags, newFlags, 0x2000, "Last full wait", 0x5500006F, 0x55000070);
    optionRow(oldFlags, newFlags, 0x400, "Inline aux copy", 0x5500006B, 0x5500006C);
    optionRow(oldFlags, newFlags, 0x800, "Enable parallel copy", 0x550006DF, 0x550006DE);
    optionRow(oldExtended, newExtended, 0x8000, "Pick data from running backup jobs", 0x550005C5, 0x550005C4);
    optionRow(oldFlags, newFlags, kLoadBalancedPaths, "Switch load balanced", 0x55000069, 0x5500006A);
    verificationBackupsRow(oldFlags, newFlags);
    optionRow(oldFlags, newFlags, 0x40, "Mark media to be erased after recycling", 0x55000066, 0x55000067);
    optionRow(oldFlags, newFlags, 0x20, "Demultiplexing", 0x55000064, 0x55000065);

    struct Wait {
        long long bit;
        bool given;
        int requested;
        int stored;
        const char* name;
        std::int32_t onId, waitId, offId;
    };
    // Offline and busy alternate-path waits are handled alike. An on row and a wait row are
    // written only when the flag is on and the wait was given in the request; turning the flag off
    // writes only the off row.
    for (const Wait& wait : {Wait{kOfflineAlternatePaths, waits.offlineGiven, waits.offline,
                                  waits.storedOffline, "offline", 0x550001F5, 0x550001F4, 0x550001F6},
                             Wait{kBusyAlternatePaths, waits.busyGiven, waits.busy, waits.storedBusy, "busy",
                                  0x550001F8, 0x550001F7, 0x550001F9}}) {
        const bool on = newFlags & wait.bit;
        if (on && wait.given) {
            if (!(oldFlags & wait.bit)) {
                line("Use Alternate Data Paths when Resources are %s flag changed from '[OFF]' to '[ON]'.\n",
                     wait.name);
                param(wait.onId);
            }
            // The line shows seconds, while the audit parameter shows hours and minutes: a stored
            // 5400 becomes 1 and 30.
            if (wait.requested != wait.stored) {
                line(
                    "Use Alternate Data Paths when Resources are %s wait time changed from '[%d]' to "
                    "'[%d]'.\n",
                    wait.name, wait.stored, wait.requested);
                param(wait.waitId, wait.stored / 3600, wait.stored % 3600 / 60, wait.requested / 3600,
                      wait.requested % 3600 / 60);
            }
        } else if (!on && (oldFlags & wait.bit)) {
            line("Use Alternate Data Paths when Resources are %s flag changed from '[ON]' to '[OFF]'.\n",
                 wait.name);
            param(wait.offId);
        }
    }
    // Preferred means none of the three path bits is set; setting only the offline bit on a word
    // that had none turns the preferred option off.
    auto preferred = [](long long word) {
        return !(word & (kLoadBalancedPaths | kBusyAlternatePaths | kOfflineAlternatePaths));
    };
    if (preferred(oldFlags) && !preferred(newFlags)) {
        line("Use preferred data path option is turned off.\n");
        param(0x550001E1);
    } else if (!preferred(oldFlags) && preferred(newFlags)) {
        line("Use preferred data path option is turned on.\n");
        param(0x550001E0);
    }
    optionRow(oldFlags, newFlags, 0x4, "Combine Streams", 0x55000058, 0x55000059);
    optionRow(oldFlags, newFlags, 0x1000000, "WORM Copy", 0x55000707, 0x55000706);
    // These extended-word options are written only when the caller asks for them.
    if (streamAndSpaceRows) {
        optionRow(oldExtended, newExtended, 0x4, "Dynamic Stream Allocation", 0x55000384, 0x55000385);
        optionRow(oldExtended, newExtended, 0x20000, "Space Optimized AuxCopy", 0x5500066D, 0x5500066C);
    }
    optionRow(oldFlags, newFlags, 0x1000, "Select last full", 0x5500005A, 0x5500005B);
}

void CopyChangeDescription::calendarRows(Update update, int oldCalendar, long long newCalendar) {
    if (oldCalendar == newCalendar) return;
    const bool byMessage = update == Update::kByMessage;
    // Both non-zero means a change, only the new one non-zero means an addition, and a new value
    // of zero means a deletion; equal values have already returned above.
    if (newCalendar != 0 && oldCalendar != 0) {
        line("Financial calendar changed for copy.\n");
        // The update kind decides whether the new calendar id is passed as unsigned int or as
        // unsigned long.
        if (byMessage)
            param(0x55000052, oldCalendar, static_cast<unsigned int>(newCalendar));
        else
            param(0x55000052, oldCalendar, static_cast<unsigned long>(newCalendar));
    } else if (newCalendar != 0) {
        line("Financial calendar added for copy.\n");
        if (byMessage)
            param(0x55000051, static_cast<unsigned int>(newCalendar));
        else
            param(0x55000051, static_cast<unsigned long>(newCalendar));
    } else {
        line("Financial calendar deleted for copy.\n");
        param(0x55000056, oldCalendar);
    }
}

void CopyChangeDescription::windowRow(long long oldStart, long long oldEnd, long long newStart,
                                      long long newEnd) {
    // Written on every call, even when both windows give the same text; the caller decides whether
    // the window changed.
    const std::string before = windowText(oldStart, oldEnd);
    const std::string after = windowText(newStart, newEnd);
    line("'Effective From' date was changed from [%s] to [%s].\n", before.c_str(), after.c_str());
    param(0x55000043, before.c_str(), after.c_str());
}

}  // namespace rules
