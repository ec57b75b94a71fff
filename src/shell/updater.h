#pragma once
// The signed self-update: the release manifest, version comparison and the
// minisign (Ed25519) check of a downloaded file. Pure where it can be.
#include <nlohmann/json.hpp>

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

// HTTPS GET of at most `limit` bytes; throws ipc::ErrorText. Blocking.
std::string https_get(const std::string& url, size_t limit, long timeout_seconds);

}  // namespace vantory::shell
