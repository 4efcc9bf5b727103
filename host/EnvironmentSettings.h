// The settings of the environment that take a number or a word (README, "Settings"). The platform reads a
// value that does not read as its default; the program refuses to run with one instead, so that a mistaken
// setting is said rather than silently replaced.
#pragma once

#include <string>

// "", or "NAME takes WHAT, not VALUE" for the first such setting that is set, not empty, and does not read
// (a secret's value is not repeated); else, for a file that a setting (or the current folder, where the
// service log goes by default) names and that is there but is no regular file, which setting and file.
std::string environmentSettingMistake();
