// The platform's counting semaphore.
#pragma once

#include <condition_variable>
#include <mutex>

class TwSemaphoreH {
  public:
    explicit TwSemaphoreH(int count) : m_count(count) {}
    void wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked again after each wakeup, so wait never takes the count below
        // zero.
        m_cv.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }
    void release(int n) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_count += n;
        }
        // Notified after the lock is dropped; all waiters wake because n may let several proceed.
        m_cv.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_count;
};
