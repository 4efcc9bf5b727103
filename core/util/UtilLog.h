#pragma once

// The exported utilities log through this hook: into the service's debug log unless a test installs a
// sink of its own.

enum UtilLogLevel : int {
    UtilLogError = 1,
    UtilLogDebug = 2,
    UtilLogNotice = 6,
};

// level, the caller's tag ("AppMgrShmUtil::setAPIRequest"), the formatted text.
using UtilLogSink = void (*)(int level, const char* tag, const char* text);

// Installs the sink and returns the previous one; null gives the lines back to the service log.
UtilLogSink setUtilLogSink(UtilLogSink sink);

void utilLog(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
