// The host's name-lookup service behind EvExternal: names of storage policies, copies, clients, spare
// media groups and content-indexing clouds by id, read through the table bindings (clouds from the host's
// table ContentIndexingCloud). Each returns 0 with the name, 100 when the id has no row (the name is then
// empty), or the database's code with `error` set. `tran` may be null.
#pragma once

#include <cstdint>
#include <string>

class DBtran;

namespace evnames {

int archiveGroupName(int policyId, std::string& name, std::string& error, DBtran* tran);
int archGroupCopyName(int copyId, std::string& name, std::string& error, DBtran* tran);
// Both names of a copy; a copy whose policy has no row gives 100 with the copy's name kept.
int archiveGroupAndCopyName(int copyId, std::string& policyName, std::string& copyName, std::string& error,
                            DBtran* tran);
int clientName(int clientId, std::string& name, std::string& error, DBtran* tran);
int spareGroupName(int spareGroupId, std::string& name, std::string& error, DBtran* tran);
int cloudName(std::uint64_t cloudId, std::string& name, std::string& error);

}  // namespace evnames
