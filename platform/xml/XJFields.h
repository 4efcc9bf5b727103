#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The field types of message classes. Each field of a message is one of these members; it carries its
// value and whether the field is set, so an absent field in the text stays distinguishable from one set
// to its default value.
//
//   resp.errorCode.set(4);          resp.errorCode.isSet();      resp.errorCode.get();
//   resp.genericResp.edit().errorMessage.set("...");             // edit() marks the object field set
//   list.copies.add().copyId.set(7);                             // add() appends a new item
namespace xj {

enum class FieldKind : std::uint8_t { Int64, Text, Bool, Object, List };

// Every field also has a storage slot, its position in the message library's storage: a text field
// takes four slots and every other field one, so some handlers name a field by its slot rather than its
// index (ClassDesc::slotOf).

// An integer, text or bool field. Reading an unset field gives 0, the empty text or false.
template <class T, FieldKind K>
class Scalar {
  public:
    static constexpr FieldKind kKind = K;
    static constexpr int kSlots = K == FieldKind::Text ? 4 : 1;

    const T& get() const { return value_; }
    void set(T value) {
        value_ = std::move(value);
        set_ = true;
    }
    bool isSet() const { return set_; }
    void clear() {
        value_ = T{};
        set_ = false;
    }
    bool operator==(const Scalar&) const = default;

  private:
    T value_{};
    bool set_ = false;
};

using Int64 = Scalar<std::int64_t, FieldKind::Int64>;
using Text = Scalar<std::string, FieldKind::Text>;
using Bool = Scalar<bool, FieldKind::Bool>;

// A byte string: a password-like value passed through unchanged. It reads and writes as a text but
// takes one storage slot.
class Bytes : public Text {
  public:
    static constexpr int kSlots = 1;
};

// One nested message of class C, kept on the heap only once set: messages nest deeply, and unset
// branches should cost a pointer. Reading an unset field gives an empty message; edit() sets the field.
template <class C>
class Object {
  public:
    static constexpr FieldKind kKind = FieldKind::Object;
    static constexpr int kSlots = 1;

    Object() = default;
    Object(const Object& other) : value_(other.value_ ? std::make_unique<C>(*other.value_) : nullptr) {}
    Object(Object&&) noexcept = default;
    Object& operator=(const Object& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<C>(*other.value_) : nullptr;
        return *this;
    }
    Object& operator=(Object&&) noexcept = default;
    ~Object() = default;

    const C& get() const {
        static const C empty{};
        return value_ ? *value_ : empty;
    }
    C& edit() {
        if (!value_) value_ = std::make_unique<C>();
        return *value_;
    }
    void set(C value) { edit() = std::move(value); }
    bool isSet() const { return value_ != nullptr; }
    void clear() { value_.reset(); }
    bool operator==(const Object& other) const {
        return value_ && other.value_ ? *value_ == *other.value_ : value_ == other.value_;
    }

  private:
    std::unique_ptr<C> value_;
};

// A sequence of messages of class C. The text form cannot tell an empty list from an absent one, so a
// list is set exactly when it holds an item.
template <class C>
class List {
  public:
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr int kSlots = 1;

    const std::vector<C>& get() const { return items_; }
    std::vector<C>& edit() { return items_; }
    C& add() { return items_.emplace_back(); }
    bool isSet() const { return !items_.empty(); }
    void clear() { items_.clear(); }
    bool operator==(const List&) const = default;

  private:
    std::vector<C> items_;
};

}  // namespace xj
