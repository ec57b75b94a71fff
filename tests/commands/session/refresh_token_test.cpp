// The stored sign-in session against an in-memory keyring.
#include "commands/session/refresh_token.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "commands/session/sealed_token.h"
#include "commands/session/session_file.h"
#include "ipc/call.h"
#include "platform/fake/fake_secret_store.h"
#include "support/file_bytes.h"
#include "support/host_process.h"

namespace vantory::commands::session {
namespace {
namespace fs = std::filesystem;
using platform::fake::FakeSecretStore;
using test::file_bytes;
using test::file_mode;

constexpr std::string_view kToken = "v1.rt-7f3b9c2d4e5a6b7c8d9e0f1a2b3c";

// Puts raw bytes in place of the session file, making its folders first. The stream is a temporary
// that closes at the end of the statement, so the bytes are written out before the function
// returns.
void write_bytes(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Turns a thrown error text into a value to compare. Other exception types pass through and fail
// the test, and an action that does not throw gives a text that matches none of the expected
// errors.
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const ipc::ErrorText& e) {
    return e.text;
  }
  return "(no error)";
}

// googletest builds a new fixture for each test, so folder and keyring start empty. The file path
// is made from dir, which must therefore stay declared before it. The folders on that path do not
// exist yet.
struct SessionStore : ::testing::Test {
  test::TempDir dir;
  FakeSecretStore keyring;
  fs::path file = dir.path() / "Vantory" / "Auth" / std::string(kSessionFileName);
};

TEST_F(SessionStore, StoredTokenLoadsBackSealedInAPrivateFile) {
  store_refresh_token(keyring, file, kToken);
  EXPECT_EQ(load_refresh_token(keyring, file), std::string(kToken));

  std::string on_disk = file_bytes(file);
  // Searches for the whole token and for its first 12 characters, so a partly readable copy fails
  // as well.
  EXPECT_EQ(on_disk.find(kToken), std::string::npos);
  EXPECT_EQ(on_disk.find(kToken.substr(0, 12)), std::string::npos);
  EXPECT_GT(on_disk.size(), kToken.size());  // nonce and tag around the ciphertext
  // The owner may read and write the file, and the folder is closed to everybody else too.
  EXPECT_EQ(file_mode(file), 0600u);
  EXPECT_EQ(file_mode(file.parent_path()), 0700u);
  // Only the file itself: no temporary left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  // One key in the keyring, shown under a name a user recognises; not the token.
  EXPECT_EQ(keyring.item_count(), 1u);
  EXPECT_EQ(keyring.label_of(kSessionKeyItem), "Vantory session key");
  EXPECT_NE(keyring.lookup(kSessionKeyItem), std::string(kToken));
}

TEST_F(SessionStore, LaterStoreReplacesTheTokenWithTheSameKey) {
  store_refresh_token(keyring, file, "first-token");
  // Kept for comparison: the second store must reuse this key and not make a new one.
  auto key = keyring.lookup(kSessionKeyItem);
  std::string first = file_bytes(file);
  store_refresh_token(keyring, file, "second-token");
  EXPECT_EQ(load_refresh_token(keyring, file), "second-token");
  EXPECT_EQ(keyring.lookup(kSessionKeyItem), key);
  EXPECT_NE(file_bytes(file), first);
  // Sealing the same token twice gives different bytes (a fresh nonce each time).
  store_refresh_token(keyring, file, "second-token");
  std::string again = file_bytes(file);
  store_refresh_token(keyring, file, "second-token");
  EXPECT_NE(file_bytes(file), again);
}

TEST_F(SessionStore, WiderFolderIsMadePrivateAgain) {
  fs::create_directories(file.parent_path());
  // Opens an existing folder to everybody first. Setting the mode just when the folder is created
  // would not be enough to pass.
  fs::permissions(file.parent_path(), fs::perms::all);
  store_refresh_token(keyring, file, kToken);
  EXPECT_EQ(file_mode(file.parent_path()), 0700u);
}

TEST_F(SessionStore, NoKeyringStoresNothingAndSaysSoWithoutTheToken) {
  // Without a keyring there is nowhere to keep the key, so the store must fail before it writes,
  // and neither the error nor the log may hold the token.
  keyring.set_reachable(false);
  ::testing::internal::CaptureStderr();
  std::string error = error_of([&] { store_refresh_token(keyring, file, kToken); });
  std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error,
            "Windows DPAPI protect failed: Secret Service unavailable: Could not connect: No such file or directory");
  EXPECT_NE(logged.find("the sign-in session is not stored"), std::string::npos) << logged;
  EXPECT_EQ(logged.find(kToken), std::string::npos);
  // Not even the folder exists, so the key has to be obtained before anything is created on disk.
  EXPECT_FALSE(fs::exists(file.parent_path()));
  // With no file to open, the load answers "no session" and does not report the unreachable
  // keyring.
  EXPECT_EQ(load_refresh_token(keyring, file), std::nullopt);
}

