#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "xml/XJFields.h"

class XJMessageBase;

namespace xj {

// One row of a message class's field table. The serialiser and the parser work only through these rows;
// the functions reach the field inside a message without knowing its class.
struct FieldDesc {
    int index = 0;
    FieldKind kind = FieldKind::Int64;
    const char* name = nullptr;  // attribute or child element name in the text form
    int slots = 1;               // storage slots the field takes: 4 for a text, else 1

    // The field member (an Int64, Text, Bool, Object<C> or List<C>) inside the message.
    void* (*locate)(XJMessageBase& msg) = nullptr;
    bool (*isSet)(const void* field) = nullptr;

    // Object and list fields only. An object field counts as a list of zero or one item.
    XJMessageBase& (*addNested)(void* field) = nullptr;  // object: a fresh, set value; list: a new item
    std::size_t (*nestedCount)(const void* field) = nullptr;
    const XJMessageBase& (*nestedAt)(const void* field, std::size_t i) = nullptr;

    bool isNested() const { return kind == FieldKind::Object || kind == FieldKind::List; }
    const void* locateIn(const XJMessageBase& msg) const {
        // Read-only use of the shared locator; the field is not modified through it.
        return locate(const_cast<XJMessageBase&>(msg));
    }
};

// Identity and field table of one message class.
struct ClassDesc {
    const char* name = nullptr;           // class name, also the root element name
    const char* namespaceName = nullptr;  // "App", "VUZez", ...
    int namespaceId = 0;
    int classNumber = 0;
    std::uint32_t typeId = 0;           // 0 when the class has no known type id
    const FieldDesc* fields = nullptr;  // ascending field indexes
    std::size_t fieldCount = 0;
    std::unique_ptr<XJMessageBase> (*create)() = nullptr;
    void (*replace)(XJMessageBase& target, XJMessageBase&& source) = nullptr;

    const FieldDesc* begin() const { return fields; }
    const FieldDesc* end() const { return fields + fieldCount; }
    const FieldDesc* field(int index) const {
        for (const FieldDesc& f : *this) {
            if (f.index == index) return &f;
        }
        return nullptr;
    }
    // The storage slot of the field with this index: the index plus three for each text field before it.
    // Only declared fields count, so a class whose fields are named by slot declares every text field
    // that comes before them.
    int slotOf(int index) const {
        int slot = index;
        for (const FieldDesc& f : *this) {
            if (f.index < index) slot += f.slots - 1;
        }
        return slot;
    }
    // The field that occupies this slot, or null when no declared field does.
    const FieldDesc* fieldAtSlot(int slot) const {
        for (const FieldDesc& f : *this) {
            if (slotOf(f.index) == slot) return &f;
        }
        return nullptr;
    }
};

}  // namespace xj
