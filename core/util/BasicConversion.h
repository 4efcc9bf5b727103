#pragma once

#include <string>

// Numbers and flags to and from text in fixed printf/scanf forms. A text that does not scan leaves
// the value as it was; printing replaces the whole output text.
class BasicConversion {
  public:
    // false for an empty text, one starting with '0', or exactly "false"; true for anything else.
    static void fromString(bool& value, const std::string& text);
    static void fromString(char& value, const std::string& text);
    static void fromString(unsigned char& value, const std::string& text);
    static void fromString(short& value, const std::string& text);
    static void fromString(unsigned short& value, const std::string& text);
    static void fromString(int& value, const std::string& text);
    static void fromString(unsigned int& value, const std::string& text);
    static void fromString(long& value, const std::string& text);
    static void fromString(unsigned long& value, const std::string& text);
    static void fromString(long long& value, const std::string& text);
    static void fromString(unsigned long long& value, const std::string& text);
    static void fromString(float& value, const std::string& text);
    static void fromString(double& value, const std::string& text);

    static void toString(bool value, std::string& text);
    static void toString(char value, std::string& text);
    static void toString(unsigned char value, std::string& text);
    static void toString(short value, std::string& text);
    static void toString(unsigned short value, std::string& text);
    static void toString(int value, std::string& text);
    static void toString(unsigned int value, std::string& text);
    static void toString(long value, std::string& text);
    static void toString(unsigned long value, std::string& text);
    static void toString(long long value, std::string& text);
    static void toString(unsigned long long value, std::string& text);
    static void toString(float value, std::string& text);
    static void toString(double value, std::string& text);

    static void fromHexString(unsigned short& value, const std::string& text);
    static void fromHexString(unsigned int& value, const std::string& text);
    static void fromHexString(unsigned long& value, const std::string& text);
    static void fromHexString(long long& value, const std::string& text);
    static void fromHexString(unsigned long long& value, const std::string& text);

    // "0x" followed by lower-case digits; a negative long long prints as its two's complement.
    static void toHexString(unsigned short value, std::string& text);
    static void toHexString(unsigned int value, std::string& text);
    static void toHexString(unsigned long value, std::string& text);
    static void toHexString(long long value, std::string& text);
    static void toHexString(unsigned long long value, std::string& text);
};
