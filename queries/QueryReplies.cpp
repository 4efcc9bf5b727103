#include "queries/QueryReplies.h"

#include <algorithm>
#include <cstring>

#include "host/envelope/EvReturnData.h"

namespace queryreply {

void addInt(EvReturnData& reply, unsigned int tag, long long value) {
    const int32_t v = static_cast<int32_t>(value);
    reply.add(tag, &v, sizeof v);
}

void addIntIn8(EvReturnData& reply, unsigned int tag, long long value) {
    unsigned char bytes[8] = {};
    const int32_t v = static_cast<int32_t>(value);
    std::memcpy(bytes, &v, sizeof v);
    reply.add(tag, bytes, sizeof bytes);
}

void addIdText(EvReturnData& reply, unsigned int tag, long long id, std::string_view text) {
    // Lists send these by the thousand: the value is composed on the stack unless its text is long. (No
    // thread_local here: the service loads this library at run time, and the leak checker of our
    // sanitized builds misreads such a library's thread-local blocks and crashes at exit.)
    const int32_t v = static_cast<int32_t>(id);
    const size_t size = sizeof v + text.size();
    unsigned char onStack[512];
    std::vector<unsigned char> onHeap;
    unsigned char* value = onStack;
    if (size > sizeof onStack) {
        onHeap.resize(size);
        value = onHeap.data();
    }
    std::memcpy(value, &v, sizeof v);
    if (!text.empty()) std::memcpy(value + sizeof v, text.data(), text.size());
    reply.add(tag, value, static_cast<unsigned int>(size));
}

void addLongText(EvReturnData& reply, unsigned int tag, std::string_view text) {
    size_t at = 0;
    do {
        const size_t n = std::min(kLongTextPiece, text.size() - at);
        reply.add(tag, text.data() + at, static_cast<unsigned int>(n));
        at += n;
    } while (at < text.size());
}

void addRecordEnd(EvReturnData& reply) { addInt(reply, kRecordEnd, 0); }

FixedRecord& FixedRecord::put32(size_t offset, long long value) {
    const int32_t v = static_cast<int32_t>(value);
    if (offset + sizeof v <= m_bytes.size()) std::memcpy(m_bytes.data() + offset, &v, sizeof v);
    return *this;
}

FixedRecord& FixedRecord::put64(size_t offset, long long value) {
    const int64_t v = value;
    if (offset + sizeof v <= m_bytes.size()) std::memcpy(m_bytes.data() + offset, &v, sizeof v);
    return *this;
}

FixedRecord& FixedRecord::putText(size_t offset, size_t width, std::string_view text) {
    if (width == 0 || offset + width > m_bytes.size()) return *this;
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(m_bytes.data() + offset, text.data(), n);
    return *this;
}

FixedRecord& FixedRecord::append(std::string_view bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

void FixedRecord::addTo(EvReturnData& reply, unsigned int tag) const {
    reply.add(tag, m_bytes.data(), static_cast<unsigned int>(m_bytes.size()));
}

ListSizer::ListSizer(EvReturnData& reply, size_t entries)
    : m_reply(reply), m_entries(entries), m_start(reply.itemBytes()) {}

void ListSizer::entryWritten() {
    if (m_sized) return;
    m_sized = true;
    if (m_entries < 2) return;
    const size_t first = m_reply.itemBytes() - m_start;
    // A first entry far larger than the others (a long description) must not reserve gigabytes.
    const size_t room =
        first >= kMostReserved / (m_entries - 1) ? kMostReserved : first * (m_entries - 1) / 4 * 5;
    m_reply.reserve(std::min(room, kMostReserved));
}

}  // namespace queryreply
