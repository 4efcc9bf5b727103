#pragma once

// The exported utilities log through this hook: by default into the service's debug log; tests may
// install a sink of their own. With a null sink the lines are dropped.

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
