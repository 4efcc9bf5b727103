// The plainer alert of the global-deduplication handler. It holds the host's alert critical section from
// construction to destruction, so a handler keeps one for its whole run and never builds a second on
// another thread while it lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DBtran;

class EvAlert {
  public:
    // Enters the alert critical section. Handlers pass a null transaction.
    explicit EvAlert(DBtran* tran);
    ~EvAlert() { ANleaveCriticalSection(); }
    EvAlert(const EvAlert&) = delete;
    EvAlert& operator=(const EvAlert&) = delete;

    // A null name is kept as the empty text.
    void setCondition(std::int64_t condition, const char* name) {
        m_condition = condition;
        m_conditionName = name ? name : "";
    }
    void setComment(std::string comment) { m_comment = std::move(comment); }

    // Sends the alert through the host's alert service; 0, or the service's error code. Handlers pass null.
    int sendAlert(const char* text);

    // Leaves the alert critical section; only the first call after construction does anything.
    void ANleaveCriticalSection();

    std::int64_t getCondition() const { return m_condition; }
    const std::string& getConditionName() const { return m_conditionName; }
    const std::string& getComment() const { return m_comment; }

  private:
    [[maybe_unused]] DBtran* m_tran;
    bool m_inCriticalSection = false;
    std::int64_t m_condition = 0;
    std::string m_conditionName;
    std::string m_comment;
    // The platform's own details.
    std::vector<std::string> m_platformTexts;
    std::vector<std::vector<std::string>> m_textLists;
    std::vector<std::int32_t> m_valueList;
};
