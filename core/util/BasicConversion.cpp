/*
 * Implements each conversion through one of two helpers. scan runs sscanf with the overload's
 * format into a temporary and copies it out only on a successful match. print sizes the output
 * with a first snprintf and then formats into a string of exactly that length. The bool and char
 * forms bypass the helpers: bool reads a few fixed spellings and writes '1' or '0', and char takes
 * the first character.
 */
#include "core/util/BasicConversion.h"

#include <cstdio>

namespace {

template <class T>
void scan(const std::string& text, const char* format, T& value) {
    // sscanf skips leading blanks and stops at the first character that does not fit, so "42abc"
    // yields 42 and "abc" leaves the value unchanged.
    T scanned{};
    if (std::sscanf(text.c_str(), format, &scanned) == 1) value = scanned;
}

template <class T>
void print(const char* format, T value, std::string& text) {
    // With a null buffer of size 0, snprintf returns only the length it would need; a negative
    // result leaves the text empty.
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string printed(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // size()+1 lets snprintf put its closing NUL in the string's own terminator slot, so no byte
    // of the content is cut.
    if (length > 0) std::snprintf(printed.data(), printed.size() + 1, format, value);
    text = std::move(printed);
}

}  // namespace

void BasicConversion::fromString(bool& value, const std::string& text) {
    // Only the first character is tested for '0', so "0", "00" and "0x1" are false, while "False"
    // and "no" are true.
    value = !(text.empty() || text[0] == '0' || text == "false");
}

// An empty text gives '\0' through c_str's terminator.
void BasicConversion::fromString(char& value, const std::string& text) { value = text.c_str()[0]; }
void BasicConversion::fromString(unsigned char& value, const std::string& text) {
    value = static_cast<unsigned char>(text.c_str()[0]);
}
void BasicConversion::fromString(short& value, const std::string& text) { scan(text, "%hd", value); }
void BasicConversion::fromString(unsigned short& value, const std::string& text) { scan(text, "%hu", value); }
void BasicConversion::fromString(int& value, const std::string& text) { scan(text, "%d", value); }
void BasicConversion::fromString(unsigned int& value, const std::string& text) { scan(text, "%u", value); }
void BasicConversion::fromString(long& value, const std::string& text) { scan(text, "%ld", value); }
void BasicConversion::fromString(unsigned long& value, const std::string& text) { scan(text, "%lu", value); }
void BasicConversion::fromString(long long& value, const std::string& text) { scan(text, "%lld", value); }
void BasicConversion::fromString(unsigned long long& value, const std::string& text) {
    scan(text, "%llu", value);
}
void BasicConversion::fromString(float& value, const std::string& text) { scan(text, "%f", value); }
void BasicConversion::fromString(double& value, const std::string& text) { scan(text, "%lf", value); }

void BasicConversion::toString(bool value, std::string& text) { text.assign(1, value ? '1' : '0'); }
// A NUL char still prints as one byte, so the text then has length 1.
void BasicConversion::toString(char value, std::string& text) { print("%c", value, text); }
void BasicConversion::toString(unsigned char value, std::string& text) { print("%c", value, text); }
void BasicConversion::toString(short value, std::string& text) { print("%hd", value, text); }
void BasicConversion::toString(unsigned short value, std::string& text) { print("%hu", value, text); }
void BasicConversion::toString(int value, std::string& text) { print("%d", value, text); }
void BasicConversion::toString(unsigned int value, std::string& text) { print("%u", value, text); }
void BasicConversion::toString(long value, std::string& text) { print("%ld", value, text); }
void BasicConversion::toString(unsigned long value, std::string& text) { print("%lu", value, text); }
void BasicConversion::toString(long long value, std::string& text) { print("%lld", value, text); }
void BasicConversion::toString(unsigned long long value, std::string& text) { print("%llu", value, text); }
// %f prints six decimals: 1.5 gives "1.500000".
void BasicConversion::toString(float value, std::string& text) {
    print("%f", static_cast<double>(value), text);
}
void BasicConversion::toString(double value, std::string& text) { print("%f", value, text); }

// %x accepts an optional 0x prefix, so the output of toHexString scans back.
void BasicConversion::fromHexString(unsigned short& value, const std::string& text) {
    scan(text, "%hx", value);
}
void BasicConversion::fromHexString(unsigned int& value, const std::string& text) { scan(text, "%x", value); }
void BasicConversion::fromHexString(unsigned long& value, const std::string& text) {
    scan(text, "%lx", value);
}
void BasicConversion::fromHexString(long long& value, const std::string& text) {
    // Scanning into a copy of the value's own bits keeps it unchanged when the text does not scan;
    // "ffffffffffffffff" reads back as -1.
    unsigned long long bits = static_cast<unsigned long long>(value);
    scan(text, "%llx", bits);
    value = static_cast<long long>(bits);
}
void BasicConversion::fromHexString(unsigned long long& value, const std::string& text) {
    scan(text, "%llx", value);
}

// For example, 255 gives "0xff".
void BasicConversion::toHexString(unsigned short value, std::string& text) { print("0x%hx", value, text); }
void BasicConversion::toHexString(unsigned int value, std::string& text) { print("0x%x", value, text); }
void BasicConversion::toHexString(unsigned long value, std::string& text) { print("0x%lx", value, text); }
void BasicConversion::toHexString(long long value, std::string& text) {
    print("0x%llx", static_cast<unsigned long long>(value), text);
}
void BasicConversion::toHexString(unsigned long long value, std::string& text) {
    print("0x%llx", value, text);
}
