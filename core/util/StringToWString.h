#pragma once

#include <string>

// Kept for callers written for platforms whose wide texts were byte texts: the text comes back as it is.
std::string StringToWString(std::string text);
