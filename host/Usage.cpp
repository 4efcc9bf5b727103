/*
 * Prints how the program is run. printUsage writes the whole usage text to the stream it is given.
 * wrongUsage puts a one-line mistake ahead of that text on standard error and answers the usage
 * exit status. runOnce in main.cpp prints the text to standard output for --help and returns 0,
 * and returns wrongUsage's answer for a command line that does not read.
 */
#include "Usage.h"

#include "Answers.h"
#include "host/log/PrintedLine.h"

// The stream decides where the text goes: standard output for --help, where the run succeeds, and
// standard error when the text follows a mistake.
void printUsage(FILE* to) {
    // The text is one literal joined from adjacent pieces, each printed line ended by its own
    // "\n". A piece without one, such as the piece ending in "highest status of its ", runs on
    // into the next, so "runs" stays on that printed line. The options and commands listed are the
    // names readArguments in main.cpp matches against kOptions and kCommands, and the --user range
    // is kUserId's, so a name or range changed there needs its line here changed too.
    printLines(
        to,
        "usage: archmgr --db PATH [--lib PATH] [--user ID] [--session ID] [--handle N] COMMAND\n"
        "       archmgr --help\n"
        "       archmgr --request-list FILE  many runs, one a line of FILE (its arguments), each answer\n"
        "                after a line \"request LINE exit STATUS stdout BYTES stderr BYTES\", then a line\n"
        "                counting the runs by exit status; the list exits with the highest status of its "
        "runs\n"
        "Each option is given at most once.\n"
        "  --db PATH        open or create the embedded database (a file of another program is refused)\n"
        "  --lib PATH       the archive manager library (default: libarchmgr.so beside this program, else\n"
        "                   in the lib folder of the prefix it is installed in)\n"
        "  --user ID        the user the program runs as, a user of the database: written into the header\n"
        "                   of every XML request and into the envelope of every message; --xml-request,\n"
        "                   --xml-message and --binary require it. A user id (ID, and the USER of a\n"
        "                   command) is 1 to 2147483647\n"
        "  --session ID     the console session of binary and XML-bodied messages (default: an open\n"
        "                   session of the user, opened when the user has none)\n"
        "  --handle N       the request handle of XML-bodied messages; its top 16 bits are the locale\n"
        "commands:\n"
        "  --list-tables                     print the tables of the database\n"
        "  --list-handlers                   print the handlers the library can be asked by name or id\n"
        "  --sql FILE                        run the SQL statements of a file, printing their rows\n"
        "  --settings                        print the configuration switches as the handlers read them\n"
        "  --check-permission USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]\n"
        "                                    run the permission test of a change\n"
        "  --check-change OPERATION USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]\n"
        "                                    the same as an XML change handler runs it: a refusal is\n"
        "                                    answered and alerted\n"
        "  --write-audit USER OPERATION ENTITY-TYPE ENTITY-ID PARAMETER TEXT\n"
        "                                    write an audit record with one parameter taking the text\n"
        "  --xml-request HANDLER FILE [FIRST SECOND]\n"
        "                                    run an XML request file against an XML request handler (with\n"
        "                                    the two numbers a handler of that form takes before the text)\n"
        "  --xml-message ID|HANDLER FILE     send an XML-bodied message by message id or handler name\n"
        "  --binary HANDLER FILE             send a binary message built from a record list file; to a\n"
        "                                    handler of the policy session, the file's messages (a line\n"
        "                                    \"message\" starts the next) between the session's begin\n"
        "                                    and end\n"
        "Numbers are decimal (010 is ten), or hexadecimal after 0x. Binary replies name each item beside\n"
        "its number.\n"
        "exit status:\n"
        "  0  done; the request was answered without an error (a permission test: allowed)\n"
        "  1  a missing file, a file of more than 67108864 bytes or that does not end (an XML request: once\n"
        "     its user is written in, or a user name over 65536 bytes once escaped there), an unknown\n"
        "     handler or message id, a library that does not load or lacks the entry points, a database\n"
        "     that cannot be opened or that another program made, a change on a database the user may not\n"
        "     write (or in a folder the user may not write)\n"
        "  2  wrong usage, a setting of the environment (or, for a request, a number setting of the\n"
        "     platform in the database) that does not read, or a --user (or a command's USER) that is not a\n"
        "     user of the database; the USER of a permission test, on a new database\n"
        "  3  the request was refused or failed: the answer says why (a permission test: refused)\n"
        "  4  the handler answered nothing; the program says why it may have and shows the errors the run\n"
        "     logged (a text that comes back unanswered is not printed back)\n");
}

// Called for a mistake found before any file, library or database is opened, so a wrong command
// line changes nothing; runOnce returns what this answers.
int wrongUsage(const std::string& mistake) {
    // The mistake comes first, so it is the first line on standard error rather than one lost
    // after the long usage text.
    printLine(stderr, "archmgr: {}", mistake);
    printUsage(stderr);
    return exitstatus::kUsage;
}
