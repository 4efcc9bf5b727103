#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "xml/XJClassDesc.h"
#include "xml/XJFields.h"
#include "xml/XJMessageBase.h"
#include "xml/XJNamespaces.h"

// Declaring a message class. The class's fields are listed once, as an X-macro of rows
// F(index, kind, name), in ascending index order; kind is xj::Int64, xj::Text, xj::Bytes, xj::Bool,
// xj::Object<C> or xj::List<C>; name is the field's camelCase name, unique in the class. The header
// declares the class inside its message namespace (App, VUZez, TwEntities, ...):
//
//   #define APP_GENERICRESP_FIELDS(F) F(1, xj::Int64, errorCode) F(2, xj::Text, errorMessage)
//
// (one row a line, with line continuations, reads best), then
//
//   namespace App {
//   XJ_MESSAGE(GenericResp, 1595, 0, APP_GENERICRESP_FIELDS)  // class number, type id (0: none known)
//   }
//
// The header is the whole declaration: the field table is a constant of the class, built at compile time.
//
// Each row becomes a public member of that name (see XJFields.h for its accessors), a row of the
// class's xj::ClassDesc, and a term of operator==. A class used as an object or list field must be
// declared (its header included) before the class that holds it.

namespace xj::detail {

template <class T>
struct MemberPointer;
template <class Msg, class F>
struct MemberPointer<F Msg::*> {
    using Message = Msg;
    using Field = F;
};

template <auto M>
void* locateField(XJMessageBase& msg) {
    using Message = typename MemberPointer<decltype(M)>::Message;
    return &(static_cast<Message&>(msg).*M);
}

template <class F>
bool fieldIsSet(const void* field) {
    return static_cast<const F*>(field)->isSet();
}

template <class F>
struct NestedOps;

template <class C>
struct NestedOps<Object<C>> {
    static XJMessageBase& add(void* field) {
        auto& object = *static_cast<Object<C>*>(field);
        object.clear();
        return object.edit();
    }
    static std::size_t count(const void* field) {
        return static_cast<const Object<C>*>(field)->isSet() ? 1 : 0;
    }
    static const XJMessageBase& at(const void* field, std::size_t) {
        return static_cast<const Object<C>*>(field)->get();
    }
};

template <class C>
struct NestedOps<List<C>> {
    static XJMessageBase& add(void* field) { return static_cast<List<C>*>(field)->add(); }
    static std::size_t count(const void* field) { return static_cast<const List<C>*>(field)->get().size(); }
    static const XJMessageBase& at(const void* field, std::size_t i) {
        return static_cast<const List<C>*>(field)->get()[i];
    }
};

template <auto M>
constexpr FieldDesc describeField(int index, const char* name) {
    using F = typename MemberPointer<decltype(M)>::Field;
    FieldDesc row;
    row.index = index;
    row.kind = F::kKind;
    row.name = name;
    row.slots = F::kSlots;
    row.locate = &locateField<M>;
    row.isSet = &fieldIsSet<F>;
    if constexpr (F::kKind == FieldKind::Object || F::kKind == FieldKind::List) {
        row.addNested = &NestedOps<F>::add;
        row.nestedCount = &NestedOps<F>::count;
        row.nestedAt = &NestedOps<F>::at;
    }
    return row;
}

template <class Msg>
std::unique_ptr<XJMessageBase> createMessage() {
    return std::make_unique<Msg>();
}

template <class Msg>
void replaceMessage(XJMessageBase& target, XJMessageBase&& source) {
    static_cast<Msg&>(target) = std::move(static_cast<Msg&>(source));
}

template <class Msg>
constexpr ClassDesc describeClass(const FieldDesc* fields, std::size_t count) {
    ClassDesc desc;
    desc.name = Msg::kClassName;
    desc.namespaceName = Msg::kNamespaceName;
    desc.namespaceId = Msg::kNamespace;
    desc.classNumber = Msg::kClassNumber;
    desc.typeId = Msg::kTypeId;
    desc.fields = fields;
    desc.fieldCount = count;
    desc.create = &createMessage<Msg>;
    desc.replace = &replaceMessage<Msg>;
    return desc;
}

constexpr bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

constexpr bool isIdentifier(const char* s) {
    if (!isNameStart(*s)) return false;
    for (++s; *s; ++s) {
        if (!isNameStart(*s) && !(*s >= '0' && *s <= '9')) return false;
    }
    return true;
}

constexpr bool sameName(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// The table ends with an empty sentinel row, so that a class without fields still has an array.
template <std::size_t N>
constexpr bool isValidFieldTable(const FieldDesc (&rows)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (rows[i].index < 0 || !isIdentifier(rows[i].name)) return false;
        if (i > 0 && rows[i - 1].index >= rows[i].index) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(rows[i].name, rows[j].name)) return false;
        }
    }
    return true;
}

}  // namespace xj::detail

#define XJ_MESSAGE_MEMBER_(index, Kind, name) Kind name;
#define XJ_MESSAGE_EQUAL_(index, Kind, name) &&name == other.name
#define XJ_MESSAGE_ROW_(index, Kind, name) ::xj::detail::describeField<&Self::name>(index, #name),

#define XJ_MESSAGE(Name, classNumber, typeId, FIELDS)                                             \
    class Name final : public ::XJMessageBase {                                                   \
      public:                                                                                     \
        static constexpr const char* kClassName = #Name;                                          \
        static constexpr const char* kNamespaceName = kXJNamespaceName;                           \
        static constexpr int kNamespace = kXJNamespace;                                           \
        static constexpr int kClassNumber = classNumber;                                          \
        static constexpr std::uint32_t kTypeId = typeId;                                          \
        FIELDS(XJ_MESSAGE_MEMBER_)                                                                \
        static const ::xj::ClassDesc& describe() {                                                \
            using Self = Name;                                                                    \
            static constexpr ::xj::FieldDesc kRows[] = {FIELDS(XJ_MESSAGE_ROW_)::xj::FieldDesc{}}; \
            static_assert(::xj::detail::isValidFieldTable(kRows),                                 \
                          "field indexes must ascend and field names must be unique identifiers"); \
            static constexpr ::xj::ClassDesc kClass =                                             \
                ::xj::detail::describeClass<Self>(kRows, std::size(kRows) - 1);                   \
            return kClass;                                                                        \
        }                                                                                         \
        const ::xj::ClassDesc& classDesc() const override { return describe(); }                  \
        bool operator==(const Name& other) const { return true FIELDS(XJ_MESSAGE_EQUAL_); }       \
    };
