// The host's runner of XML requests that the system hands back to it, as the requesting user: today the
// library configuration request (VUZez::ConfigureStorageLibraryReq) that removes a library no data path
// uses. A test may force the answer through managers::forceResult ("XMLHandler::handleXMLReq").
#pragma once

#include <string>

class XMLHandler {
  public:
    // 0 when the request was carried out; otherwise the reply holds the error text. The text and number
    // after the reply are the host's and change nothing here.
    int handleXMLReq(unsigned long long userId, int tagId, std::string& request, std::string& reply,
                     std::string text, int number);
};
