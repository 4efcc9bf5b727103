#pragma once

// Namespaces of the XML message classes. A message class declared inside one of these C++ namespaces
// takes its namespace number and name from the constants below (see XJ_MESSAGE in XJMessage.h), so the
// C++ namespace and the message namespace cannot disagree.

namespace TWGui {
inline constexpr int kXJNamespace = 1;
inline constexpr const char* kXJNamespaceName = "TWGui";
}  // namespace TWGui

namespace AstrelOperations {
inline constexpr int kXJNamespace = 5;
inline constexpr const char* kXJNamespaceName = "AstrelOperations";
}  // namespace AstrelOperations

namespace MediaManager {
inline constexpr int kXJNamespace = 10;
inline constexpr const char* kXJNamespaceName = "MediaManager";
}  // namespace MediaManager

namespace VUZez {
inline constexpr int kXJNamespace = 13;
inline constexpr const char* kXJNamespaceName = "VUZez";
}  // namespace VUZez

namespace TwEntities {
inline constexpr int kXJNamespace = 18;
inline constexpr const char* kXJNamespaceName = "TwEntities";
}  // namespace TwEntities

namespace App {
inline constexpr int kXJNamespace = 30;
inline constexpr const char* kXJNamespaceName = "App";
}  // namespace App
