// archmgr: loads libarchmgr.so as the event-manager service does and drives it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/DbConnection.h"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: archmgr --db PATH [--lib PATH] --list-tables\n"
        "  --db PATH       open or create the embedded database\n"
        "  --lib PATH      the archive manager library (default: libarchmgr.so beside this program)\n"
        "  --list-tables   print the tables of the database\n");
}

std::string besideProgram(const char* name) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    self[n] = 0;
    std::string dir(self);
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db, lib = besideProgram("libarchmgr.so");
    bool listTables = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--db" && i + 1 < argc)
            db = argv[++i];
        else if (a == "--lib" && i + 1 < argc)
            lib = argv[++i];
        else if (a == "--list-tables")
            listTables = true;
        else {
            usage();
            return 2;
        }
    }
    if (db.empty()) {
        usage();
        return 2;
    }
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "archmgr: cannot load %s: %s\n", lib.c_str(), dlerror());
        return 1;
    }
    using OpenFn = int (*)(const char*, char*, size_t);
    auto open = reinterpret_cast<OpenFn>(dlsym(handle, "archmgr_open_database"));
    if (!open) {
        std::fprintf(stderr, "archmgr: %s has no entry point archmgr_open_database\n", lib.c_str());
        return 1;
    }
    char error[1024] = "";
    if (open(db.c_str(), error, sizeof error) != 0) {
        std::fprintf(stderr, "archmgr: cannot open database %s: %s\n", db.c_str(), error);
        return 1;
    }
    if (listTables) {
        int code = 0;
        std::string err;
        archdb::Connection* conn = archdb::threadConnection(code, err);
        std::vector<archdb::DbRow> rows;
        if (!conn || archdb::query(*conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                                   {}, rows, err) != 0) {
            std::fprintf(stderr, "archmgr: cannot list tables: %s\n", err.c_str());
            return 1;
        }
        for (const auto& r : rows) std::printf("%s\n", r[0].asText().c_str());
    }
    return 0;
}
