#include "core/util/SecretMask.h"

#include <cstring>

#include "xml/XJFields.h"

namespace {

bool isByteString(const xj::FieldDesc& field) {
    return field.kind == xj::FieldKind::Text && field.slots == 1;
}

}  // namespace

void maskSecrets(XJMessageBase& msg) {
    const xj::ClassDesc& desc = msg.classDesc();
    // A class that declares a byte string is a credential: its user name goes with the secret.
    bool credential = false;
    for (const xj::FieldDesc& field : desc) {
        if (!isByteString(field)) continue;
        credential = true;
        auto* text = static_cast<xj::Text*>(field.locate(msg));
        if (text->isSet() && !text->get().empty()) text->set(kMaskedSecret);
    }
    for (const xj::FieldDesc& field : desc) {
        if (credential && field.kind == xj::FieldKind::Text && std::strcmp(field.name, "userName") == 0) {
            auto* text = static_cast<xj::Text*>(field.locate(msg));
            if (text->isSet() && !text->get().empty()) text->set(kMaskedSecret);
        }
        if (!field.isNested()) continue;
        void* member = field.locate(msg);
        for (std::size_t i = 0, n = field.nestedCount(member); i < n; ++i)
            // The nested message belongs to msg, which the caller lets us change.
            maskSecrets(const_cast<XJMessageBase&>(field.nestedAt(member, i)));
    }
}
