#pragma once
// The real service for the tests that talk to it: a fresh PostgreSQL cluster in a temporary folder
// and the vantory-cloud built beside this test program, on a free loopback port with its test
// routes on (through scripts/cloud-service.sh). One per test suite; stopped when the suite ends.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>

namespace vantory::cloud::testing {

inline const char* kKey = "vantory-local-publishable-key";

struct Answer {
  int status = 0;
  nlohmann::json body;
  std::string text;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

class LiveService {
 public:
  LiveService() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path binary = exe.parent_path() / "vantory-cloud";
    std::filesystem::path root = exe.parent_path();
    while (!root.empty() && !std::filesystem::exists(root / "scripts/cloud-service.sh")) {
      if (root == root.parent_path()) throw std::runtime_error("scripts/cloud-service.sh not found above the test");
      root = root.parent_path();
    }
    script_ = (root / "scripts/cloud-service.sh").string();
    char pattern[] = "/tmp/vantory-cloud-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    const std::string out =
        run(script_ + " start " + dir_ + " --port 0 --test-routes --fast --binary " + binary.string() + " 2>&1");
    std::smatch match;
    if (!std::regex_search(out, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) {
      stop();
      throw std::runtime_error("the cloud service did not start: " + out);
    }
    port_ = std::stoi(match[1]);
  }
  ~LiveService() { stop(); }
  LiveService(const LiveService&) = delete;
  LiveService& operator=(const LiveService&) = delete;

  int port() const { return port_; }
  const std::string& dir() const { return dir_; }

  // The service's process id (for its memory figures).
  int pid() const {
    std::ifstream in(dir_ + "/cloud.pid");
    int pid = 0;
    in >> pid;
    return pid;
  }

  // Resident memory of the service in KiB.
  long rss_kib() const {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
  }

  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
    c->set_connection_timeout(10);
    c->set_read_timeout(60);
    return c;
  }

  // One call with the publishable key (and a bearer token when given).
  Answer call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
              const std::string& token = "", httplib::Headers extra = {}) const {
    auto c = client();
    httplib::Headers headers = {{"apikey", kKey}, {"Authorization", "Bearer " + (token.empty() ? kKey : token)}};
    for (auto& h : extra) headers.insert(h);
    const std::string text = body.is_null() ? "" : body.dump();
    httplib::Result res = method == "GET"     ? c->Get(path.c_str(), headers)
                          : method == "POST"  ? c->Post(path.c_str(), headers, text, "application/json")
                          : method == "PUT"   ? c->Put(path.c_str(), headers, text, "application/json")
                          : method == "PATCH" ? c->Patch(path.c_str(), headers, text, "application/json")
                                              : c->Delete(path.c_str(), headers, text, "application/json");
    Answer a;
    if (!res) return a;
    a.status = res->status;
    a.text = res->body;
    a.headers = res->headers;
    a.body = nlohmann::json::parse(res->body, nullptr, false);
    return a;
  }

  Answer test_route(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr) const {
    return call(method, "/test/v1" + path, body);
  }

  void reset() const { test_route("POST", "/reset"); }

  // A confirmed account; answers its id.
  std::string create_user(const std::string& email, const std::string& password) const {
    return test_route("POST", "/users", {{"email", email}, {"password", password}}).body["user"]["id"];
  }

  std::string last_code(const std::string& email) const {
    auto mails = test_route("GET", "/mailbox?email=" + email).body;
    std::string code;
    for (const auto& m : mails) {
      if (m["code"].is_string()) code = m["code"];
    }
    return code;
  }

  // SQL as the database owner; the first column of the first row (empty when none).
  std::string sql(const std::string& query) const {
    std::string psql = "psql -h " + dir_ + "/run -U postgres -d vantory -AtX -v ON_ERROR_STOP=1 -c \"" + query + "\"";
    if (geteuid() == 0) psql = "runuser -u postgres -- " + psql;
    std::string out = run(psql);
    while (!out.empty() && (out.back() == '\n')) out.pop_back();
    return out.substr(0, out.find('\n'));
  }

 private:
  static std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
  }
  void stop() {
    if (dir_.empty()) return;
    run(script_ + " stop " + dir_ + " >/dev/null 2>&1");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
  std::string script_;
  std::string dir_;
  int port_ = 0;
};

// A suite that shares one service: started before its first case, emptied before each case,
// stopped after its last.
class ServiceSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new LiveService(); }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override { service->reset(); }
  static inline LiveService* service = nullptr;
};

}  // namespace vantory::cloud::testing
