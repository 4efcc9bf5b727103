// Small classes used next to the database layer: thread ids, semaphores, the owner-tracking critical
// section that guards registration of a binding with its transaction, and the date-time row value.
#pragma once

#include <pthread.h>

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/sync/interprocess_recursive_mutex.hpp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/TwSemaphoreH.h"

// The id is pthread_self cast to 64 bits; it names a thread only within this process and only
// while that thread lives.
inline uint64_t GetCurrentThreadId() { return static_cast<uint64_t>(pthread_self()); }

// Owns the TwSemaphoreH it creates and deletes it once; copying is deleted so that no second owner
// deletes it again.
class TwSemaphore {
  public:
    explicit TwSemaphore(int count) : m_sem(new TwSemaphoreH(count)) {}
    ~TwSemaphore() { delete m_sem; }
    TwSemaphore(const TwSemaphore&) = delete;
    TwSemaphore& operator=(const TwSemaphore&) = delete;
    void wait() { m_sem->wait(); }
    void release(int n) { m_sem->release(n); }

  private:
    TwSemaphoreH* m_sem;
};

// Owns its TwSemaphore the same way; wait takes one count.
class TWSimpleDBSem {
  public:
    explicit TWSimpleDBSem(int count) : m_sem(new TwSemaphore(count)) {}
    ~TWSimpleDBSem() { delete m_sem; }
    TWSimpleDBSem(const TWSimpleDBSem&) = delete;
    TWSimpleDBSem& operator=(const TWSimpleDBSem&) = delete;
    void wait() { m_sem->wait(); }
    // Every caller releases exactly the one count it took.
    void release(int) { m_sem->release(1); }

  private:
    TwSemaphore* m_sem;
};

// The owner is the low 32 bits of the current thread id, and 0 means none is recorded.
class FXLockableResource {
  public:
    void SetLockOwner() { m_owner = static_cast<int32_t>(GetCurrentThreadId() & 0xffffffffu); }
    void ClearLockOwner() { m_owner = 0; }
    int32_t GetLockOwner() const { return m_owner; }

  protected:
    int32_t m_owner = 0;
};

// The mutex is recursive, so the thread holding it may Lock again; the owner is set again on each
// successful Lock.
class FXCriticalSection : public FXLockableResource {
  public:
    void Lock() {
        try {
            m_mutex.lock();
        } catch (const boost::interprocess::interprocess_exception&) {
            // The caller carries on as if locked; no owner is recorded.
            return;
        }
        SetLockOwner();
    }
    // The unlock status: 0, or the mutex's error code; no caller reads it.
    int Unlock() {
        // The owner is cleared before the mutex is released, so it can never overwrite the id set
        // by the next thread that takes the lock.
        ClearLockOwner();
        try {
            m_mutex.unlock();
        } catch (const boost::interprocess::interprocess_exception& e) {
            // A failure whose native code is 0 still reports -1, so a failed unlock never returns
            // 0.
            return e.get_native_error() ? e.get_native_error() : -1;
        }
        return 0;
    }

  private:
    boost::interprocess::interprocess_recursive_mutex m_mutex;
};

struct FXString {
    static std::string ToString(const std::string& s) { return s; }
};

// The ODBC timestamp layout.
struct tagTIMESTAMP_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
};

struct TWTIMESTAMP_STRUCT {
    TWTIMESTAMP_STRUCT() { std::memset(this, 0, sizeof(*this)); }
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
};
// 16 bytes is 2 for year, 5 × 2 for month to second and 4 for fraction, so the layout has no
// padding.
static_assert(sizeof(TWTIMESTAMP_STRUCT) == 16);

class DB_DATETIME {
  public:
    DB_DATETIME() { clear(); }
    DB_DATETIME(const tagTIMESTAMP_STRUCT& ts) { *this = ts; }
    DB_DATETIME(const DB_DATETIME& o) { *this = o; }
    ~DB_DATETIME() = default;

    // Assigning a timestamp clears the text and the flag as well as copying the seven fields.
    DB_DATETIME& operator=(const tagTIMESTAMP_STRUCT& ts) {
        m_text[0] = 0;
        m_flag = 0;
        year = ts.year;
        month = ts.month;
        day = ts.day;
        hour = ts.hour;
        minute = ts.minute;
        second = ts.second;
        fraction = ts.fraction;
        return *this;
    }
    // Copies the fields through timestamp(), which empties the text, then restores the flag, so a
    // copy keeps the flag but never the text.
    DB_DATETIME& operator=(const DB_DATETIME& o) {
        if (this != &o) {
            *this = o.timestamp();
            m_flag = o.m_flag;
        }
        return *this;
    }

    void clear() {
        m_text[0] = 0;
        m_flag = 0;
        year = 0;
        month = day = hour = minute = second = 0;
        fraction = 0;
    }

    // Every field is zero-padded: the year to four digits, the rest to two, and the raw fraction
    // to at least three. So a fraction of 7 prints as 007 and one of 1234 as 1234.
    std::string toString(bool withFraction) const {
        char buf[96];
        if (withFraction)
            std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d.%3.3d", int(year), int(month),
                          int(day), int(hour), int(minute), int(second), int(fraction));
        else
            std::snprintf(buf, sizeof buf, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", int(year), int(month),
                          int(day), int(hour), int(minute), int(second));
        return buf;
    }

    tagTIMESTAMP_STRUCT timestamp() const { return {year, month, day, hour, minute, second, fraction}; }
    const char* textBuffer() const { return m_text; }
    uint8_t flag() const { return m_flag; }
    void setFlagForTest(uint8_t f) { m_flag = f; }

    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
    // Kept public so that row structs holding a DB_DATETIME stay standard-layout.
    char m_text[40];
    uint8_t m_flag;
};
