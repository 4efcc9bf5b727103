#include "core/DbSchema.h"

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "db/DbConnection.h"

std::vector<archdb::TableDecl> archmgrTableDecls() {
    return {
        ArchGroup_family::tableDecl(),
        ArchGroupCopy_family::tableDecl(),
    };
}

int archmgrOpenDatabase(const char* path, std::string* error) {
    return archdb::openDatabase(path ? path : "", archmgrTableDecls(), error);
}
