/*
 * Requests the backlog of data still to be copied, in one of two views chosen by viewType. The
 * answer has one object per view. Each view object wraps a list of rows that give the bytes still
 * to copy and the job count. The policy view has one row per storage policy copy, and the client
 * view has one row per client.
 */
#pragma once

#include "xml/XJMessage.h"

// The data still to be copied, per storage policy copy (view 1) or per client (view 2).
#define VUZEZ_DATATOBECOPIED_REQ_FIELDS(F) F(2, xj::Int64, viewType)
// One row of the policy view. It names a copy and its policy, with the bytes left to copy and the
// number of jobs those bytes come from.
#define VUZEZ_STORAGEPOLICYDATATOBECOPIED_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)                \
    F(2, xj::Text, storagePolicyName)               \
    F(3, xj::Int64, copyId)                         \
    F(4, xj::Text, copyName)                        \
    F(5, xj::Int64, dataToBeCopiedBytes)            \
    F(6, xj::Int64, jobCount)
// Wraps the policy-view rows and fills storagePolicyView of the answer.
#define VUZEZ_STORAGEPOLICYAGGREGATIONVIEWDETAILS_FIELDS(F) \
    F(1, xj::List<VUZez::StoragePolicyDataToBeCopied>, storagePolicies)
// One row of the client view. It gives the same byte and job totals as a policy row, keyed by
// client instead of copy.
#define VUZEZ_CLIENTDATATOBECOPIED_FIELDS(F) \
    F(1, xj::Int64, clientId)                \
    F(2, xj::Text, clientName)               \
    F(3, xj::Int64, dataToBeCopiedBytes)     \
    F(4, xj::Int64, jobCount)
// Wraps the client-view rows and fills clientView of the answer.
#define VUZEZ_CLIENTAGGREGATIONVIEWDETAILS_FIELDS(F) F(1, xj::List<VUZez::ClientDataToBeCopied>, clients)
// Has a slot for each view. viewType in the request says which view is meant.
#define VUZEZ_DATATOBECOPIED_RSP_FIELDS(F)                                          \
    F(1, xj::Object<VUZez::StoragePolicyAggregationViewDetails>, storagePolicyView) \
    F(2, xj::Object<VUZez::ClientAggregationViewDetails>, clientView)

namespace VUZez {
// The two row types appear in this document only as list items inside the view objects.
XJ_MESSAGE(DataToBeCopied_Req, 415, 0xdd3ddab, VUZEZ_DATATOBECOPIED_REQ_FIELDS)
XJ_MESSAGE(StoragePolicyDataToBeCopied, 0, 0, VUZEZ_STORAGEPOLICYDATATOBECOPIED_FIELDS)
XJ_MESSAGE(StoragePolicyAggregationViewDetails, 70, 0, VUZEZ_STORAGEPOLICYAGGREGATIONVIEWDETAILS_FIELDS)
XJ_MESSAGE(ClientDataToBeCopied, 0, 0, VUZEZ_CLIENTDATATOBECOPIED_FIELDS)
XJ_MESSAGE(ClientAggregationViewDetails, 687, 0, VUZEZ_CLIENTAGGREGATIONVIEWDETAILS_FIELDS)
XJ_MESSAGE(DataToBeCopied_Rsp, 434, 0, VUZEZ_DATATOBECOPIED_RSP_FIELDS)
}  // namespace VUZez
