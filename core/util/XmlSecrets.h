#pragma once

#include <string>

// The text of an XML message as it may be logged. The text is read by the XML parser and written again
// with every secret hidden: the value of each attribute, and the text of each element, whose name holds
// "password", "passphrase" or "secret" (in any case) or is "userNameSuffix", and the user name
// ("userName") of a credential, that is of an access path, of a storage entry's credentials or of any
// element that carries a secret attribute. A secret element hides all it holds at any depth: the texts,
// CDATA and attribute values of the elements inside it (and its own attributes); only the names of the
// elements inside show. A secret that is set becomes "*****"; an empty one stays empty.
// A text that does not parse is shown only as far as it parsed, followed by a mark saying how many bytes
// were left out and why: what the parser could not read is never logged. A text beyond the markup bounds of
// every message (elements nested too deep, an element of too many attributes) is not read at all.
std::string maskXmlSecrets(const std::string& xml);
