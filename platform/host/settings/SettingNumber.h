// The numbers of settings given in the environment, read alike by the platform and by a host that checks
// them first: decimal digits only, so that a value the host takes is the value the platform then uses.
#pragma once

// The value of `text` when it is decimal digits making a number from 0 to `max`; -1 otherwise.
inline long settingNumber(const char* text, long max) {
    if (text == nullptr || *text == '\0') return -1;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        const int digit = *c - '0';
        if (value > max / 10 || value * 10 > max - digit) return -1;
        value = value * 10 + digit;
    }
    return value;
}
