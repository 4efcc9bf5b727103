#include "host/envelope/EvReturnData.h"

#include <cstring>

EvReturnData::EvReturnData(int replyId, long long requestHandle, const COdSocket* socket, bool flag,
                           void* network)
    : m_replyId(replyId), m_requestHandle(requestHandle), m_flag(flag), m_network(network) {
    if (socket) m_socket = *socket;
}

EvReturnData::~EvReturnData() = default;

int EvReturnData::begin(int replyId, long long requestHandle, const COdSocket* socket, bool flag) {
    m_replyId = replyId;
    m_requestHandle = requestHandle;
    m_flag = flag;
    m_socket.reset();
    if (socket) m_socket = *socket;
    m_items.clear();
    return 0;
}

int EvReturnData::add(unsigned int tag, const void* value, unsigned int length) {
    if (!value && length) return -1;
    evreply::Item item;
    item.tag = tag;
    if (length) {
        const auto* p = static_cast<const unsigned char*>(value);
        item.value.assign(p, p + length);
    }
    m_items.push_back(std::move(item));
    return 0;
}

int EvReturnData::addError(unsigned long messageId, const char* text) {
    uint32_t id = static_cast<uint32_t>(messageId);
    std::vector<unsigned char> value(sizeof id);
    std::memcpy(value.data(), &id, sizeof id);
    if (text) value.insert(value.end(), text, text + std::strlen(text));
    return add(evreply::kErrorItemTag, value.data(), static_cast<unsigned int>(value.size()));
}

int EvReturnData::transmit(evreply::Frame& frame) {
    frame.replyId = static_cast<uint32_t>(m_replyId);
    frame.flag = m_flag ? 1u : 0u;
    frame.items.swap(m_items);
    m_items.clear();
    if (!m_socket) return -1;
    std::vector<unsigned char> bytes;
    evreply::appendFrame(bytes, frame);
    return m_socket->write(bytes.data(), bytes.size());
}

int EvReturnData::end(long long) {
    evreply::Frame frame;
    frame.kind = evreply::kTaggedReply;
    frame.requestHandle = static_cast<uint64_t>(m_requestHandle);
    return transmit(frame);
}

int EvReturnData::send(unsigned int messageId, const void* body, unsigned int length) {
    if (!body && length) return -1;
    evreply::Frame frame;
    frame.kind = evreply::kMessage;
    frame.requestHandle = static_cast<uint64_t>(m_requestHandle);
    frame.messageId = messageId;
    if (length) {
        const auto* p = static_cast<const unsigned char*>(body);
        frame.body.assign(p, p + length);
    }
    return transmit(frame);
}

int sendResponse(long long requestHandle, const COdSocket* socket, int type, const char* text, void*) {
    if (!socket) return -1;
    evreply::Frame frame;
    frame.kind = evreply::kStatusResponse;
    frame.requestHandle = static_cast<uint64_t>(requestHandle);
    frame.messageId = static_cast<uint32_t>(type);
    if (text) frame.body.assign(text, text + std::strlen(text));
    std::vector<unsigned char> bytes;
    evreply::appendFrame(bytes, frame);
    COdSocket channel = *socket;
    return channel.write(bytes.data(), bytes.size());
}
