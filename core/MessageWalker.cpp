/*
 * Walks a flat area of records in order, each an 8-byte header (id, then value length) followed by
 * the value. setBuffer sets the area, the value buffer and the declared record count, and getFirst
 * rewinds the cursor to the area's start. Each getNext reads one record and moves past it; finish
 * clears the cursor, so every later getNext answers null until getFirst starts a new walk.
 */
#include "core/MessageWalker.h"

#include <arpa/inet.h>

#include <cstring>

void MessageWalker::setBuffer(const void* area, uint64_t areaLength, void* buffer, uint64_t bufferSize,
                              uint64_t recordCount, bool networkOrder) {
    m_area = static_cast<const unsigned char*>(area);
    m_areaLength = areaLength;
    m_buffer = static_cast<unsigned char*>(buffer);
    m_bufferSize = bufferSize;
    m_recordCount = recordCount;
    m_networkOrder = networkOrder;
    if (m_buffer) std::memset(m_buffer, 0, m_bufferSize);
}

char* MessageWalker::finish() {
    m_position = nullptr;
    return nullptr;
}

char* MessageWalker::getFirst(uint32_t* id, uint32_t* length) {
    m_position = m_area;
    m_recordsRead = 0;
    return getNext(id, length);
}

char* MessageWalker::getNext(uint32_t* id, uint32_t* length) {
    // Any of these being zero leaves nothing to read. The null cursor also answers a getNext made
    // before any getFirst, so a walker without a buffer still needs a nonzero bufferSize.
    if (!m_position || m_areaLength == 0 || m_bufferSize == 0 || m_recordCount == 0) return nullptr;
    // Once the walk has ended it stays ended until getFirst, rather than reading a value's bytes as a record.
    if (++m_recordsRead > m_recordCount) return finish();
    const unsigned char* end = m_area + m_areaLength;
    if (static_cast<uint64_t>(end - m_position) < 8) return finish();

    uint32_t recordId, valueLength;
    std::memcpy(&recordId, m_position, 4);
    std::memcpy(&valueLength, m_position + 4, 4);
    if (m_networkOrder) {
        recordId = ntohl(recordId);
        valueLength = ntohl(valueLength);
    }
    m_position += 8;
    if (id) *id = recordId;
    if (length) *length = valueLength;

    // Id and length are reported before this check, so the caller still sees the length that ended
    // the walk: a length of 5000 against a 4104-byte buffer returns null with 5000 in *length.
    if (valueLength > m_bufferSize || valueLength > static_cast<uint64_t>(end - m_position)) return finish();
    const unsigned char* value = m_position;
    m_position += valueLength;
    if (!m_buffer) return reinterpret_cast<char*>(const_cast<unsigned char*>(value));
    std::memcpy(m_buffer, value, valueLength);
    if (valueLength < m_bufferSize) m_buffer[valueLength] = 0;
    return reinterpret_cast<char*>(m_buffer);
}
