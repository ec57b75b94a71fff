// The stored sign-in session through vantory-host, with a real desktop
// keyring: gnome-keyring-daemon on a private session bus, its login keyring
// made and unlocked for the test.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "support/desktop_services.h"
#include "support/file_bytes.h"
#include "support/host_process.h"

namespace vantory::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kToken = "sb-rt.4f1d2c3b5a69788796a5b4c3d2e1f0a9";
constexpr const char* kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path session_file(const fs::path& data) { return data / "Vantory" / "Auth" / "supabase-refresh-token.beta.dpapi"; }

// A session bus of the test's own (the session configuration) with
// gnome-keyring's Secret Service on it; its keyrings live in `dir`.
class PrivateKeyring {
 public:
  explicit PrivateKeyring(const fs::path& dir) : bus_(dir) {
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    fs::create_directories(dir / "home");
    env_ = {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"XDG_DATA_HOME", (dir / "data").string()},
            {"XDG_RUNTIME_DIR", (dir / "run").string()},
            {"HOME", (dir / "home").string()}};
    // --unlock reads the password of the login keyring from standard input;
    // there is none yet, so the daemon makes it with that password, unlocked.
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"sh", "-c",
                                 std::string("exec ") + kKeyringDaemon +
                                     " --foreground --unlock --components=secrets <<END\nkeyring-test-pass\nEND\n"},
        env_);
    if (run_command({"gdbus", "wait", "--session", "--timeout", "15", "org.freedesktop.secrets"}, env_) != 0) {
      throw std::runtime_error("the keyring did not appear on the private bus");
    }
  }
  // What vantory-host needs to reach this keyring.
  std::map<std::string, std::string> host_env() const { return {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}}; }

 private:
  PrivateSystemBus bus_;  // a bus with the session configuration, private to the test
  std::map<std::string, std::string> env_;
  std::unique_ptr<ChildProcess> daemon_;
};

class SessionWithKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kKeyringDaemon)) GTEST_SKIP() << "SKIPPED: gnome-keyring is not installed";
    keyring_ = std::make_unique<PrivateKeyring>(keyring_dir_.path());
  }
  TempDir data_;
  TempDir keyring_dir_;
  std::unique_ptr<PrivateKeyring> keyring_;
};

TEST_F(SessionWithKeyring, StoredSessionLoadsBackAfterARestartAndIsNeverInTheClear) {
  {
    HostProcess host(data_.path(), {}, keyring_->host_env());
    HostReply stored = host.call("session_store", {{"refreshToken", std::string("  ") + kToken + "\n"}});
    ASSERT_TRUE(stored.ok) << stored.error;
    EXPECT_TRUE(stored.value.is_null());
    EXPECT_EQ(host.call("session_load").value, kToken);
    EXPECT_EQ(host.finish(), 0);
    EXPECT_EQ(host.stderr_text().find(kToken), std::string::npos);
  }
  fs::path file = session_file(data_.path());
  ASSERT_TRUE(fs::exists(file));
  std::string on_disk = file_bytes(file);
  EXPECT_EQ(on_disk.find(kToken), std::string::npos);
  EXPECT_EQ(on_disk.find(std::string(kToken).substr(6, 16)), std::string::npos);
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_EQ(file_mode(file.parent_path()), 0700u);
  // The keyring's own files do not hold the token either: it holds only the key.
  for (const auto& entry : fs::recursive_directory_iterator(keyring_dir_.path() / "data")) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(file_bytes(entry.path()).find(kToken), std::string::npos) << entry.path();
    }
  }

  HostProcess again(data_.path(), {}, keyring_->host_env());
  EXPECT_EQ(again.call("session_load").value, kToken);
  EXPECT_TRUE(again.call("session_clear").ok);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(again.call("session_load").value.is_null());
  EXPECT_TRUE(again.call("session_clear").ok);  // already gone: still a success
  EXPECT_EQ(again.finish(), 0);
}

