/*
 * Turns job rows into the values the console's job lists show. Fixed tables map a job's status,
 * flags, backup level and agent type to display codes and catalogue text ids. ListTexts caches
 * each catalogue text by id, so a whole list looks each one up once. The add helpers write items
 * into an EvReturnData, cutting any text to the 1024-byte value buffer at a UTF-8 character
 * boundary. The header's templates combine these helpers for each job field.
 */
#include "queries/JobDisplay.h"

#include <initializer_list>

#include "host/log/EvEvent.h"
#include "host/services/TwTimeText.h"
#include "queries/QueryReplies.h"

namespace jobdisplay {

namespace {

// Both bounds are inclusive: {56, 58} matches 56, 57 and 58.
struct Range {
    long long first, last;
};

// A linear scan that returns true at the first range holding the value; an empty list gives false.
bool inRanges(long long value, std::initializer_list<Range> ranges) {
    for (const Range& r : ranges)
        if (value >= r.first && value <= r.last) return true;
    return false;
}

constexpr unsigned long kNoTimeText = 0x230002f6;
constexpr size_t kValueBuffer = 1024;

// The longest start of the text that fits `room` bytes without splitting a UTF-8 character.
std::string_view fit(std::string_view text, size_t room) {
    if (text.size() <= room) return text;
    size_t size = room;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

}  // namespace

// Status 0 has its own display only in the job list; otherwise it falls to the default {1001}. For
// status 100 the flag tests run in order, so flags 0x42 give 1011 and flags 0x4002 give 1003. For
// status 101, flag 0x1 wins over the flag byte.
Status displayStatus(long long jobStatus, long long jobFlags, bool flagByte, ListKind kind) {
    const bool jobs = kind == ListKind::kJobs;
    switch (jobStatus) {
        case 0:
            if (jobs) return {1007, 0x230002f4};
            break;
        case 1:
            return {1008, 0x230002f3};
        case 100:
            if ((jobFlags & 0x2) && (jobFlags & 0x40)) return {1011, 0x230006b4};
            if (jobFlags & 0x2) return {1003, 0x230002ed};
            if (jobFlags & 0x40) return {1010, 0x230006b3};
            if (jobFlags & 0x4000) return {1013, 0x230008ff};
            return {1002, 0x230002ee};
        case 101:
            if (jobFlags & 0x1) return {1007, 0x230002f4};
            if (jobs && flagByte) return {1009, 0x230002f1};
            return {1006, 0x230002f2};
        case 102:
        case 103:
            if (jobFlags & 0x1) return {1005, 0x230002f0};
            return {1004, 0x230002ef};
        default:
            break;
    }
    return {1001, 0x230002f5};
}

// The agent type matters only for levels 1, 2 and 4, where it picks between two texts. Levels 64
// and 128 share one text. Any other level gives 0, which levelText turns into an empty text.
unsigned long backupLevelTextId(long long backupLevel, long long appTypeId) {
    switch (backupLevel) {
        case 1:
            return inRanges(appTypeId, {{45, 45}, {56, 58}, {73, 73}}) ? 0x23000304 : 0x23000305;
        case 2:
            return inRanges(appTypeId, {{4, 5}, {16, 16}, {70, 70}, {81, 81}, {125, 125}}) ? 0x23000306
                                                                                           : 0x23000307;
        case 4:
            return inRanges(appTypeId, {{37, 37}, {62, 62}}) ? 0x23000309 : 0x2300030a;
        case 64:
        case 128:
            return 0x2300030b;
        case 256:
            return 0x2300030c;
        case 512:
            return 0x23000308;
        case 1024:
            return 0x2300030d;
        case 2048:
            return 0x2300030f;
        case 4096:
            return 0x23000310;
        case 8192:
            return 0x23000311;
        case 32768:
            return 0x2300030e;
        default:
            return 0;
    }
}

bool hidesInstance(long long appTypeId) {
    return inRanges(appTypeId, {{1, 1},
                                {10, 13},
                                {17, 21},
                                {24, 25},
                                {29, 29},
                                {33, 34},
                                {36, 36},
                                {40, 43},
                                {47, 48},
                                {50, 50},
                                {63, 65},
                                {74, 76},
                                {86, 88},
                                {1000, 1000}});
}

bool hidesBackupSet(long long appTypeId) {
    return inRanges(appTypeId, {{3, 3},
                                {5, 6},
                                {9, 9},
                                {15, 15},
                                {22, 22},
                                {24, 25},
                                {27, 27},
                                {31, 32},
                                {40, 40},
                                {47, 48},
                                {50, 51},
                                {53, 53},
                                {59, 59},
                                {61, 61},
                                {65, 65},
                                {69, 69},
                                {75, 77},
                                {79, 80},
                                {87, 87}});
}

int copyAttributeCode(long long copyAttributes, long long jobFlags) {
    // The attributes are tested in order, so attributes 0x60 give 1 and 0x180 give 4.
    if (copyAttributes & 0x20) return 1;
    if (copyAttributes & 0x40) return 2;
    if (copyAttributes & 0x80) return 4;
    if ((copyAttributes & 0x100) || (jobFlags & 0x40) || (jobFlags & 0x100)) return 3;
    return 0;
}

std::string catalogueText(EvEvent& log, unsigned long textId) {
    char text[1024] = {};
    // The text is formatted into a zeroed 1024-byte stack buffer, in the logger's own locale.
    return log.evPrintf(textId, text, sizeof text, log.getLocaleId());
}

const std::string& ListTexts::text(unsigned long textId) {
    // try_emplace inserts an empty string only for an id not seen before, and only then is the
    // catalogue read. The returned reference stays valid for the life of the ListTexts, because
    // unordered_map does not move its elements when it rehashes.
    auto [found, added] = m_texts.try_emplace(textId);
    if (added) found->second = catalogueText(m_log, textId);
    return found->second;
}

std::string timeText(ListTexts& texts, long long seconds) {
    // Only exactly 0 takes the catalogue's no-time text; every other value is formatted by TwTime.
    if (seconds == 0) return texts.text(kNoTimeText);
    char text[kTwTimeTextSize] = {};
    return TwTime(seconds, text, 0);
}

std::string durationText(long long seconds) {
    char text[kTwTimeTextSize] = {};
    return TwDuration(seconds, text);
}

void addJobTimes(EvReturnData& reply, ListTexts& texts, long long startTime, long long endTime) {
    // Each time is added as text and then as its 32-bit value, the start before the end.
    addText(reply, 4153, timeText(texts, startTime));
    queryreply::addInt(reply, 4201, startTime);
    addText(reply, 4154, timeText(texts, endTime));
    queryreply::addInt(reply, 4202, endTime);
}

std::string_view levelText(ListTexts& texts, long long backupLevel, long long appTypeId) {
    const unsigned long id = backupLevelTextId(backupLevel, appTypeId);
    // The returned view points into the ListTexts cache, or is empty when the level has no text
    // id.
    return id ? std::string_view(texts.text(id)) : std::string_view();
}

void addText(EvReturnData& reply, unsigned tag, std::string_view text) {
    // At most 1023 bytes of text are kept.
    const std::string_view kept = fit(text, kValueBuffer - 1);
    queryreply::FixedRecord(0).append(kept).addTo(reply, tag);
}

void addIdText(EvReturnData& reply, unsigned tag, long long id, std::string_view text) {
    // Four more bytes are set aside for the id, so at most 1019 bytes of text are kept.
    queryreply::addIdText(reply, tag, id, fit(text, kValueBuffer - 4 - 1));
}

void addInts(EvReturnData& reply, unsigned tag, std::initializer_list<long long> values) {
    // Each value gets one 4-byte slot, in list order: three values fill offsets 0, 4 and 8 of a
    // 12-byte record.
    queryreply::FixedRecord record(values.size() * 4);
    size_t offset = 0;
    for (long long v : values) {
        record.put32(offset, v);
        offset += 4;
    }
    record.addTo(reply, tag);
}

void addInt(EvReturnData& reply, unsigned tag, long long value) { queryreply::addInt(reply, tag, value); }

void addInt64(EvReturnData& reply, unsigned tag, long long value) {
    // An 8-byte record keeps the full 64-bit value, whereas addInt keeps only the low 32 bits.
    queryreply::FixedRecord(8).put64(0, value).addTo(reply, tag);
}

}  // namespace jobdisplay
