/*
 * An in-memory byte channel. Every socket holds a shared pointer to one Channel whose mutex guards
 * the byte vector, so copies of a socket append to and read the same bytes from any thread.
 */
#include "host/envelope/COdSocket.h"

#include <mutex>

struct COdSocket::Channel {
    mutable std::mutex mutex;
    std::vector<unsigned char> bytes;
};

COdSocket::COdSocket() : m_channel(std::make_shared<Channel>()) {}

int COdSocket::write(const void* data, size_t length) {
    // A zero length succeeds even with null data.
    if (length == 0) return 0;
    if (!data) return -1;
    const auto* p = static_cast<const unsigned char*>(data);
    std::lock_guard<std::mutex> lock(m_channel->mutex);
    m_channel->bytes.insert(m_channel->bytes.end(), p, p + length);
    return 0;
}

int COdSocket::write(std::vector<unsigned char>&& bytes) {
    std::lock_guard<std::mutex> lock(m_channel->mutex);
    // When the channel is empty, the swap moves the caller's buffer in without a copy and leaves
    // the caller holding an empty vector.
    if (m_channel->bytes.empty())
        m_channel->bytes.swap(bytes);
    else
        m_channel->bytes.insert(m_channel->bytes.end(), bytes.begin(), bytes.end());
    return 0;
}

std::vector<unsigned char> COdSocket::received() const {
    std::lock_guard<std::mutex> lock(m_channel->mutex);
    // This returns a copy, so the channel keeps its bytes.
    return m_channel->bytes;
}

std::vector<unsigned char> COdSocket::takeReceived() {
    std::lock_guard<std::mutex> lock(m_channel->mutex);
    std::vector<unsigned char> out;
    // The swap leaves the channel empty, so the next write can again take a buffer without a copy.
    out.swap(m_channel->bytes);
    return out;
}
