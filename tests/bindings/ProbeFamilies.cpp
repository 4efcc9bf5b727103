/*
 * Registers the bodies that the probe procedures run: probeTextInt and probeCursor as SQL texts,
 * the others as callbacks. wrapperProbe chooses its answer by its first input, following
 * WrapperProbeScenario; any value without a case, PROBE_EMPTY among them, succeeds with no rows.
 */
#include "ProbeFamilies.h"

#include <sqlite3.h>

#include "db/ProcBodies.h"

void registerProbeBodies() {
    // ?2, ?1 swaps the inputs, so the number comes first and the text second, in the order of
    // echoedNumber and echoedText.
    archdb::registerSqlBody("probeTextInt", "SELECT ?2, ?1");
    archdb::registerSqlBody("probeCursor", "SELECT ? + ?");
    archdb::registerBody("probeMixed", [](archdb::BodyCall&) { return 0; });
    archdb::registerBody("probeNoInputs", [](archdb::BodyCall&) { return 0; });
    archdb::registerBody("wrapperProbe", [](archdb::BodyCall& call) {
        switch (call.inputs.at(0).asInt()) {
            case PROBE_TEXT:
                // The text may come in several rows; the fetch joins them.
                call.rows.push_back({archdb::DbValue::text(kProbeText.substr(0, 7))});
                call.rows.push_back({archdb::DbValue::text(kProbeText.substr(7))});
                return 0;
            case PROBE_REFUSES:
                call.error = kProbeRefusal;
                return SQLITE_CONSTRAINT;
            case PROBE_LARGE:
                call.rows.push_back({archdb::DbValue::text("<big>" + std::string(5 << 20, 'x') + "</big>")});
                return 0;
            default:
                return 0;
        }
    });
}
