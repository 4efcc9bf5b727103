#pragma once
// Writer of the service's debug log "Pelgrith.log".
//
// The file lives in the folder named by ARCHMGR_LOG_DIR (read on every line; the current folder when it is
// unset or empty; created when missing). A new file is created with mode 0640. Each record is one line:
//
//   2024-05-01 12:34:56.789<TAB>pid<TAB>thread id<TAB>level<TAB>tag<TAB>text
//
// level is ERROR, DEBUG, LVL<n> for numbered levels, INFO or MAJOR for events (whose tag is the message id in
// hex). Line feeds and other control characters inside the tag and text are written escaped ("\n", "\xNN"),
// so one record is always one line and no input can forge another. A text longer than kMaxText bytes is
// cut there (at a character boundary) and ends with the mark " [cut: N more bytes]", so no input can make
// a line of its own size. Lines of concurrent threads never
// interleave; a failing file only loses lines, never the caller's work.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "host/log/EvLogRecord.h"

class EvLogCapture;

class PelgrithLog {
  public:
    static constexpr const char* kServiceLogName = "Pelgrith.log";
    static constexpr std::size_t kMaxText = 64 * 1024;

    // Writes one record to `fileName` in the log folder (null: the service log) and hands it to every live
    // EvLogCapture. A name holding a path separator, "." or ".." falls back to the service log.
    static void write(EvLogSeverity severity, int level, unsigned long eventId, const char* tag,
                      std::string_view text, const char* fileName = nullptr);

    static std::filesystem::path folder();
    static constexpr int kMaxLevel = 7;
    // The level above which numbered lines are dropped: ARCHMGR_LOG_LEVEL, else (unset, empty or not read)
    // kMaxLevel.
    static int configuredLevel();
    // A value of ARCHMGR_LOG_LEVEL read: 0 to kMaxLevel, or -1 when it is no such number.
    static int readLevel(const char* text);

    // Used by EvLogCapture: a capture receives records from attach until detach.
    static void attach(EvLogCapture* capture);
    static void detach(EvLogCapture* capture);
};
