// The platform's file-system calls: whether a path exists, folder creation, and a file written through a
// descriptor. Each operation returns a COdError; IsError tells whether it failed and AsString why.
#pragma once

#include <cstddef>
#include <string>

#include "managers/COdError.h"

class COdPath {
  public:
    // 1 when something exists at the path (a link counts by what it points to), else 0.
    static int Exists(const std::string& path);
};

class COdDirectory {
  public:
    // Creates the folder; with parents, also every missing folder above it. An existing folder is no
    // error.
    static COdError Create(const std::string& path, bool parents);
};

class COdFile {
  public:
    COdFile() = default;
    ~COdFile();
    COdFile(const COdFile&) = delete;
    COdFile& operator=(const COdFile&) = delete;

    // Opens with open(2) flags and the permissions of a created file.
    COdError Open(const std::string& path, int flags, int permissions);
    // Writes all `length` bytes; `written`, when given, receives how many were.
    COdError Write(const void* data, std::size_t length, std::size_t* written);
    COdError Close();
    // Removes the file at the path; the flag is the platform's and changes nothing here.
    static COdError Delete(const std::string& path, bool flag);

  private:
    int m_fd = -1;
};
