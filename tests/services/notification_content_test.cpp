// The notification record and what the notification server is sent.
#include <gtest/gtest.h>

#include "ipc/record_reader.h"
#include "services/notification_content.h"

namespace vantory::services {
namespace {

using nlohmann::json;

// The valid record that the tests copy and then change. It sets eight keys and leaves out icon and
// timeoutMs, which the reader accepts as absent. Title and message both contain markup characters,
// so a test can tell which of the two gets escaped.
json config_json() {
  return {{"id", "demo-1"},         {"title", "A & <B>"},
          {"message", "x < y & z"}, {"notificationType", "info"},
          {"sound", false},         {"persistent", false},
          {"progress", 0.125},      {"actions", {{{"id", "checkin-yes"}, {"label", "Yes"}}}}};
}

// Reading and writing back turns eight keys into ten, because the absent icon and timeoutMs are
// written as null instead of being dropped.
TEST(NotificationConfig, ReadsAndWritesAllTenKeys) {
  NotificationConfig c = read_notification_config(config_json());
  EXPECT_EQ(c.id, "demo-1");
  ASSERT_EQ(c.actions.size(), 1u);
  json back = notification_config_json(c);
  EXPECT_EQ(back.size(), 10u);
  EXPECT_EQ(back["icon"], nullptr);
  EXPECT_EQ(back["timeoutMs"], nullptr);
  EXPECT_EQ(back["actions"][0], (json{{"id", "checkin-yes"}, {"label", "Yes"}}));
}

// Ids with & or = are refused because the id travels inside an argument string that is split at
// those characters: notificationId=a&b would come back as a. Action ids are checked too, as the
// one with a space shows.
TEST(NotificationConfig, RefusesBadRecordsAndIdsThatWouldComeBackCut) {
  struct Case {
    const char* key;
    json value;
  } cases[] = {{"id", "a&b"},        {"id", "a=b"},
               {"id", ""},           {"notificationType", "loud"},
               {"actions", nullptr}, {"actions", json::array({{{"id", "x y"}, {"label", "L"}}})},
               {"timeoutMs", -1}};
  for (const Case& c : cases) {
    // Each case starts from a fresh valid record, so a throw can only come from the one key it
    // overwrites.
    json v = config_json();
    v[c.key] = c.value;
    EXPECT_THROW(read_notification_config(v), ipc::RecordError) << c.key << " " << c.value.dump();
  }
  // A missing actions key is a separate case from the null one above; both are refused, unlike a
  // missing icon.
  json missing = config_json();
  missing.erase("actions");
  EXPECT_THROW(read_notification_config(missing), ipc::RecordError);
  EXPECT_TRUE(is_valid_notification_id("check-in:1_a"));
}

TEST(NotificationContent, BuildsTheServersView) {
  NotificationContent n = build_notification_content(read_notification_config(config_json()));
  EXPECT_EQ(n.summary, "A & <B>");
  // Only the body is escaped, since notification servers may read markup there, while the summary
  // is plain text.
  EXPECT_EQ(n.body, "x &lt; y &amp; z");
  EXPECT_TRUE(n.icon.empty());
  EXPECT_TRUE(n.silent);
  EXPECT_EQ(n.sound_name, "") << "a silent notification names no sound";
  // 0.125 is exact in binary, so 12.5 is a true tie; rounding halves upwards would give 13.
  EXPECT_EQ(n.progress_percent, 12) << "0.125 gives 12 (ties to even)";
  ASSERT_EQ(n.actions.size(), 2u);
  // The record has one action but the server gets two. The added "default" entry stands for a
  // click on the notification itself and carries its arguments in the second field, whereas a
  // button carries them in the first, as its key.
  EXPECT_EQ(n.actions[0], (std::pair<std::string, std::string>{"default", "notificationId=demo-1"}));
  EXPECT_EQ(n.actions[1], (std::pair<std::string, std::string>{"action=checkin-yes&notificationId=demo-1", "Yes"}));
  json loud = config_json();
  loud["sound"] = true;
  NotificationContent l = build_notification_content(read_notification_config(loud));
  EXPECT_FALSE(l.silent);
  EXPECT_EQ(l.sound_name, "message-new-instant");
  EXPECT_EQ(progress_percent(0.25f), 25);
  EXPECT_EQ(progress_percent(0.5f), 50);
  EXPECT_EQ(progress_percent(1.0f), 100);
}

TEST(NotificationActivation, ParsesArgumentsAndBuildsThePayload) {
  // One string covers the parsing rules: spaces around names and values are trimmed, the later
  // action wins, a pair with an empty name is dropped, and a name without = gets an empty value.
  auto pairs = parse_activation_arguments(" action = a1 & notificationId= n1 &action=a2&=x&flag");
  EXPECT_EQ(pairs["action"], "a2");
  EXPECT_EQ(pairs["notificationId"], "n1");
  EXPECT_EQ(pairs["flag"], "");
  EXPECT_EQ(pairs.count(""), 0u);
  EXPECT_EQ(activation_payload("demo-1", "notificationId=demo-1"),
            (json{{"notificationId", "demo-1"}, {"actionId", nullptr}, {"arguments", "notificationId=demo-1"}}));
  EXPECT_EQ(activation_payload("demo-1", "action=checkin-yes&notificationId=demo-1"),
            (json{{"notificationId", "demo-1"},
                  {"actionId", "checkin-yes"},
                  {"arguments", "action=checkin-yes&notificationId=demo-1"}}));
  // Without an argument string, both actionId and arguments are null, but the notification id is
  // still reported.
  EXPECT_EQ(activation_payload("t", std::nullopt),
            (json{{"notificationId", "t"}, {"actionId", nullptr}, {"arguments", nullptr}}));
}

}  // namespace
}  // namespace vantory::services
