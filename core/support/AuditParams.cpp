/*
 * Writes an audit record only when it holds more than its identifying parameter; otherwise it
 * clears the record.
 */
#include "core/support/AuditParams.h"

int writeAuditIfChanged(VuZezAudit& audit, bool* written) {
    if (written) *written = false;
    if (audit.numParam() < 2) {
        audit.clear();
        return 0;
    }
    int rc = audit.guiAudit(0);
    if (written) *written = rc == 0;
    return rc;
}
