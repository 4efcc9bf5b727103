#pragma once

#include "messages/VUZez/NamedId.h"
#include "xml/XJMessage.h"

// A medium holding archive file data, with its library and storage policy; the other pairs are the
// media manager's values, passed through.
#define VUZEZ_MEDIAINFO_FIELDS(F)                    \
    F(1, xj::Object<VUZez::NamedId>, media)          \
    F(2, xj::Text, barcode)                          \
    F(3, xj::Int64, value6)                          \
    F(4, xj::Int64, value16)                         \
    F(5, xj::Text, text9)                            \
    F(6, xj::Object<VUZez::NamedId>, pair4)          \
    F(7, xj::Object<VUZez::NamedId>, pair7)          \
    F(8, xj::Object<VUZez::NamedId>, pair10)         \
    F(9, xj::Object<VUZez::NamedId>, library)        \
    F(10, xj::Object<VUZez::NamedId>, storagePolicy) \
    F(11, xj::Object<VUZez::NamedId>, pair14)

namespace VUZez {
XJ_MESSAGE(MediaInfo, 402, 0, VUZEZ_MEDIAINFO_FIELDS)
}  // namespace VUZez
