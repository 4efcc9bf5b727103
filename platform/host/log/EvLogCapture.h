#pragma once
// Records every log line written in the process while the capture is alive: how tests read the log, and
// how the host program shows the errors behind a request that went unanswered.
//
//   EvLogCapture capture;
//   runSomething();
//   EXPECT_TRUE(capture.contains("Rolling back transaction"));
//
// Captures may nest; each sees the lines written during its own lifetime, in the order of the file. Lines
// reach the capture even when the log file cannot be written.

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

#include "host/log/EvLogRecord.h"

class EvLogCapture {
  public:
    EvLogCapture();
    ~EvLogCapture();
    EvLogCapture(const EvLogCapture&) = delete;
    EvLogCapture& operator=(const EvLogCapture&) = delete;

    std::vector<EvLogRecord> records() const;
    // Whether some record's text holds `fragment`; how many do.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();

    // Called by the log writer.
    void append(const EvLogRecord& record);

  private:
    mutable std::mutex m_mutex;
    std::vector<EvLogRecord> m_records;
};
