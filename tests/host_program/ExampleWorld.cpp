#include "ExampleWorld.h"

#include <system_error>

namespace fs = std::filesystem;

const std::string& exampleWorldDatabase(std::string& why) {
    static TempFolder folder;
    static std::string failure;
    static const std::string path = [] {
        const std::string db = (folder.path() / "world.db").string();
        const ProgramRun r = runArchmgr(
            "--db " + shellQuoted(db) + " --sql " + shellQuoted((kExampleRequests / "setup.sql").string()),
            folder.path().string());
        if (r.exitCode == 0) return db;
        failure = "setup.sql does not load (exit " + std::to_string(r.exitCode) + "): " + r.output;
        return std::string();
    }();
    why = failure;
    return path;
}

bool copyExampleWorld(const fs::path& db, std::string& why) {
    const std::string& world = exampleWorldDatabase(why);
    if (world.empty()) return false;
    std::error_code ec;
    fs::copy_file(world, db, ec);
    if (ec) why = "the world's database does not copy to " + db.string() + ": " + ec.message();
    return !ec;
}
