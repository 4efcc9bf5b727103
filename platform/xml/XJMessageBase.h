#pragma once

#include <string>

#include "xml/XJClassDesc.h"
#include "xml/XJResult.h"

// Base of every XML message class. A class is declared once as a field table (see XJ_MESSAGE in
// XJMessage.h); this base turns any such message into its text form and back:
//
//   <GenericArchiveGroupResp status="2"><genericResp errorCode="3"
//   errorMessage="..."/></GenericArchiveGroupResp>
//
// The root element is the class name; integer, bool and text fields are attributes named by the field
// name; object fields are child elements of that name; list fields are repeated child elements. An absent
// attribute or element is an unset field; unknown attributes and elements are ignored.
class XJMessageBase {
  public:
    virtual ~XJMessageBase() = default;

    // Identity and field table of the message's class.
    virtual const xj::ClassDesc& classDesc() const = 0;

    // Readies the XML parser. Runs once per process, safe from any thread; later calls return the
    // first result. 0 when ready, xj::kInitFailed otherwise. Parsing calls it too. A test may force its
    // result ("XJMessageBase::Initialize", managers::forceResult).
    static int Initialize();

    // Writes the text form into out, replacing it; with addDeclaration it starts with an XML
    // declaration. Returns 0: what a text holds that XML cannot carry (bytes that are not UTF-8, control
    // characters other than tab, newline and carriage return) is written as U+FFFD, so that a response is
    // never lost to a stray byte of a stored name. err is left as it is.
    int serialize(std::string& out, bool addDeclaration = false, std::string* err = nullptr) const;

    // The same text as serialize: message texts are UTF-8 throughout.
    int serializeUTF8(std::string& out, std::string* err = nullptr) const;

    // Replaces this message by the one that xml holds. Returns 0, or a non-zero xj:: code with *err
    // explaining (malformed XML, XML 1.1, a root element other than the class name, an integer or bool
    // that does not parse, a text over the size limit or the markup bounds of MessageParser.h); the message
    // is then unchanged.
    int unserialize(const std::string& xml, std::string* err = nullptr);

    // Whether the field with this index is set; false for an index the class does not have.
    bool isSet(int index) const;

    // The class's tag as the host's request router knows it: its namespace and class number.
    int getTagID() const { return classDesc().namespaceId * 65536 + classDesc().classNumber; }

  protected:
    XJMessageBase() = default;
    XJMessageBase(const XJMessageBase&) = default;
    XJMessageBase(XJMessageBase&&) = default;
    XJMessageBase& operator=(const XJMessageBase&) = default;
    XJMessageBase& operator=(XJMessageBase&&) = default;
};
