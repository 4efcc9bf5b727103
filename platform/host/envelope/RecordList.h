// A binary request written as a readable record list, one item a line; a line starting with '#' is a
// comment:
//
//   handle 0x0009000000000001      the 64-bit request handle (locale id in the top 16 bits)
//   locale 9                       sets only the top 16 bits of the handle
//   field 8 5                      a 32-bit field at a byte offset of the message
//   record 8010 int 3              a record with a 32-bit value
//   record 8011 int64 5000000000   a 64-bit value
//   record 4001 text Daily backups a text, without its NUL: the rest of the line after one blank
//   record 9000 hex 01ff           raw bytes, each exactly two hex digits (either case), written
//                                  together: a sign, a blank or 0x is refused with the line's number
//
// Numbers are read as on the host program's command line (host/envelope/WrittenNumber.h): decimal, a
// leading zero included, or hexadecimal after 0x. Each is read within its item's range, a value written
// signed or as its unsigned bits (an int from -2147483648 to 4294967295, an int64 to 18446744073709551615;
// a handle from 0), and refused outside it, never cut.
#pragma once

#include <string>
#include <string_view>

class MessageInfo;

// Fills the envelope's message. 0, or -1 with the line and what is wrong in `error`; the text's first line
// is numbered `firstLine` (a part of a longer file names the file's line).
int parseRecordList(std::string_view text, MessageInfo& info, std::string& error, int firstLine = 1);
