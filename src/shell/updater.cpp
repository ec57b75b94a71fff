/*
 * Downloads over HTTPS with a size limit, turns a release manifest into a ReleaseInfo, compares
 * dotted versions and verifies minisign signatures. Manifest text becomes JSON first and is then
 * checked field by field, so a returned ReleaseInfo has a comparable version, an HTTPS url and a
 * signature text. Fetching and parsing report failure by throwing ipc::ErrorText, while the
 * signature check returns its reason and an empty string means success. During a transfer libcurl
 * calls back on the calling thread to store bytes and feed the progress meter.
 */
#include "shell/updater.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "app/json_text.h"
#include "ipc/call.h"

namespace vantory::shell {
namespace {

// Splits "v1.2.3-rc1" into {1, 2, 3} with prerelease set; in "1.2.3+a-b" the plus comes first, so
// it is not a pre-release. Empty text, "1..2" and "1." each yield an empty part and are refused.
std::optional<std::vector<long>> version_parts(std::string_view v, bool& prerelease) {
  if (!v.empty() && (v[0] == 'v' || v[0] == 'V')) v.remove_prefix(1);
  size_t dash = v.find_first_of("-+");
  prerelease = dash != std::string_view::npos && v[dash] == '-';
  v = v.substr(0, dash);
  std::vector<long> parts;
  size_t start = 0;
  while (start <= v.size()) {
    size_t dot = v.find('.', start);
    std::string_view part = v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Nine digits at most keeps the value within even a 32-bit long, so std::stol cannot throw.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    parts.push_back(std::stol(std::string(part)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Decoded data is shorter than its base64 text, so a buffer of the text's size is enough. With no
// end pointer given, libsodium also refuses unparsed trailing characters.
std::optional<std::string> from_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \r\n",
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A carriage return left in place would become part of the trusted comment's signed text and
    // fail its check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

struct Sink {
  std::string* body;
  size_t limit;
  CURL* curl;
  ProgressMeter* meter;  // none without progress reports
};

// Runs once per received piece. Returning less than n makes libcurl fail the transfer, which
// https_get turns into an error. The test comes before the append, so a body of exactly the limit
// passes and the buffer never exceeds it.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink->body->size() + n > sink->limit) return 0;  // over the limit: abort
  sink->body->append(data, n);
  if (sink->meter) {
    curl_off_t length = -1;
    curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl gives -1 for an unannounced length; 0 is passed on as unknown too.
    sink->meter->chunk(n, length > 0 ? std::optional<uint64_t>(static_cast<uint64_t>(length)) : std::nullopt,
                       ProgressMeter::Clock::now());
  }
  return n;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  bool pre_a = false, pre_b = false;
  auto pa = version_parts(a, pre_a);
  auto pb = version_parts(b, pre_b);
  if (!pa || !pb) return std::nullopt;
  for (size_t i = 0; i < std::max(pa->size(), pb->size()); ++i) {
    // Missing parts count as 0, so "1.2" equals "1.2.0".
    long x = i < pa->size() ? (*pa)[i] : 0, y = i < pb->size() ? (*pb)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached only with equal numbers: "1.2.0-rc1" against "1.2.0" gives -1. The suffix text itself
  // is not compared, so two pre-releases of one version are equal.
  if (pre_a != pre_b) return pre_a ? -1 : 1;
  return 0;
}

nlohmann::json read_manifest_text(std::string_view body) {
  JsonReading read = read_json_text(body, {.max_depth = kJsonDepthLimit});
  if (read.refusal == JsonRefusal::too_deep) throw ipc::ErrorText{"the release manifest is refused: " + read.error};
  if (!read.value) throw ipc::ErrorText{"the release manifest is not JSON"};
  return std::move(*read.value);
}

ReleaseInfo parse_manifest(const nlohmann::json& manifest, std::string_view platform) {
  // A missing key and a value that is not a string both read as empty; notes and date may stay so,
  // the other fields are checked below.
  auto text = [](const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (!manifest.is_object()) throw ipc::ErrorText{"the release manifest is not an object"};
  ReleaseInfo info;
  info.version = text(manifest, "version");
  info.notes = text(manifest, "notes");
  info.date = text(manifest, "pub_date");
  // Only whether the version parses matters here; the order against "0" is ignored.
  if (!compare_versions(info.version, "0")) throw ipc::ErrorText{"the release manifest has no valid version"};
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(std::string(platform))) {
    throw ipc::ErrorText{"the release manifest has no build for " + std::string(platform)};
  }
  const nlohmann::json& build = (*platforms)[std::string(platform)];
  if (!build.is_object()) throw ipc::ErrorText{"the release manifest has no build for " + std::string(platform)};
  info.url = text(build, "url");
  info.signature = text(build, "signature");
  if (info.url.rfind("https://", 0) != 0) throw ipc::ErrorText{"the release download is not an HTTPS address"};
  if (info.signature.empty()) throw ipc::ErrorText{"the release has no signature"};
  return info;
}

// Peels the layers in order: file base64, lines, inner base64, key id, file signature, comment
// signature. The first failure returns its reason.
std::string minisign_check(std::string_view pubkey_b64, std::string_view signature_b64, std::string_view data) {
  if (sodium_init() < 0) return "libsodium could not start";
  auto pub_file = from_base64(pubkey_b64);
  auto sig_file = from_base64(signature_b64);
  if (!pub_file || !sig_file) return "the key or signature is not base64";
  std::vector<std::string> pub_lines = lines_of(*pub_file), sig_lines = lines_of(*sig_file);
  if (pub_lines.size() < 2) return "malformed public key";
  if (sig_lines.size() < 4 || sig_lines[2].rfind("trusted comment: ", 0) != 0) return "malformed signature";
  auto key = from_base64(pub_lines[1]);
  auto sig = from_base64(sig_lines[1]);
  auto global = from_base64(sig_lines[3]);
  // The key is 2 bytes of algorithm, 8 of key id and 32 of Ed25519 key; the signature has the same
  // head and 64 bytes after it. These size checks make the offsets below valid.
  if (!key || key->size() != 42 || key->compare(0, 2, "Ed") != 0) return "malformed public key";
  if (!sig || sig->size() != 74) return "malformed signature";
  if (!global || global->size() != 64) return "malformed signature";
  if (sig->compare(2, 8, *key, 2, 8) != 0) return "the signature was made with another key";
  const auto* pk = reinterpret_cast<const unsigned char*>(key->data() + 10);
  const auto* sig_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  // "ED": the signature covers the BLAKE2b-512 hash of the file; "Ed": the file.
  std::string message;
  if (sig->compare(0, 2, "ED") == 0) {
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  } else if (sig->compare(0, 2, "Ed") == 0) {
    message.assign(data);
  } else {
    return "unknown signature algorithm";
  }
  if (crypto_sign_verify_detached(sig_bytes, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                  pk) != 0) {
    return "signature verification failed";
  }
  // The trusted comment is signed too, so it cannot be swapped.
  std::string trusted = sig->substr(10, 64) + sig_lines[2].substr(std::strlen("trusted comment: "));
  // The second signature covers the 64 bytes of the first followed by the comment without its
  // prefix, which ties the comment to this file.
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(trusted.data()), trusted.size(), pk) != 0) {
    return "trusted comment verification failed";
  }
  return {};
}

// With a 100 ms interval, chunks of 10 bytes at 0, 40 and 100 ms call started at 0 and report 30
// bytes at 100.
void ProgressMeter::chunk(uint64_t bytes, std::optional<uint64_t> content_length, Clock::time_point now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    if (out_.started) out_.started(content_length);
  }
  gathered_ += bytes;
  if (now - last_ < interval_) return;
  last_ = now;
  finish();
}

void ProgressMeter::finish() {
  // Makes a repeated call harmless and keeps empty reports from being sent.
  if (gathered_ == 0) return;
  if (out_.progress) out_.progress(gathered_);
  gathered_ = 0;
}

std::string https_get(const std::string& url, size_t limit, long timeout_seconds, const DownloadProgress* progress) {
  if (url.rfind("https://", 0) != 0) throw ipc::ErrorText{"only HTTPS addresses are fetched"};
  CURL* curl = curl_easy_init();
  if (!curl) throw ipc::ErrorText{"failed to start the download"};
  std::string body;
  // A report a tenth of a second is enough for a bar, and keeps a large download from
  // sending the page thousands of events.
  std::optional<ProgressMeter> meter;
  if (progress) meter.emplace(*progress, std::chrono::milliseconds(100));
  // Holds pointers to locals of this function, which stay valid because curl_easy_perform blocks
  // until the transfer ends.
  Sink sink{&body, limit, curl, meter ? &*meter : nullptr};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // The prefix test above sees only the first address; this holds redirects to HTTPS as well.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Limits the whole transfer, not just a stall, so a large file needs a matching value.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Without this, the page sent with a 404 would be returned as the body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vantory-updater/0.4.1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) throw ipc::ErrorText{std::string("download failed: ") + curl_easy_strerror(code)};
  // Reached only on success; for a download shorter than the interval this sends the only progress
  // report.
  if (meter) meter->finish();
  return body;
}

}  // namespace vantory::shell
