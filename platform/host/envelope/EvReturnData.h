// The host's binary reply builder. Items are collected between begin and end (or before send) and the
// complete reply is written as one frame (ReplyFrames.h) to the reply socket the builder was given. The
// items are laid out in the frame's own form as they are added, in one buffer: a reply of many small
// items costs no allocation per item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/envelope/COdSocket.h"
#include "host/envelope/ReplyFrames.h"

class EvReturnData {
  public:
    // A null socket builds a reply that cannot be sent; the network object is the host's and unused here.
    EvReturnData(int replyId, long long requestHandle, const COdSocket* socket, bool flag, void* network);
    virtual ~EvReturnData();
    EvReturnData(const EvReturnData&) = delete;
    EvReturnData& operator=(const EvReturnData&) = delete;

    // Starts a new reply on this builder; items of an unfinished reply are dropped.
    int begin(int replyId, long long requestHandle, const COdSocket* socket, bool flag);
    // Appends one tagged item. 0, or -1 for a null value with a non-zero length.
    int add(unsigned int tag, const void* value, unsigned int length);
    // Appends an error item: the message id and the text.
    int addError(unsigned long messageId, const char* text);
    // Sends the begun reply with its items. 0, or -1 when there is no socket.
    int end(long long requestHandle);
    // Sends a complete message body together with the items added so far. 0, or -1 without a socket.
    int send(unsigned int messageId, const void* body, unsigned int length);

    // The bytes of the reply's items so far, and room for `moreBytes` more: a long list sized once, when
    // its length is known, is not copied again and again as it grows.
    size_t itemBytes() const { return m_frame.size(); }
    void reserve(size_t moreBytes);

    void setUserId(unsigned int userId) { m_userId = userId; }
    unsigned int getUserId() const { return m_userId; }
    int getReplyId() const { return m_replyId; }
    long long getRequestHandle() const { return m_requestHandle; }
    bool hasSocket() const { return m_socket.has_value(); }

    // The locale id of a request: the top 16 bits of its handle.
    static unsigned long returnLocaleId(long long requestHandle) {
        return static_cast<unsigned long>(static_cast<unsigned long long>(requestHandle) >> 48);
    }

  private:
    // Sends the frame with the items added so far and the body, and drops the items.
    int transmit(evreply::Frame& frame, const void* body, unsigned int length);
    void dropItems();

    int m_replyId;
    long long m_requestHandle;
    std::optional<COdSocket> m_socket;
    bool m_flag;
    unsigned int m_userId = 0;
    // Room for the frame's header, then the items in their travelling form; empty before the first item.
    std::vector<unsigned char> m_frame;
    uint32_t m_itemCount = 0;
};

// Sends a status-only reply: the status type and a text. 0, or -1 without a socket.
int sendResponse(long long requestHandle, const COdSocket* socket, int type, const char* text, void* network);
