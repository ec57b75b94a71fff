// The injected bridge script and the event delivery script.
#include <gtest/gtest.h>

#include "shell/bridge_script.h"

namespace vantory::shell {
namespace {

TEST(BridgeScript, CarriesTheLabelAsAJsonLiteral) {
  std::string script = bridge_script("main");
  EXPECT_NE(script.find("var LABEL = \"main\";"), std::string::npos);
  EXPECT_EQ(script.find("__LABEL__"), std::string::npos);
  std::string hostile = bridge_script("x\";alert(1);//");
  EXPECT_NE(hostile.find(R"(var LABEL = "x\";alert(1);//";)"), std::string::npos);
  for (const char* name : {"invoke:", "listen:", "emit:", "emitTo:", "label:", "messageHandlers.vantory"}) {
    EXPECT_NE(script.find(name), std::string::npos) << name;
  }
}

TEST(BridgeScript, DeliveryKeepsEveryValueInsideItsLiteral) {
  std::string s = event_delivery_script("a\"b", R"({"x":"</script>"})", "\"main\"");
  EXPECT_EQ(s, R"(window.__vantoryReceive && window.__vantoryReceive("a\"b",{"x":"</script>"},"main");)");
  EXPECT_EQ(event_delivery_script("e", "null", "null"),
            "window.__vantoryReceive && window.__vantoryReceive(\"e\",null,null);");
}

}  // namespace
}  // namespace vantory::shell
