/*
 * Sets up the logger by resetting its handle to 0; it cannot fail.
 */
#include "managers/XmlBinaryLogger.h"

int XmlBinaryLogger::initialize() {
    m_handle = 0;
    return 0;
}
