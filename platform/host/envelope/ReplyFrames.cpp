/*
 * Writes and reads the frame layout of the reply channel. appendFrame lays out a whole Frame
 * through appendFrameHeader, appendItem and appendBody, which a builder can also call piece by
 * piece. parseFrames walks the bytes back into Frames with a Reader that refuses any read past the
 * end. Values are copied with memcpy in host byte order, so writer and reader must share that
 * order.
 */
#include "host/envelope/ReplyFrames.h"

#include <cstring>

namespace evreply {
namespace {

// Copies the raw bytes of the value, so T must be trivially copyable; the byte order is the
// host's.
template <typename T>
void put(std::vector<unsigned char>& out, T value) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// A length-prefixed block: the u32 length, then the bytes. A zero length writes only the prefix
// and never touches `bytes`.
void putBytes(std::vector<unsigned char>& out, const void* bytes, uint32_t length) {
    put(out, length);
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (length) out.insert(out.end(), p, p + length);
}

class Reader {
  public:
    explicit Reader(const std::vector<unsigned char>& b) : m_b(b) {}
    bool atEnd() const { return m_pos == m_b.size(); }
    template <typename T>
    bool get(T& v) {
        // Compares against the remaining size instead of adding to m_pos, so the check cannot
        // overflow and m_pos never passes the end.
        if (m_b.size() - m_pos < sizeof(T)) return false;
        std::memcpy(&v, m_b.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return true;
    }
    bool getBytes(std::vector<unsigned char>& v) {
        uint32_t n = 0;
        // A length larger than the bytes left fails the read rather than returning a short value.
        if (!get(n) || m_b.size() - m_pos < n) return false;
        v.assign(m_b.begin() + static_cast<std::ptrdiff_t>(m_pos),
                 m_b.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return true;
    }

  private:
    const std::vector<unsigned char>& m_b;
    size_t m_pos = 0;
};

}  // namespace

void appendFrameHeader(std::vector<unsigned char>& out, const Frame& f, uint32_t itemCount) {
    put(out, f.kind);
    put(out, f.replyId);
    put(out, f.requestHandle);
    put(out, f.messageId);
    put(out, f.flag);
    put(out, itemCount);
}

void appendItem(std::vector<unsigned char>& out, uint32_t tag, const void* value, uint32_t length) {
    // Replies of hundreds of thousands of small items are built item by item: the bytes are copied in as
    // they are, with no zeroing first.
    unsigned char head[2 * sizeof(uint32_t)];
    std::memcpy(head, &tag, sizeof tag);
    std::memcpy(head + sizeof tag, &length, sizeof length);
    out.insert(out.end(), head, head + sizeof head);
    if (length) {
        const auto* bytes = static_cast<const unsigned char*>(value);
        out.insert(out.end(), bytes, bytes + length);
    }
}

void appendBody(std::vector<unsigned char>& out, const void* body, uint32_t length) {
    putBytes(out, body, length);
}

void appendFrame(std::vector<unsigned char>& out, const Frame& f) {
    // One allocation for the whole frame: large replies are not copied again and again as they grow.
    size_t size = 7 * sizeof(uint32_t) + sizeof(uint64_t) + f.body.size();
    for (const Item& item : f.items) size += 2 * sizeof(uint32_t) + item.value.size();
    out.reserve(out.size() + size);
    appendFrameHeader(out, f, static_cast<uint32_t>(f.items.size()));
    for (const Item& item : f.items)
        appendItem(out, item.tag, item.value.data(), static_cast<uint32_t>(item.value.size()));
    appendBody(out, f.body.data(), static_cast<uint32_t>(f.body.size()));
}

int parseFrames(const std::vector<unsigned char>& bytes, std::vector<Frame>& frames, std::string* error) {
    Reader r(bytes);
    while (!r.atEnd()) {
        Frame f;
        uint32_t count = 0;
        bool ok = r.get(f.kind) && r.get(f.replyId) && r.get(f.requestHandle) && r.get(f.messageId) &&
                  r.get(f.flag) && r.get(count);
        for (uint32_t i = 0; ok && i < count; ++i) {
            Item item;
            ok = r.get(item.tag) && r.getBytes(item.value);
            if (ok) f.items.push_back(std::move(item));
        }
        // A frame always ends with its body block, even an empty one, so a missing body length
        // fails the frame.
        ok = ok && r.getBytes(f.body);
        // Frames parsed before the truncated one stay in `frames`; empty input returns 0 with no
        // frames.
        if (!ok) {
            if (error) *error = "the reply channel ends inside a frame";
            return -1;
        }
        frames.push_back(std::move(f));
    }
    return 0;
}

uint32_t valueU32(const std::vector<unsigned char>& value, size_t offset) {
    uint32_t v = 0;
    if (value.size() >= offset + sizeof v) std::memcpy(&v, value.data() + offset, sizeof v);
    return v;
}

}  // namespace evreply
