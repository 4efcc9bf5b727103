// The archive manager library's entry points (core/HostEntry.h), for a copy of the marker library that
// passes for that library: its broken copies then lack nothing but what their breakage takes. The tests
// refuse every such copy before it is loaded; the copy as built is loaded, to show that its code runs, and
// opens no database. The others are never called, and do nothing.
#include <cstring>

#include "core/HostEntry.h"

int archmgr_open_database(const char*, char* error, size_t errorSize) {
    if (errorSize > 0) std::strncpy(error, "this library opens no database", errorSize - 1);
    return 1;
}
void archmgr_list_handlers(archmgr_sink, void*) {}
void archmgr_print_settings(archmgr_sink, void*) {}
int archmgr_check_permission(unsigned int, int, int, long long, long long, archmgr_sink, void*) { return -1; }
int archmgr_check_change(const char*, unsigned int, int, int, long long, long long, archmgr_sink, void*) {
    return -1;
}
long long archmgr_write_audit(unsigned int, int, int, int, int, const char*) { return -1; }
int archmgr_run_xml_request_with_numbers(const char*, unsigned long, unsigned long, const char*, archmgr_sink,
                                         void*, int*) {
    return -1;
}
long long archmgr_handle_xml_message(MessageInfo*, unsigned long long, const char*, archmgr_sink, void*) {
    return -2;
}
long long archmgr_handle_named_xml_message(const char*, MessageInfo*, const char*, archmgr_sink, void*) {
    return -2;
}
int archmgr_run_binary_message(const char*, MessageInfo*, long long*) { return -1; }
int archmgr_run_session_message(const char*, void*, MessageInfo*, long long*) { return -1; }
