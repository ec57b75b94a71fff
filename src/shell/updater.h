#pragma once
// The signed self-update: the release manifest, version comparison and the
// minisign (Ed25519) check of a downloaded file. Pure where it can be.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::shell {

// Compares dotted versions ("1.2.10" > "1.2.9"; a pre-release "-x" sorts
// before its release). nullopt when either is not a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

struct ReleaseInfo {
  std::string version;
  std::string date;
  std::string notes;
  std::string url;        // HTTPS only
  std::string signature;  // base64 of the minisign signature file
};

// The manifest's JSON text as downloaded, read with the nesting limit of
// every outside text; throws ipc::ErrorText when it is not JSON or too deep.
nlohmann::json read_manifest_text(std::string_view body);

// The release for this platform from the manifest
// {version, notes, pub_date, platforms: {"linux-x86_64": {url, signature}}};
// throws ipc::ErrorText on a malformed manifest or a non-HTTPS url.
ReleaseInfo parse_manifest(const nlohmann::json& manifest, std::string_view platform);

// Checks `data` against a minisign signature with the given public key, both
// in base64 of their file form. Empty when good, else why not.
std::string minisign_check(std::string_view pubkey_b64, std::string_view signature_b64, std::string_view data);

// What a download tells as it goes: its announced length once (none when the
// server sent none), then the bytes received since the last report.
struct DownloadProgress {
  std::function<void(std::optional<uint64_t> content_length)> started;
  std::function<void(uint64_t chunk_length)> progress;
};

// Turns the transfer's many small chunks into a few reports: "started" with the
// first chunk, then the bytes gathered at most once an interval, and whatever
// is left at `finish`, so the reports always add up to what was received.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;
  ProgressMeter(DownloadProgress out, std::chrono::milliseconds interval) : out_(std::move(out)), interval_(interval) {}
  void chunk(uint64_t bytes, std::optional<uint64_t> content_length, Clock::time_point now);
  void finish();

 private:
  DownloadProgress out_;
  std::chrono::milliseconds interval_;
  bool started_ = false;
  uint64_t gathered_ = 0;
  Clock::time_point last_{};
};

// HTTPS GET of at most `limit` bytes; throws ipc::ErrorText. Blocking. With
// `progress`, reports as the body arrives (from the calling thread).
std::string https_get(const std::string& url, size_t limit, long timeout_seconds,
                      const DownloadProgress* progress = nullptr);

}  // namespace vantory::shell
