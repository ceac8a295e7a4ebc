#pragma once

#include <string>

namespace testing_support {

// The HTTP server of a test executable's pages (test_server.py serving
// TEST_PAGES_DIR) on 127.0.0.1, started once per test process; it ends
// with the process.
class TestServer {
 public:
  static TestServer& Get();
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  // Every path requested so far.
  std::string Requests() const;

 private:
  TestServer();
  int port_ = 0;
};

// A port of 127.0.0.1 on which nothing listens.
int UnusedPort();

}  // namespace testing_support
