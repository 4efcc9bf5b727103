// Building the summary-page texts that the stand-in bodies return: escaped XML elements whose
// attributes come from result columns.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "db/DbValue.h"
#include "db/ProcBodies.h"

namespace archdb {

// A text made safe for an XML attribute value between double quotes; what XML cannot carry becomes
// U+FFFD, as in message texts.
std::string xmlAttributeText(const std::string& text);

// Appends `<element a="v" ...` for the given names and values, without closing the tag; a NULL value
// gives no attribute. Values are escaped by xmlAttributeText, so the summary stays well-formed whatever
// the stored names hold.
void openElement(std::string& xml, const char* element, std::initializer_list<const char*> names,
                 const DbRow& values);

// Appends one empty element per row.
void appendElements(std::string& xml, const char* element, std::initializer_list<const char*> names,
                    const std::vector<DbRow>& rows);

// The database's refusal of a call with the wrong number of inputs.
int checkInputCount(BodyCall& call, const char* procedure, size_t expected);

}  // namespace archdb
