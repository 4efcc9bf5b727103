#pragma once
// Ordered list of typed values that fill the placeholders of a catalogue message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Type tags of an argument; the same numbers are used by ArgumentInfo and by the EvEvent logger.
enum EvArgumentType : int {
    EV_ARG_INT = 5,
    EV_ARG_UINT = 6,
    EV_ARG_LONG = 7,
    EV_ARG_ULONG = 8,
    EV_ARG_LONGLONG = 9,
    EV_ARG_ULONGLONG = 10,
    EV_ARG_STRING = 11,
};

class ArgumentInfo {
  public:
    ArgumentInfo() = default;
    ArgumentInfo(const ArgumentInfo&) = default;
    ArgumentInfo& operator=(const ArgumentInfo&) = default;
    ~ArgumentInfo() = default;

    // Copies the value at once: tags 5 and 6 read 32 bits at `value`, 7 to 10 read 64 bits, 11 takes `value`
    // as the NUL-terminated text itself (null gives an empty text). Returns 0, or -1 for an unknown tag,
    // which adds nothing.
    int AddArgument(const void* value, int type);
    void Clear();
    // Appends every argument of `other`, in order.
    void Append(const ArgumentInfo& other);

    std::size_t GetCount() const { return m_arguments.size(); }
    int GetType(std::size_t index) const;
    // Numeric values as stored; 32-bit signed values are sign-extended, unsigned ones zero-extended.
    std::int64_t GetSigned(std::size_t index) const;
    std::uint64_t GetUnsigned(std::size_t index) const;
    // The text of a tag 11 argument; empty for any other tag or index.
    const std::string& GetText(std::size_t index) const;
    bool IsText(std::size_t index) const { return GetType(index) == EV_ARG_STRING; }

    // A copy whose numbers went through the little-endian conversion of their width. The conversion is its
    // own inverse, so this both encodes host values for the logger and decodes the logger's values.
    ArgumentInfo WithLittleEndianValues() const;

  private:
    struct Argument {
        int type;
        std::uint64_t raw;  // 32-bit values in the low half
        std::string text;
    };
    const Argument* at(std::size_t index) const;

    std::vector<Argument> m_arguments;
};
