/*
 * Swaps in a log sink that stores each utility log line, with its level, tag and text, in one
 * process-wide list guarded by one mutex, and puts the earlier sink back on destruction. The list
 * and the mutex are function-local statics, so all instances share them. The constructor installs
 * the sink first and then empties the list. lines() hands back a copy taken under the lock, which
 * has() then scans without holding it.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/util/UtilLog.h"

// Collects the utilities' log lines while in scope.
class UtilLogCapture {
  public:
    struct Line {
        int level;
        std::string tag;
        std::string text;
    };

    UtilLogCapture() : m_previous(setUtilLogSink(&UtilLogCapture::collect)) { clear(); }
    ~UtilLogCapture() { setUtilLogSink(m_previous); }

    static std::vector<Line> lines() {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }

    static void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }

    // Whether some line of the tag starts with the text.
    static bool has(const std::string& tag, const std::string& textStart) {
        for (const Line& line : lines()) {
            // rfind from position 0 is a prefix test, so an empty textStart matches any line of
            // the tag.
            if (line.tag == tag && line.text.rfind(textStart, 0) == 0) return true;
        }
        return false;
    }

  private:
    static void collect(int level, const char* tag, const char* text) {
        std::lock_guard<std::mutex> lock(mutex());
        store().push_back({level, tag, text});
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<Line>& store() {
        static std::vector<Line> lines;
        return lines;
    }

    UtilLogSink m_previous;
};
