// The longest names the storage-policy manager keeps: a policy's and a copy's name columns, less their
// terminator. A longer name is refused before anything is stored, with a text that gives the bound.
#pragma once

#include <cstddef>
#include <string>

class EvArchMgrXML;

enum class NamedEntity { kStoragePolicy, kCopy };

// The most bytes a name may have: 576 for a storage policy, 256 for a copy.
std::size_t maxNameBytes(NamedEntity entity);

// "" when the name fits; else why not, in the locale: how long the name is and the bound.
std::string nameTooLongText(NamedEntity entity, const std::string& name, long long locale);

// False when the name does not fit, with the handler's error set to that text (its message id as the
// code) and logged under `tag`.
bool nameFits(EvArchMgrXML& handler, const char* tag, NamedEntity entity, const std::string& name);
