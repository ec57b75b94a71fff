// The injected bridge script.
#include <gtest/gtest.h>

#include "shell/bridge_script.h"
#include "shell/cloud/cloud_config.h"

namespace vantory::shell {
namespace {

TEST(BridgeScript, CarriesTheLabelAsAJsonLiteral) {
  std::string script = bridge_script("main", CloudConfig{});
  EXPECT_NE(script.find("var LABEL = \"main\";"), std::string::npos);
  // No placeholder may survive the substitution.
  EXPECT_EQ(script.find("__LABEL__"), std::string::npos);
  // The quote in the label comes out escaped, so the text after it stays inside the string literal
  // instead of running as code.
  std::string hostile = bridge_script("x\";alert(1);//", CloudConfig{});
  EXPECT_NE(hostile.find(R"(var LABEL = "x\";alert(1);//";)"), std::string::npos);
  for (const char* name : {"invoke:", "listen:", "emit:", "emitTo:", "label:", "messageHandlers.vantory"}) {
    EXPECT_NE(script.find(name), std::string::npos) << name;
  }
}

TEST(BridgeScript, CarriesTheCloudSettingsAsJsonLiterals) {
  // The key holds a quote to show the JSON escaping; its "</script>" passes through unchanged.
  std::string script = bridge_script("main", CloudConfig{"http://127.0.0.1:54321", "k\"ey</script>"});
  EXPECT_NE(
      script.find(R"(var CLOUD = Object.freeze({"publishableKey":"k\"ey</script>","url":"http://127.0.0.1:54321"});)"),
      std::string::npos)
      << script.substr(0, 400);
  // Without settings the object still has both members, as empty strings, so page code can read
  // them without checking that they exist.
  EXPECT_NE(bridge_script("main", CloudConfig{}).find(R"(Object.freeze({"publishableKey":"","url":""}))"),
            std::string::npos);
  EXPECT_NE(script.find("cloud: CLOUD"), std::string::npos);
}

}  // namespace
}  // namespace vantory::shell
