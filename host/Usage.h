// How the program is run, and what it says when it is run wrongly.
#pragma once

#include <cstdio>
#include <string>

void printUsage(FILE* to);

// Wrong usage: one line naming the mistake, then the usage, on standard error. Answers the exit status of
// wrong usage.
int wrongUsage(const std::string& mistake);
