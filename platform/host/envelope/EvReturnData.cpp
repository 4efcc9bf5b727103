/*
 * Builds a reply in one buffer. The first add lays down kFrameHeaderSize bytes of header room,
 * items follow in encoded form, and transmit writes the header, with the item count, over that
 * room when the reply goes out. end and send differ only in frame kind and body, and both drop the
 * items afterwards whether or not the write happens. sendResponse writes a status frame straight
 * to a copy of the given socket.
 */
#include "host/envelope/EvReturnData.h"

#include <cstring>

// The stand-in answers on the message's own socket: the network layer's handle is not needed.
EvReturnData::EvReturnData(int replyId, long long requestHandle, const COdSocket* socket, bool flag, void*)
    : m_replyId(replyId), m_requestHandle(requestHandle), m_flag(flag) {
    // The copy shares the caller's channel, so the caller's socket object need not outlive the
    // builder.
    if (socket) m_socket = *socket;
}

EvReturnData::~EvReturnData() = default;

int EvReturnData::begin(int replyId, long long requestHandle, const COdSocket* socket, bool flag) {
    m_replyId = replyId;
    m_requestHandle = requestHandle;
    m_flag = flag;
    // Resetting first means a null socket here leaves none from the previous reply.
    m_socket.reset();
    if (socket) m_socket = *socket;
    dropItems();
    return 0;
}

// The buffer goes with the items: a builder that sent one large reply holds no memory for it after.
void EvReturnData::dropItems() {
    // Swapping with a temporary frees the capacity, which clear() would keep.
    std::vector<unsigned char>().swap(m_frame);
    m_itemCount = 0;
}

int EvReturnData::add(unsigned int tag, const void* value, unsigned int length) {
    if (!value && length) return -1;
    // Header room is laid down once, before the first item.
    if (m_frame.empty()) m_frame.resize(evreply::kFrameHeaderSize);
    evreply::appendItem(m_frame, tag, value, length);
    ++m_itemCount;
    return 0;
}

void EvReturnData::reserve(size_t moreBytes) {
    if (m_frame.empty()) m_frame.resize(evreply::kFrameHeaderSize);
    // Reservation counts from the current size, which includes the header room on an empty
    // builder.
    m_frame.reserve(m_frame.size() + moreBytes);
}

int EvReturnData::addError(unsigned long messageId, const char* text) {
    // The id is cut to 32 bits and copied in host byte order, followed by the text without its
    // terminator. Id 7 with "bad" gives a 7-byte value.
    uint32_t id = static_cast<uint32_t>(messageId);
    std::vector<unsigned char> value(sizeof id);
    std::memcpy(value.data(), &id, sizeof id);
    if (text) value.insert(value.end(), text, text + std::strlen(text));
    return add(evreply::kErrorItemTag, value.data(), static_cast<unsigned int>(value.size()));
}

// The items are laid out already behind room for the header: the header goes in front of them, the
// body after, and the frame is written as it stands.
int EvReturnData::transmit(evreply::Frame& frame, const void* body, unsigned int length) {
    frame.replyId = static_cast<uint32_t>(m_replyId);
    frame.flag = m_flag ? 1u : 0u;
    // Dropping the items here keeps a reply that could not be sent from leaking into the next one.
    if (!m_socket) {
        dropItems();
        return -1;
    }
    // A reply without items still gets header room.
    if (m_frame.empty()) m_frame.resize(evreply::kFrameHeaderSize);
    std::vector<unsigned char> header;
    evreply::appendFrameHeader(header, frame, m_itemCount);
    // The header is built in its own buffer and only its first kFrameHeaderSize bytes are copied
    // over the reserved room.
    std::memcpy(m_frame.data(), header.data(), evreply::kFrameHeaderSize);
    evreply::appendBody(m_frame, body, length);
    // Moving the buffer lets the socket take it without a copy when its channel is empty.
    // dropItems then resets the moved-from vector.
    const int rc = m_socket->write(std::move(m_frame));
    dropItems();
    return rc;
}

// The argument is unused; the handle given at begin or construction is sent.
int EvReturnData::end(long long) {
    evreply::Frame frame;
    frame.kind = evreply::kTaggedReply;
    frame.requestHandle = static_cast<uint64_t>(m_requestHandle);
    return transmit(frame, nullptr, 0);
}

int EvReturnData::send(unsigned int messageId, const void* body, unsigned int length) {
    // The check comes before transmit, so a bad body leaves the items in place.
    if (!body && length) return -1;
    evreply::Frame frame;
    frame.kind = evreply::kMessage;
    frame.requestHandle = static_cast<uint64_t>(m_requestHandle);
    frame.messageId = messageId;
    return transmit(frame, body, length);
}

int sendResponse(long long requestHandle, const COdSocket* socket, int type, const char* text, void*) {
    if (!socket) return -1;
    evreply::Frame frame;
    frame.kind = evreply::kStatusResponse;
    frame.requestHandle = static_cast<uint64_t>(requestHandle);
    frame.messageId = static_cast<uint32_t>(type);
    // A null text gives an empty body.
    if (text) frame.body.assign(text, text + std::strlen(text));
    std::vector<unsigned char> bytes;
    evreply::appendFrame(bytes, frame);
    COdSocket channel = *socket;
    return channel.write(bytes.data(), bytes.size());
}