TEST_F(SessionWithKeyring, DamagedOrEmptyFileGivesTheAnswersOfNoSession) {
  HostProcess host(data_.path(), {}, keyring_->host_env());
  ASSERT_TRUE(host.call("session_store", {{"refreshToken", kToken}}).ok);
  fs::path file = session_file(data_.path());
  std::string sealed = file_bytes(file);

  sealed[sealed.size() - 1] ^= 0x40;
  write_bytes(file, sealed);
  HostReply damaged = host.call("session_load");
  EXPECT_FALSE(damaged.ok);
  EXPECT_EQ(damaged.error,
            "Windows DPAPI unprotect failed: the session file is damaged or was sealed with another key");
  EXPECT_EQ(file_bytes(file), sealed);  // a failed load leaves the file

  write_bytes(file, "");
  EXPECT_TRUE(host.call("session_load").value.is_null());
  EXPECT_FALSE(fs::exists(file));

  // The host answered all of it and is still there for a new session.
  ASSERT_TRUE(host.call("session_store", {{"refreshToken", "next-token"}}).ok);
  EXPECT_EQ(host.call("session_load").value, "next-token");
  EXPECT_EQ(host.finish(), 0);
}

TEST_F(SessionWithKeyring, OtherWindowsGetNeitherTheTokenNorAChange) {
  HostProcess host(data_.path(), {}, keyring_->host_env());
  EXPECT_EQ(host.call("session_store", {{"refreshToken", kToken}}, "mini").error,
            "session_store is only available to the main window");
  EXPECT_FALSE(fs::exists(session_file(data_.path())));
  ASSERT_TRUE(host.call("session_store", {{"refreshToken", kToken}}).ok);
  HostReply load = host.call("session_load", json::object(), "dashboard");
  EXPECT_EQ(load.error, "session_load is only available to the main window");
  EXPECT_EQ(host.call("session_clear", json::object(), "mini").error,
            "session_clear is only available to the main window");
  EXPECT_EQ(host.call("session_load").value, kToken);
  EXPECT_EQ(host.finish(), 0);
}

TEST(SessionWithoutKeyring, NothingIsStoredAndTheLogSaysSoWithoutTheToken) {
  TempDir data;
  // A bus address where nothing listens: no Secret Service can be reached.
  HostProcess host(data.path(), {}, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (data.path() / "no-bus").string()}});
  HostReply stored = host.call("session_store", {{"refreshToken", kToken}});
  EXPECT_FALSE(stored.ok);
  EXPECT_EQ(stored.error.rfind("Windows DPAPI protect failed: Secret Service unavailable: ", 0), 0u) << stored.error;
  EXPECT_FALSE(fs::exists(data.path() / "Vantory" / "Auth"));
  EXPECT_TRUE(host.call("session_load").value.is_null());
  EXPECT_TRUE(host.call("session_clear").ok);
  EXPECT_EQ(host.finish(), 0);
  std::string log = host.stderr_text();
  EXPECT_NE(log.find("[AUTH_SESSION] No keyring reachable"), std::string::npos) << log;
  EXPECT_NE(log.find("the sign-in session is not stored"), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(stored.error.find(kToken), std::string::npos);
}

TEST(SessionRefusals, OtherWindowsAndBlankTokens) {
  TempDir data;
  HostProcess host(data.path(), {}, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (data.path() / "no-bus").string()}});
  for (const char* window : {"mini", "dashboard"}) {
    SCOPED_TRACE(window);
    EXPECT_EQ(host.call("session_store", {{"refreshToken", kToken}}, window).error,
              "session_store is only available to the main window");
    EXPECT_EQ(host.call("session_load", json::object(), window).error,
              "session_load is only available to the main window");
    EXPECT_EQ(host.call("session_clear", json::object(), window).error,
              "session_clear is only available to the main window");
  }
  EXPECT_EQ(host.call("session_store", {{"refreshToken", " \t\n "}}).error, "refresh_token is required");
  EXPECT_FALSE(host.call("session_store", json::object()).ok);  // a missing key is an argument error
  EXPECT_FALSE(fs::exists(data.path() / "Vantory" / "Auth"));
  EXPECT_EQ(host.finish(), 0);
}

}  // namespace
}  // namespace vantory::test
