#pragma once

// The exported utilities log through this hook rather than the service log, so that they can be
// loaded without it; the host installs a sink that writes the service's log. Without a sink the
// lines are dropped.

enum UtilLogLevel : int {
    UtilLogError = 1,
    UtilLogDebug = 2,
    UtilLogNotice = 6,
};

// level, the caller's tag ("AppMgrShmUtil::setAPIRequest"), the formatted text.
using UtilLogSink = void (*)(int level, const char* tag, const char* text);

// Installs the sink (null drops the lines) and returns the previous one.
UtilLogSink setUtilLogSink(UtilLogSink sink);

void utilLog(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
