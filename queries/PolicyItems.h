// Items that the policy list, the copy list, the copy properties and the policy properties share.
#pragma once

#include <cstddef>
#include <string_view>

#include "queries/QueryReplies.h"

class EvReturnData;

// Items 9524 and 9608: the policy's NAS control hosts when its flags hold 0x800 and they can be read; a
// zero id with an empty text otherwise.
void addControlHostItems(EvReturnData& reply, long long policyId, long long policyFlags);

// Item 9255, the encryption record: the key provider type, 4 zero bytes, the type's name and the
// provider's name (256 bytes each, cut to 255 and NUL-padded), the provider id.
constexpr size_t kEncryptionRecordSize = 524;
// The record filled from a copy's key provider.
queryreply::FixedRecord encryptionRecord(long long keyProviderType, std::string_view keyProviderName,
                                         long long keyProviderId);
// The key provider type's name in that record.
const char* keyProviderTypeName(long long keyProviderType);
