/*
 * Starts the Python page server through a Unix shell and builds URLs for it. The first Get() runs
 * the constructor, which starts Winsock, launches the script, polls a file for the two ports and
 * leaves a thread renewing the heartbeat file. HttpGet and UnusedPort need the Winsock started
 * there.
 */
#include "support/test_server.h"

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "runtime/common/unique_name.h"
#include "runtime/engine/wine_paths.h"
#include "support/process.h"
#include "support/wait_until.h"

namespace testing_support {

namespace {

constexpr DWORD kStartTimeoutMs = 15000;

// HTTP/1.0 without keep-alive has the server close the connection after its answer, which ends the
// recv loop. Returns what follows the blank line after the headers, or an empty string when the
// connection fails.
std::string HttpGet(int port, const std::string& path) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    char buffer[4096];
    int got;
    while ((got = recv(s, buffer, sizeof(buffer), 0)) > 0) response.append(buffer, got);
  }
  closesocket(s);
  const size_t body = response.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : response.substr(body + 4);
}

// Rewrites the heartbeat file, which moves its modification time.
void Beat(const std::wstring& path) { WriteTextFile(path, "alive"); }

}  // namespace

TestServer& TestServer::Get() {
  static TestServer server;
  return server;
}

TestServer::TestServer() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const std::string portFile = cef_runtime::UniqueName("/tmp/test-server-");
  const auto alive = cef_runtime::WindowsPathOf(portFile + ".alive");
  // Written before the launch, so the file is already there when the server runs.
  Beat(*alive);
  // The server's output goes nowhere: it must not hold the test's own
  // output open.
  const std::wstring script = L"exec /usr/bin/python3 '" + Widen(TEST_SERVER_SCRIPT) + L"' '" +
                              Widen(TestPagesDir()) + L"' '" + Widen(portFile) + L"' </dev/null >/dev/null 2>&1";
  if (!cef_runtime::StartUnixShell(script)) {
    ADD_FAILURE() << "cannot start the test server";
    return;
  }
  const auto windowsPath = cef_runtime::WindowsPathOf(portFile);
  WaitUntil([&] {
    const auto bytes = ReadFileBytes(*windowsPath);
    // The file holds both ports as text: "8001 8002" sets `port_` to 8001 and `otherPort_` to
    // 8002. While it is missing or empty, `port_` stays 0 and the wait goes on.
    if (!bytes.empty()) sscanf(std::string(bytes.begin(), bytes.end()).c_str(), "%d %d", &port_, &otherPort_);
    return port_ != 0;
  }, kStartTimeoutMs);
  DeleteFileW(windowsPath->c_str());
  if (port_ == 0) ADD_FAILURE() << "the test server did not start";
  // The heartbeat that keeps the server; it stops with this process.
  std::thread([path = *alive] {
    for (;;) {
      Sleep(500);
      Beat(path);
    }
  }).detach();
}

std::string TestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TestServer::OtherOriginUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(otherPort_) + path;
}

std::string TestServer::Requests() const { return HttpGet(port_, "/requests"); }

int UnusedPort() {
  TestServer::Get();  // Winsock is started
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, which lets the system choose a free one; getsockname reads it back.
  // The socket never listens, and closing it frees the port.
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  int length = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);
  return ntohs(address.sin_port);
}

}  // namespace testing_support
