#pragma once

// Writes the process name of the application manager's network process, "AppMgrNet" with its NUL,
// into name (at least 10 bytes).
void GetProcessNameAndID(char* name);
