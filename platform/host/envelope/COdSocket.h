// The reply channel of a request envelope. A reply builder writes framed replies into it and the host
// reads them back from the same channel; copies of a socket share one channel, as copies of a connected
// socket would.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class COdSocket {
  public:
    COdSocket();

    // Appends bytes to the channel. 0, or -1 for a null buffer with a non-zero length.
    int write(const void* data, size_t length);
    // The same for a whole buffer, taken over without a copy when nothing waits in the channel.
    int write(std::vector<unsigned char>&& bytes);
    // Everything written so far and not yet taken.
    std::vector<unsigned char> received() const;
    // Returns what was written and empties the channel.
    std::vector<unsigned char> takeReceived();

    // Whether two sockets are the same channel.
    bool sameChannel(const COdSocket& other) const { return m_channel == other.m_channel; }

  private:
    struct Channel;
    std::shared_ptr<Channel> m_channel;
};
