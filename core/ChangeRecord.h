// The audit record of a change and the failures that follow its commit, as every change handler treats
// them. The record is written inside the change's own transaction, before the commit, so that the change
// and its record commit together or not at all. A step that fails after the commit cannot undo the change:
// it is answered as a warning on the committed change, never as a failure.
#pragma once

#include <string>

class EvArchMgrXML;

// `auditResult` is what writing the record answered (VuZezAudit::guiAudit, writeAuditIfChanged). A record
// that was not written fails the change: logged under `tag`, error 0x50000012 with its catalogue text; the
// caller returns false and the response writer rolls the change back. True when it was written. (A change
// that another service made in its own transaction cannot be rolled back with its record: the failure is
// then a warning on that change, through warnOnCommittedChange.)
bool changeRecordWritten(EvArchMgrXML& handler, int auditResult, const char* tag);

// The error of a change whose record could not be written, for workers that answer without a handler.
inline constexpr long long kChangeRecordError = 0x50000012;
// Its catalogue text in the locale.
std::string changeRecordErrorText(long long localeId);

// How a handler's response carries a warning.
enum class CommittedWarning {
    kWarningField,   // the warning code and text of the generic response; the error is cleared
    kWarningStatus,  // error type 3 with the error text; the error code of the failed step stays
    kWarningText,    // error type 3 with the error text and no error code
};

// A step after the commit failed with the handler's error: the answer says that `done` happened and then
// why what should have followed did not (the step's error text, or its code's catalogue text), in the
// response's warning form. Logged under `tag`.
void warnOnCommittedChange(EvArchMgrXML& handler, const std::string& done, CommittedWarning form,
                           const char* tag);
