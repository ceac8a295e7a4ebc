#pragma once

#include <string>

namespace testing_support {

// The folder of this test executable's pages, defined by the executable
// (cef_test_pages in CMake compiles test_pages.cpp into it).
const char* TestPagesDir();

// The HTTP server of a test executable's pages (test_server.py serving
// TestPagesDir()) on 127.0.0.1, started once per test process; it ends
// with the process.
class TestServer {
 public:
  static TestServer& Get();
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  // The same page from the server's second port: another origin.
  std::string OtherOriginUrl(const std::string& path) const;
  // Every path requested so far.
  std::string Requests() const;

 private:
  TestServer();
  int port_ = 0;
  int otherPort_ = 0;
};

// A port of 127.0.0.1 on which nothing listens.
int UnusedPort();

}  // namespace testing_support
