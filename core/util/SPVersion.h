#pragma once

#include <cstdint>
#include <string>

// Reads the service pack and the number after it from a version text: "11 SP16" gives 16 and 0,
// "11.0.0 SP20 HPK5" 20 and 5, "SP20.24" 20 and 24, "SP16a" 16 and 1 (a letter counts from 'a' = 1).
// Both are 0 where the text has none.
void ParseSPVersionInfo(std::string version, int32_t& servicePack, int32_t& secondNumber);
