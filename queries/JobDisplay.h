// How the console's job lists show a job: its display status and catalogue text, the text of its backup
// level, the entity levels its agent type has, the copy-attribute code and the time texts. The copy and
// policy job lists, the SILO jobs and the dependent jobs share these.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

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
// A job time as the console shows it; the catalogue's "no time" text for a time below 1.
std::string timeText(EvEvent& log, long long seconds);
std::string durationText(long long seconds);

// Items of the job lists. Their texts are built in a 1024-byte value buffer: a longer text is cut to fit,
// never within a character.
void addText(EvReturnData& reply, unsigned tag, std::string_view text);
void addIdText(EvReturnData& reply, unsigned tag, long long id, std::string_view text);
// Consecutive 32-bit values (the low 32 bits of each) in one item.
void addInts(EvReturnData& reply, unsigned tag, std::initializer_list<long long> values);
void addInt64(EvReturnData& reply, unsigned tag, long long value);

}  // namespace jobdisplay
