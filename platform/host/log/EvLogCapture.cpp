/*
 * Registers with PelgrithLog for its lifetime. The writer calls append for each line, and readers
 * get copies or counts under the same mutex.
 */
#include "host/log/EvLogCapture.h"

#include <algorithm>

#include "host/log/PelgrithLog.h"

EvLogCapture::EvLogCapture() { PelgrithLog::attach(this); }

EvLogCapture::~EvLogCapture() { PelgrithLog::detach(this); }

std::vector<EvLogRecord> EvLogCapture::records() const {
    std::lock_guard lock(m_mutex);
    // A copy is returned so the caller can read it while writers keep appending.
    return m_records;
}

bool EvLogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t EvLogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(),
                      [&](const EvLogRecord& r) { return r.text.find(fragment) != std::string::npos; }));
}

void EvLogCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

void EvLogCapture::append(const EvLogRecord& record) {
    std::lock_guard lock(m_mutex);
    m_records.push_back(record);
}
