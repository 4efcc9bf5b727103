// A fresh database file for each test, with every declared table.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TempDatabase {
  public:
    TempDatabase();
    ~TempDatabase();
    const std::string& path() const { return m_path; }

  private:
    std::string m_dir;
    std::string m_path;
};

class DbTest : public ::testing::Test {
  protected:
    TempDatabase db;
};

// Runs SQL directly on the calling thread's connection; fails the test on an error.
void execSql(const std::string& sql);
// The first column of the first row of a query, as text ("" when there is no row).
std::string queryText(const std::string& sql);
long long queryInt(const std::string& sql);
