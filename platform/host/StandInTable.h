#pragma once

#include <map>
#include <mutex>
#include <optional>

// Process-wide keyed records of a stand-in, until the stand-in reads its table from the database.
template <class Key, class Value>
class StandInTable {
  public:
    void put(const Key& key, const Value& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows[key] = value;
    }

    void remove(const Key& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows.erase(key);
    }

    std::optional<Value> find(const Key& key) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_rows.find(key);
        if (it == m_rows.end()) return std::nullopt;
        return it->second;
    }

  private:
    mutable std::mutex m_mutex;
    std::map<Key, Value> m_rows;
};
