#include "db/bodies/SummaryXml.h"

#include <sqlite3.h>

#include "xml/XmlText.h"

namespace archdb {

std::string xmlAttributeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    xj::appendAttributeValue(out, text);
    return out;
}

void openElement(std::string& xml, const char* element, std::initializer_list<const char*> names,
                 const DbRow& values) {
    xml += '<';
    xml += element;
    size_t i = 0;
    for (const char* name : names) {
        const DbValue& v = i < values.size() ? values[i] : DbValue{};
        ++i;
        if (v.isNull()) continue;
        xml += ' ';
        xml += name;
        xml += "=\"";
        xml += xmlAttributeText(v.asText());
        xml += '"';
    }
}

void appendElements(std::string& xml, const char* element, std::initializer_list<const char*> names,
                    const std::vector<DbRow>& rows) {
    for (const DbRow& row : rows) {
        openElement(xml, element, names, row);
        xml += "/>";
    }
}

int checkInputCount(BodyCall& call, const char* procedure, size_t expected) {
    if (call.inputs.size() == expected) return 0;
    call.error = std::string("Procedure ") + procedure + " expects " + std::to_string(expected) +
                 " inputs, " + std::to_string(call.inputs.size()) + " given";
    return SQLITE_ERROR;
}

}  // namespace archdb
