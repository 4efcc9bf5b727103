#pragma once
// The host's debug logger: lines of the service log "Pelgrith.log" (see PelgrithLog.h for the line form).
//
//   EvDebug log;
//   log.Error("EvArchMgrXML::startTransaction", "Failed to start transaction [%d]: %s", code, text);
//   log.Debug("GetControlHostIdByArchGroupId", " No ControlHost found for ArchGroupId [%d] in DB", id);
//   log.DebugLvl(7, "EvArchMgrXML::onMsgDeleteArchGroupCopy", "Input XML: [%s]", xml.c_str());
//
// The tag is the caller's "Class::method" (may be empty or null). Formats are printf formats checked by the
// compiler; log a ready text as ("%s", text), never as the format. Error and Debug lines are always written;
// a DebugLvl line only when its level is at most the logger's level (levels 0 and below always).

#include <cstdarg>
#include <string>

#include "host/log/EvLogRecord.h"

class EvDebug {
  public:
    // A null name writes the service log; otherwise a plain file name in the same log folder.
    explicit EvDebug(const char* logFileName = nullptr);

    void Error(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Debug(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void DebugLvl(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // Starts as ARCHMGR_LOG_LEVEL (0 to 7, default 7) when the logger is built.
    int getDebugLevel() const { return m_level; }
    void setDebugLevel(int level) { m_level = level; }

  protected:
    void writeText(EvLogSeverity severity, int level, unsigned long eventId, const char* tag,
                   const std::string& text) const;

  private:
    void writeFormatted(EvLogSeverity severity, int level, const char* tag, const char* format,
                        va_list args) const;

    std::string m_logFileName;
    int m_level;
};

// printf into a std::string of any length.
std::string EvFormatText(const char* format, va_list args);
