// The updater's pure parts: versions, the manifest and the minisign check.
#include <gtest/gtest.h>
#include <sodium.h>

#include "ipc/call.h"
#include "shell/config.h"
#include "shell/updater.h"

namespace vantory::shell {
namespace {

std::string b64(std::string_view bytes) {
  // The length macro counts the terminating NUL that sodium_bin2base64 writes, so the buffer has
  // room for it and the last byte is dropped afterwards. Left in, that NUL would become part of
  // the text and spoil any text it is joined to.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// A minisign key pair and signatures made the way the minisign tool makes them.
struct Signer {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08";
  Signer() {
    // sodium_init returns 1 when the library is already initialised, as it is from the second
    // Signer in a process on, so only a negative result is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk, sk);
  }
  std::string pubkey_file() const {
    // The key blob is the two-letter algorithm mark, the 8-byte id and the 32-byte public key, 42
    // bytes in all. It is encoded once as the second line, then the whole two-line file is encoded
    // again. The id in the comment line is the same eight bytes, written last byte first.
    std::string blob = "Ed" + key_id + std::string(reinterpret_cast<const char*>(pk), sizeof pk);
    return b64("untrusted comment: minisign public key 0807060504030201\n" + b64(blob) + "\n");
  }
  std::string raw_sign(std::string_view message) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
  // Builds a four-line signature file, itself encoded once more. There are two signatures: one
  // over the data and a global one over the first signature followed by the trusted comment, which
  // ties that comment to this signature.
  std::string signature_file(std::string_view data, bool prehashed, std::string trusted = "timestamp:1 file:x") const {
    std::string message(data);
    if (prehashed) {
      // In the prehashed form the 64-byte BLAKE2b hash of the data is signed instead of the data.
      // The mark in the blob has to agree, "ED" for prehashed and "Ed" for plain, since it tells
      // the reader which message to verify.
      message.assign(crypto_generichash_BYTES_MAX, '\0');
      crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    }
    std::string sig = raw_sign(message);
    std::string global = raw_sign(sig + trusted);
    std::string blob = std::string(prehashed ? "ED" : "Ed") + key_id + sig;
    return b64("untrusted comment: signature from minisign secret key\n" + b64(blob) + "\ntrusted comment: " + trusted +
               "\n" + b64(global) + "\n");
  }
};

TEST(Updater, ComparesVersions) {
  // Parts are compared as numbers, so 0.4.10 is above 0.4.9, and missing parts count as zero, so
  // 1.0 equals 1.0.0. A leading v is ignored, and a pre-release such as 1.0.0-beta ranks below its
  // release.
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {{"0.4.1", "0.4.1", 0},  {"0.4.2", "0.4.1", 1},       {"0.4.10", "0.4.9", 1}, {"1.0", "1.0.0", 0},
               {"v1.2.0", "1.1.9", 1}, {"1.0.0-beta", "1.0.0", -1}, {"0.3.99", "0.4.0", -1}};
  for (const Case& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // An empty part, as in "1..2" or "1.2.", is refused rather than read as zero.
  for (const char* bad : {"", "1..2", "x.y", "1.2.a", "1.2."}) EXPECT_FALSE(compare_versions(bad, "1.0")) << bad;
}

TEST(Updater, ReadsTheManifestAndRefusesPlainHttp) {
  // One valid manifest is changed a field at a time.
  nlohmann::json manifest = {{"version", "0.5.0"},
                             {"notes", "n"},
                             {"pub_date", "2026-01-01T00:00:00Z"},
                             {"platforms", {{"linux-x86_64", {{"url", "https://d/x"}, {"signature", "c2ln"}}}}}};
  ReleaseInfo info = parse_manifest(manifest, "linux-x86_64");
  EXPECT_EQ(info.version, "0.5.0");
  EXPECT_EQ(info.url, "https://d/x");
  EXPECT_THROW(parse_manifest(manifest, "windows-x86_64"), ipc::ErrorText);
  manifest["platforms"]["linux-x86_64"]["url"] = "http://d/x";
  EXPECT_THROW(parse_manifest(manifest, "linux-x86_64"), ipc::ErrorText);
  // The good address is put back before the signature is emptied, so the next refusal can come
  // only from the signature.
  manifest["platforms"]["linux-x86_64"]["url"] = "https://d/x";
  manifest["platforms"]["linux-x86_64"]["signature"] = "";
  EXPECT_THROW(parse_manifest(manifest, "linux-x86_64"), ipc::ErrorText);
  EXPECT_THROW(parse_manifest({{"version", "soon"}}, "linux-x86_64"), ipc::ErrorText);
}

TEST(Updater, ADownloadedManifestIsReadWithANestingLimit) {
  // Returns the text of the refusal, or "read" if there was none, so a body accepted by mistake
  // shows up as a plain mismatch.
  auto refusal = [](const std::string& body) {
    try {
      read_manifest_text(body);
      return std::string("read");
    } catch (const ipc::ErrorText& e) {
      return e.text;
    }
  };
  EXPECT_EQ(read_manifest_text(R"({"version": "0.5.0", "platforms": {}})")["version"], "0.5.0");
  // The brackets are balanced, so this is well-formed JSON and only its depth of 200000 can be the
  // reason for refusal. The limit has to act during reading, before such depth can use up the
  // stack of a recursive reader.
  std::string deep = "{\"version\": \"0.5.0\", \"notes\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(refusal(deep), "the release manifest is refused: JSON nested deeper than 512 levels");
  EXPECT_EQ(refusal("<html>moved</html>"), "the release manifest is not JSON");
}

TEST(Updater, MinisignAcceptsOnlyTheKeysOwnSignature) {
  Signer signer, stranger;
  std::string data = "release build bytes";
  for (bool prehashed : {false, true}) {
    std::string sig = signer.signature_file(data, prehashed);
    EXPECT_EQ(minisign_check(signer.pubkey_file(), sig, data), "") << prehashed;
    EXPECT_EQ(minisign_check(signer.pubkey_file(), sig, data + "!"), "signature verification failed");
    // The stranger shares the signer's key id, so an id comparison alone would let this pass; the
    // key itself has to make the difference.
    EXPECT_EQ(minisign_check(stranger.pubkey_file(), sig, data).empty(), false);
  }
  // A trusted comment swapped after signing.
  std::string sig = signer.signature_file(data, true);
  // Decoded base64 is shorter than its text, so a buffer of the encoded size is enough; len then
  // gives the real length to cut it to.
  std::string text(sig.size(), '\0');
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), sig.data(), sig.size(), nullptr, &len,
                    nullptr, sodium_base64_VARIANT_ORIGINAL);
  text.resize(len);
  // Only the trusted comment changes, so the signature over the data still verifies and the
  // failure must come from the global signature.
  text.replace(text.find("timestamp:1"), 11, "timestamp:2");
  EXPECT_EQ(minisign_check(signer.pubkey_file(), b64(text), data), "trusted comment verification failed");
  EXPECT_EQ(minisign_check("%%%", sig, data), "the key or signature is not base64");
  EXPECT_EQ(minisign_check(signer.pubkey_file(), b64("one line\n"), data), "malformed signature");
}

TEST(Updater, TheBuiltInKeyIsAMinisignPublicKey) {
  // Any signature made elsewhere fails on the signature, not on the key's form.
  Signer other;
  // Getting this answer, rather than one about base64 or a malformed signature, shows that the
  // built-in key was decoded and compared.
  EXPECT_EQ(minisign_check(updater_settings().pubkey, other.signature_file("x", true), "x"),
            "the signature was made with another key");
}

TEST(Updater, FetchesHttpsOnly) {
  EXPECT_THROW(https_get("http://127.0.0.1:1/latest.json", 10, 1), ipc::ErrorText);
  EXPECT_THROW(https_get("file:///etc/passwd", 10, 1), ipc::ErrorText);
}

// The reports a download sends add up to what arrived: "started" once with the
// announced length, then the bytes gathered at most once an interval, the rest
// at the end.
TEST(Updater, ProgressReportsAddUpToTheBytesReceived) {
  using namespace std::chrono_literals;
  std::vector<std::optional<uint64_t>> started;
  std::vector<uint64_t> reports;
  ProgressMeter meter(
      {[&](std::optional<uint64_t> n) { started.push_back(n); }, [&](uint64_t n) { reports.push_back(n); }}, 100ms);
  // The clock starts a full second past its zero point, far more than the interval. The first
  // chunk still must not be reported, so the interval has to count from that chunk and not from a
  // zero time.
  auto t0 = ProgressMeter::Clock::time_point{} + 1s;
  meter.chunk(10, 100, t0);          // starts; under the interval
  meter.chunk(20, 100, t0 + 50ms);   // still gathering
  meter.chunk(30, 100, t0 + 120ms);  // 60 reported
  meter.chunk(5, 100, t0 + 130ms);   // gathering again
  meter.finish();                    // the last 5
  meter.finish();                    // nothing left: no report
  EXPECT_EQ(started, (std::vector<std::optional<uint64_t>>{100}));
  EXPECT_EQ(reports, (std::vector<uint64_t>{60, 5}));

  std::vector<std::optional<uint64_t>> unknown;
  // An unknown length is still announced once, as an empty optional. The byte callback is null
  // here, and finish with one byte gathered must cope with that.
  ProgressMeter quiet({[&](std::optional<uint64_t> n) { unknown.push_back(n); }, nullptr}, 100ms);
  quiet.chunk(1, std::nullopt, t0);
  quiet.finish();
  EXPECT_EQ(unknown, (std::vector<std::optional<uint64_t>>{std::nullopt}));
}

}  // namespace
}  // namespace vantory::shell
