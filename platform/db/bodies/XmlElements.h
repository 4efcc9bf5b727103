// Reading XML texts that stored procedures take but that are not message texts (lists built by hand, such
// as "<SubClientIdList><subclient id = "3" />...</SubClientIdList>"), the way a database reads XML: as a
// tree of elements with their attributes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace archdb {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;

    // The attribute's text, or "" when the element has none.
    std::string attribute(const std::string& key) const;
    // The attribute as a decimal integer; false when it is missing or not a whole number.
    bool intAttribute(const std::string& key, int64_t& value) const;
};

// Parses `text` into `root`. Returns 0, or non-zero with `error` saying why (malformed XML, a DTD,
// elements nested deeper than 256 levels).
int readXmlElements(const std::string& text, XmlElement& root, std::string& error);

}  // namespace archdb
