/*
 * Holds each log argument as its tag plus either a copied text or a 64-bit word, with 32-bit
 * values in the low half. Readers look arguments up by index and get 0 or an empty text for a bad
 * index. WithLittleEndianValues converts a whole copy between host and little-endian order.
 */
#include "host/log/ArgumentInfo.h"

#include <cstring>

#include "host/log/LittleEndian.h"

namespace {

bool isWide(int type) { return type >= EV_ARG_LONG && type <= EV_ARG_ULONGLONG; }
bool isNarrow(int type) { return type == EV_ARG_INT || type == EV_ARG_UINT; }

}  // namespace

int ArgumentInfo::AddArgument(const void* value, int type) {
    // A null value leaves the number 0 or the text empty.
    Argument argument{type, 0, {}};
    if (type == EV_ARG_STRING) {
        if (value != nullptr) argument.text = static_cast<const char*>(value);
    } else if (isNarrow(type)) {
        std::uint32_t bits = 0;
        if (value != nullptr) std::memcpy(&bits, value, sizeof bits);
        argument.raw = bits;
    } else if (isWide(type)) {
        if (value != nullptr) std::memcpy(&argument.raw, value, sizeof argument.raw);
    } else {
        return -1;
    }
    m_arguments.push_back(std::move(argument));
    return 0;
}

void ArgumentInfo::Clear() { m_arguments.clear(); }

void ArgumentInfo::Append(const ArgumentInfo& other) {
    m_arguments.insert(m_arguments.end(), other.m_arguments.begin(), other.m_arguments.end());
}

const ArgumentInfo::Argument* ArgumentInfo::at(std::size_t index) const {
    return index < m_arguments.size() ? &m_arguments[index] : nullptr;
}

int ArgumentInfo::GetType(std::size_t index) const {
    const Argument* argument = at(index);
    // For an index past the end, the 0 returned matches no tag, so IsText is false there.
    return argument != nullptr ? argument->type : 0;
}

std::int64_t ArgumentInfo::GetSigned(std::size_t index) const {
    const Argument* argument = at(index);
    if (argument == nullptr) return 0;
    // Only tag 5 is sign-extended. A raw value of 0xFFFFFFFF gives -1 for tag 5 but 4294967295 for
    // tag 6, and GetUnsigned returns it unchanged for either.
    if (argument->type == EV_ARG_INT)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(argument->raw));
    return static_cast<std::int64_t>(argument->raw);
}

std::uint64_t ArgumentInfo::GetUnsigned(std::size_t index) const {
    const Argument* argument = at(index);
    return argument != nullptr ? argument->raw : 0;
}

const std::string& ArgumentInfo::GetText(std::size_t index) const {
    static const std::string empty;
    const Argument* argument = at(index);
    // The result refers to a function-level static, so it stays valid when there is no text
    // argument.
    return argument != nullptr && argument->type == EV_ARG_STRING ? argument->text : empty;
}

ArgumentInfo ArgumentInfo::WithLittleEndianValues() const {
    ArgumentInfo converted(*this);
    for (Argument& argument : converted.m_arguments) {
        if (isNarrow(argument.type)) {
            // Narrow values are converted at their own 32-bit width, so only the low half of raw
            // takes part.
            const int value = static_cast<int>(static_cast<std::uint32_t>(argument.raw));
            argument.raw = static_cast<std::uint32_t>(littleEndianInt(value));
        } else if (isWide(argument.type)) {
            argument.raw = ulittleEndianLongLong(argument.raw);
        }
    }
    return converted;
}
