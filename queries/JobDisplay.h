// How the console's job lists show a job: its display status and catalogue text, the text of its backup
// level, the entity levels its agent type has, the copy-attribute code and the time texts. The copy and
// policy job lists, the SILO jobs and the dependent jobs share these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

class EvEvent;
class EvReturnData;

namespace jobdisplay {

// The job list has two states the extended-retention list does not show: a job of status 0, and one of
// status 101 marked by the job's flag byte.
enum class ListKind { kJobs, kExtendedRetention };

struct Status {
    int code;              // the display status code of items 8482, 9154 and 9616
    unsigned long textId;  // its catalogue text
};

Status displayStatus(long long jobStatus, long long jobFlags, bool flagByte, ListKind kind);

// The catalogue id of the backup level's text for the agent type, 0 when the level has no text.
unsigned long backupLevelTextId(long long backupLevel, long long appTypeId);

// Agent types without instances, and without backup sets: their jobs show those levels as (0, empty).
bool hidesInstance(long long appTypeId);
bool hidesBackupSet(long long appTypeId);

// First value of item 4316: 1, 2 or 4 for copy attributes 0x20, 0x40, 0x80; 3 for attribute 0x100 or job
// flag 0x40 or 0x100; else 0.
int copyAttributeCode(long long copyAttributes, long long jobFlags);

// The catalogue text of an id in the logger's locale, cut to a 1024-byte value buffer.
std::string catalogueText(EvEvent& log, unsigned long textId);

// The catalogue texts of one list in the logger's locale: a list of thousands of jobs shows a few
// texts, each looked up once.
class ListTexts {
  public:
    explicit ListTexts(EvEvent& log) : m_log(log) {}
    const std::string& text(unsigned long textId);

  private:
    EvEvent& m_log;
    std::unordered_map<unsigned long, std::string> m_texts;
};

// A job time as the console shows it; the catalogue's "no time" text for a time below 1.
std::string timeText(ListTexts& texts, long long seconds);
std::string durationText(long long seconds);

// Items of the job lists. Their texts are built in a 1024-byte value buffer: a longer text is cut to fit,
// never within a character.
void addText(EvReturnData& reply, unsigned tag, std::string_view text);
void addIdText(EvReturnData& reply, unsigned tag, long long id, std::string_view text);
// Consecutive 32-bit values (the low 32 bits of each) in one item.
void addInts(EvReturnData& reply, unsigned tag, std::initializer_list<long long> values);
void addInt64(EvReturnData& reply, unsigned tag, long long value);
// A 32-bit item: the value's low 32 bits.
void addInt(EvReturnData& reply, unsigned tag, long long value);

// Items 2009, 9797, 2230, 2011, 2012 and 2013 of a job of the job lists: its client (and the client text
// for 9797), agent type, instance, backup set and subclient; a level its agent type does not have goes
// as id 0 with an empty name.
template <class Job>
void addJobEntities(EvReturnData& reply, const Job& j) {
    const bool noInstance = hidesInstance(j.appTypeId);
    const bool noBackupSet = hidesBackupSet(j.appTypeId);
    addIdText(reply, 2009, j.clientId, j.clientName);
    addIdText(reply, 9797, j.clientId, j.clientText9797);
    addIdText(reply, 2230, j.appTypeId, j.appTypeName);
    addIdText(reply, 2011, noInstance ? 0 : j.instanceId, noInstance ? "" : j.instanceName);
    addIdText(reply, 2012, noBackupSet ? 0 : j.backupSetId, noBackupSet ? "" : j.backupSetName);
    addIdText(reply, 2013, j.subclientId, j.subclientName);
}

// Items 4150, 9362, 9022, 4152, 4302, 4303 and 2760: how a job ran (level, duration and the values the
// manager gives).
template <class Job>
void addJobRunItems(EvReturnData& reply, ListTexts& texts, const Job& j);
// Items 4159, 4160, 9186, 9483, 4161 and 2758: a job's sizes and its user.
template <class Job>
void addJobSizeItems(EvReturnData& reply, const Job& j) {
    addInt64(reply, 4159, j.value4159);
    addInt64(reply, 4160, j.backupSize);
    addInt64(reply, 9186, j.sizeOnMedia);
    addInt64(reply, 9483, j.value9483);
    addInt64(reply, 4161, j.value4161);
    addText(reply, 2758, j.userName);
}

// Items 4153, 4201, 4154 and 4202: the start and the end of a job as text and as 32-bit times.
void addJobTimes(EvReturnData& reply, ListTexts& texts, long long startTime, long long endTime);

// The text of item 4150: the backup level's catalogue text, empty for a level without one.
std::string_view levelText(ListTexts& texts, long long backupLevel, long long appTypeId);

template <class Job>
void addJobRunItems(EvReturnData& reply, ListTexts& texts, const Job& j) {
    addText(reply, 4150, levelText(texts, j.backupLevel, j.appTypeId));
    addInt(reply, 9362, j.value9362);
    addInt(reply, 9022, j.value9022);
    addText(reply, 4152, durationText(j.duration));
    addInt(reply, 4302, j.value4302);
    addText(reply, 4303, j.text4303);
    addInt64(reply, 2760, j.value2760);
}

}  // namespace jobdisplay
