// The cloud service's address and key: overrides, refusals and the policy.
#include <gtest/gtest.h>

#include "shell/cloud/cloud_config.h"

namespace vantory::shell {
namespace {

TEST(CloudConfig, TheEnvironmentReplacesTheBuildSettings) {
  // The trailing slash is removed, so paths can be appended to the address without doubling it.
  CloudConfig c = resolve_cloud_config("http://127.0.0.1:40001/", "k1");
  EXPECT_EQ(c.url, "http://127.0.0.1:40001");
  EXPECT_EQ(c.publishable_key, "k1");
  EXPECT_TRUE(c.configured());
  // Set but empty: this run has no key, whatever the build carries.
  EXPECT_FALSE(resolve_cloud_config("http://127.0.0.1:40001", "").configured());
  // Both parts are needed: a key without an address is as unconfigured as an address without a
  // key.
  EXPECT_FALSE(resolve_cloud_config("", "k1").configured());
}

// The address is written into the content security policy, where a space starts another source and
// a semicolon another directive. Such characters, a missing host, user information or a scheme
// other than http or https leave the address empty rather than partly cleaned.
TEST(CloudConfig, AnAddressThatIsNotHttpOrCouldLeaveTheHeaderIsDropped) {
  for (const char* bad : {"ftp://x", "127.0.0.1:54321", "http://", "http://a b", "http://x;script-src *", "http://x'",
                          "https://user@host", "javascript:alert(1)"}) {
    EXPECT_EQ(resolve_cloud_config(bad, "k").url, "") << bad;
  }
  // The key is held to its own character check, and a semicolon empties it.
  EXPECT_EQ(resolve_cloud_config("http://k", "a;b").publishable_key, "");
}

// Scheme, host and port remain; path and query go. A WebSocket address has no origin here, because
// the input has to be http or https.
TEST(CloudConfig, OriginOfAnAddress) {
  EXPECT_EQ(cloud_origin("http://127.0.0.1:54321/rest/v1?x=1"), "http://127.0.0.1:54321");
  EXPECT_EQ(cloud_origin("https://proj.example.co"), "https://proj.example.co");
  EXPECT_EQ(cloud_origin("wss://x"), std::nullopt);
}

TEST(CloudConfig, ThePolicyConnectsToTheConfiguredServiceOnly) {
  std::string local = content_security_policy(CloudConfig{"http://127.0.0.1:54321", "k"});
  // The WebSocket source follows from the address: http gives ws and https gives wss, on the same
  // host and port. The closing semicolon in the search shows that nothing else follows in the
  // list.
  EXPECT_NE(local.find("connect-src 'self' http://127.0.0.1:54321 ws://127.0.0.1:54321;"), std::string::npos) << local;
  std::string hosted = content_security_policy(CloudConfig{"https://p.example.co", "k"});
  EXPECT_NE(hosted.find("connect-src 'self' https://p.example.co wss://p.example.co;"), std::string::npos);
  EXPECT_EQ(hosted.find("https:;"), std::string::npos);
  // With no service configured the page may connect only to its own origin.
  EXPECT_NE(content_security_policy(CloudConfig{}).find("connect-src 'self';"), std::string::npos);
}

}  // namespace
}  // namespace vantory::shell
