// The settings of the environment that take a number or a word (README, "Settings"). The platform reads a
// value that does not read as its default; the program refuses to run with one instead, so that a mistaken
// setting is said rather than silently replaced.
#pragma once

#include <string>

// "", or "NAME takes WHAT, not VALUE" for the first such setting that is set, not empty, and does not read
// (a secret's value is not repeated).
std::string environmentSettingMistake();