TEST_F(SessionStore, NoFileAndEmptyFileAreNoSession) {
  EXPECT_EQ(load_refresh_token(keyring, file), std::nullopt);
  // An empty file counts as no session, and loading it also removes it, as the check on the file
  // below shows.
  write_bytes(file, "");
  EXPECT_EQ(load_refresh_token(keyring, file), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
  // With no keyring either: nothing to open, so still no session.
  keyring.set_reachable(false);
  EXPECT_EQ(load_refresh_token(keyring, file), std::nullopt);
}

// Each case damages either the file or the key after a good store. The load must throw the
// matching text and leave the file as it found it.
TEST_F(SessionStore, DamagedSessionIsRefusedAndLeftInPlace) {
  struct Case {
    const char* name;
    std::function<void(FakeSecretStore&, const fs::path&)> damage;
    std::string error;
  };
  const std::string damaged =
      "Windows DPAPI unprotect failed: the session file is damaged or was sealed with another key";
  std::vector<Case> cases = {
      {"one byte changed",
       [](FakeSecretStore&, const fs::path& f) {
         // Flips one bit in the middle of the file. The seal has to notice this and must not
         // return a slightly different token.
         std::string b = file_bytes(f);
         b[b.size() / 2] ^= 0x01;
         write_bytes(f, b);
       },
       damaged},
      {"cut short", [](FakeSecretStore&, const fs::path& f) { write_bytes(f, file_bytes(f).substr(0, 30)); }, damaged},
      {"shorter than nonce and tag", [](FakeSecretStore&, const fs::path& f) { write_bytes(f, "x"); }, damaged},
      {"plain text token", [](FakeSecretStore&, const fs::path& f) { write_bytes(f, kToken); }, damaged},
      {"sealed with another key",
       [](FakeSecretStore&, const fs::path& f) { write_bytes(f, seal_token(new_session_key(), kToken)); }, damaged},
      {"too large",
       [](FakeSecretStore&, const fs::path& f) { write_bytes(f, std::string(kSessionFileMaxBytes + 1, 'a')); },
       "Windows DPAPI unprotect failed: the session file is damaged"},
      {"key emptied in the keyring", [](FakeSecretStore& k, const fs::path&) { k.put(kSessionKeyItem, ""); },
       "Windows DPAPI unprotect failed: the session key in the keyring is damaged"},
      {"key not base64", [](FakeSecretStore& k, const fs::path&) { k.put(kSessionKeyItem, "not a key!"); },
       "Windows DPAPI unprotect failed: the session key in the keyring is damaged"},
      {"keyring unreachable", [](FakeSecretStore& k, const fs::path&) { k.set_reachable(false); },
       "Windows DPAPI unprotect failed: Secret Service unavailable: Could not connect: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file path is shared by the cases, so a new keyring and a full store undo the previous
    // damage. The damage has to come after the store, which would otherwise overwrite it.
    FakeSecretStore fresh;
    store_refresh_token(fresh, file, kToken);
    c.damage(fresh, file);
    // Read after the damage, so the comparison below shows that a refused load neither repairs nor
    // deletes the file.
    std::string before = file_bytes(file);
    EXPECT_EQ(error_of([&] { load_refresh_token(fresh, file); }), c.error);
    EXPECT_EQ(file_bytes(file), before);
  }
}

TEST_F(SessionStore, KeyringWithoutKeyCannotOpenAnOlderFile) {
  store_refresh_token(keyring, file, kToken);
  // Reachable but empty, which has its own text, apart from an unreachable keyring or a damaged
  // key. The file stays, so the right keyring could still open it.
  FakeSecretStore other;
  EXPECT_EQ(error_of([&] { load_refresh_token(other, file); }),
            "Windows DPAPI unprotect failed: the keyring holds no session key");
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(SessionStore, DamagedKeyIsReplacedOnTheNextStore) {
  // A load refuses a key it cannot decode, but a store may replace it, since it writes a newly
  // sealed file along with the new key.
  keyring.put(kSessionKeyItem, "garbage");
  store_refresh_token(keyring, file, kToken);
  EXPECT_TRUE(decode_session_key(*keyring.lookup(kSessionKeyItem)).has_value());
  EXPECT_EQ(load_refresh_token(keyring, file), std::string(kToken));
}

TEST_F(SessionStore, SealedBytesThatAreNotTextAreRefused) {
  // The test puts its own key in the keyring so that it can seal bytes of its choice.
  std::string key = new_session_key();
  keyring.put(kSessionKeyItem, encode_session_key(key));
  // The byte 0xff does not occur in valid UTF-8. The seal itself opens correctly here, so it is
  // the later text check that must refuse. The space after \xfe also ends the hex escape.
  write_bytes(file, seal_token(key, "\xff\xfe token"));
  EXPECT_EQ(error_of([&] { load_refresh_token(keyring, file); }),
            "session token utf8 decode failed: invalid utf-8 sequence");
}

TEST_F(SessionStore, ClearRemovesAndAGoneFileIsCleared) {
  store_refresh_token(keyring, file, kToken);
  clear_refresh_token(file);
  EXPECT_FALSE(fs::exists(file));
  // Clearing twice is no error, so a caller need not check first whether a session exists.
  EXPECT_NO_THROW(clear_refresh_token(file));
  EXPECT_EQ(load_refresh_token(keyring, file), std::nullopt);
}

TEST_F(SessionStore, FolderThatIsAFileGivesTheDirectoryText) {
  // Puts an ordinary file where the folder should be, so the folder cannot be made. The check
  // covers the start of the message alone, as the rest may vary.
  write_bytes(file.parent_path(), "not a folder");
  EXPECT_EQ(error_of([&] { store_refresh_token(keyring, file, kToken); }).rfind("session store directory failed: ", 0),
            0u);
}

TEST(SessionKey, EncodingRoundTripsOnlyWholeKeys) {
  std::string key = new_session_key();
  ASSERT_EQ(key.size(), kSessionKeyBytes);
  EXPECT_EQ(decode_session_key(encode_session_key(key)), key);
  EXPECT_NE(new_session_key(), key);
  // Decodes without trouble but gives 31 bytes, and a key of the wrong length is refused.
  EXPECT_EQ(decode_session_key(encode_session_key(key.substr(0, 31))), std::nullopt);
  // Text added after a whole key makes it invalid; it is not ignored.
  EXPECT_EQ(decode_session_key(encode_session_key(key) + "AA=="), std::nullopt);
  EXPECT_EQ(decode_session_key(""), std::nullopt);
}

// Puts environment variables back as they were when it goes.
class SavedEnv {
 public:
  // Copies the values at once, because the pointer from getenv may not survive a later setenv. A
  // variable that was not set is kept as nullopt, apart from one set to empty text.
  explicit SavedEnv(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* value = std::getenv(name.c_str());
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Variables that were not set before are removed again and not left as empty text. This also
  // runs when an assertion ends the test early.
  ~SavedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  // Pairs of a name and its earlier value, where nullopt means the variable was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SessionPath, FollowsTheDataFolderBase) {
  // Must come before the first setenv, or it would save the test's own values.
  SavedEnv saved({"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"});
  ::setenv("LOCALAPPDATA", "/tmp/base", 1);
  // LOCALAPPDATA wins when it is set, whatever the other two hold.
  EXPECT_EQ(refresh_token_path(), fs::path("/tmp/base/Vantory/Auth/supabase-refresh-token.beta.dpapi"));
  ::unsetenv("LOCALAPPDATA");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/u", 1);
  // XDG_DATA_HOME is cleared as well, so a value from the machine running the test cannot decide
  // the path. What remains is .local/share below HOME.
  EXPECT_EQ(refresh_token_path(), fs::path("/home/u/.local/share/Vantory/Auth/supabase-refresh-token.beta.dpapi"));
  ::unsetenv("HOME");
  // With none of the three set there is no base folder, and the function throws instead of giving
  // a relative path.
  EXPECT_EQ(error_of([] { refresh_token_path(); }), "Could not determine Windows local app data directory");
}

}  // namespace
}  // namespace vantory::commands::session
