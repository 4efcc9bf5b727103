// The library's entry points (core/HostEntry.h) that a run of the host program may call: a library is loaded
// only when the loader would give the address of every one, and the first it lacks is named.
#pragma once

inline constexpr const char* kEntryPoints[] = {"archmgr_open_database",
                                               "archmgr_list_handlers",
                                               "archmgr_print_settings",
                                               "archmgr_check_permission",
                                               "archmgr_check_change",
                                               "archmgr_write_audit",
                                               "archmgr_run_xml_request_with_numbers",
                                               "archmgr_handle_xml_message",
                                               "archmgr_handle_named_xml_message",
                                               "archmgr_run_binary_message",
                                               "archmgr_run_session_message"};
