#pragma once

// Namespaces of the XML message classes. A message class declared inside one of these C++ namespaces
// takes its namespace number and name from the constants that XJ_MESSAGE_NAMESPACE defines there (see
// XJ_MESSAGE in XJMessage.h), so the C++ namespace and the message namespace cannot disagree.
#define XJ_MESSAGE_NAMESPACE(Name, number)                 \
    namespace Name {                                       \
    inline constexpr int kXJNamespace = number;            \
    inline constexpr const char* kXJNamespaceName = #Name; \
    }

XJ_MESSAGE_NAMESPACE(TWGui, 1)
XJ_MESSAGE_NAMESPACE(AstrelOperations, 5)
XJ_MESSAGE_NAMESPACE(MediaManager, 10)
XJ_MESSAGE_NAMESPACE(VUZez, 13)
XJ_MESSAGE_NAMESPACE(TwEntities, 18)
XJ_MESSAGE_NAMESPACE(Credentials, 20)
XJ_MESSAGE_NAMESPACE(App, 30)
