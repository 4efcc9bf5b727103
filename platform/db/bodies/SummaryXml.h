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

// The same from a row of a statement as it is read: the attributes are written from the columns in place,
// exactly as openElement writes the row's values.
void openElement(std::string& xml, const char* element, std::initializer_list<const char*> names,
                 const RowView& row);

// Appends one empty element per row of `sql`, written as each row is read; `rows` counts them. 0, or the
// database's code with its text in `error`.
int appendElements(Connection& conn, std::string& xml, const char* element,
                   std::initializer_list<const char*> names, const std::string& sql,
                   const std::vector<DbValue>& binds, size_t& rows, std::string& error);

// The database's refusal of a call with the wrong number of inputs.
int checkInputCount(BodyCall& call, const char* procedure, size_t expected);

}  // namespace archdb
