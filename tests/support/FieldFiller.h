#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "xml/XJMessageBase.h"

// Fills a message of any class through its field table, with values that change from field to field so
// that a lost, swapped or reordered value shows. Texts cover what XML must carry unchanged.
class FieldFiller {
  public:
    // With sparse, only every other field of each message is set, so unset fields sit between set ones.
    explicit FieldFiller(bool sparse = false) : sparse_(sparse) {}

    void fill(XJMessageBase& msg, int depth = 0) {
        std::size_t position = 0;
        for (const xj::FieldDesc& field : msg.classDesc()) {
            if (sparse_ && position++ % 2 == 1) continue;
            void* member = field.locate(msg);
            switch (field.kind) {
                case xj::FieldKind::Int64:
                    static_cast<xj::Int64*>(member)->set(kNumbers[counter_++ % std::size(kNumbers)]);
                    break;
                case xj::FieldKind::Text:
                    static_cast<xj::Text*>(member)->set(kTexts[counter_++ % std::size(kTexts)]);
                    break;
                case xj::FieldKind::Bool:
                    static_cast<xj::Bool*>(member)->set(counter_++ % 2 == 0);
                    break;
                case xj::FieldKind::Object:
                    fill(field.addNested(member), depth + 1);
                    break;
                case xj::FieldKind::List:
                    for (int i = 0; i < 3 && depth < 3; ++i) fill(field.addNested(member), depth + 1);
                    break;
            }
        }
    }

    static inline const std::string kTexts[] = {
        "plain",
        "a < b && c > d ]]>",
        "say \"hi\" and 'bye'",
        "tab\there, newline\nthere, CR LF\r\n, end ",
        "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x99\x82",  // 2-, 3- and 4-byte UTF-8
        "",
        "  spaced  out  ",
        "&amp; stays &amp;",
    };
    static constexpr std::int64_t kNumbers[] = {
        0,
        -1,
        42,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        4294967296,
        7,
    };

  private:
    bool sparse_;
    std::size_t counter_ = 0;
};
