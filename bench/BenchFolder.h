// A folder of a benchmark's own under ARCHMGR_BENCH_DIR (e.g. /dev/shm, which keeps disk writes out of the
// figures), else /tmp, removed afterwards; the service log goes there while it stands.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("ARCHMGR_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/archmgr-bench-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "cannot create a folder like %s\n", tmpl.c_str());
            std::exit(1);
        }
        m_dir = tmpl;
        setenv("ARCHMGR_LOG_DIR", m_dir.c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // Writes a file of the folder; its path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = m_dir / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    const std::filesystem::path& path() const { return m_dir; }

  private:
    std::filesystem::path m_dir;
};
