// A pair of ids with a text: an item of the platform's id lists.
#pragma once

#include <string>

struct IdIdStringItem {
    int id1 = 0;
    int id2 = 0;
    std::string text;
};
