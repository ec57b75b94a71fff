// A range's app visits through vantory-host, over a profile file in
// Europe/Berlin, as the Focus page reads them: runs of one application name
// in one context on one local day, oldest start first; a segment's own
// project wins over its session's, a session without one is "unassigned";
// break sessions form no visits; a day's first visit follows nothing of the
// day before; the minute is the visit's local clock minute, rounded, across a
// change to summer time too; and only the days of the range count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// The reply with its texts put in place of their indexes.
json readable(const json& reply) {
  const json& texts = reply.at("texts");
  auto text = [&](const json& i) { return i.get<int64_t>() < 0 ? json() : texts.at(i.get<size_t>()); };
  json handoffs = json::array();
  for (const json& h : reply.at("handoffs")) handoffs.push_back({text(h[0]), text(h[1]), h[2], text(h[3]), text(h[4])});
  json visits = json::array();
  for (const json& v : reply.at("latest").at("visits")) visits.push_back({text(v[0]), text(v[1]), text(v[2]), v[3]});
  return {{"contextChanges", reply.at("contextChanges")},
          {"handoffs", handoffs},
          {"latest", {{"date", reply.at("latest").at("date")}, {"visits", visits}}}};
}

struct Segment {
  std::string app;
  std::string start;
  std::string icon;
  std::string project;  // the segment's own
};

class AppVisitsHost : public ::testing::Test {
 protected:
  std::string project(const std::string& name) {
    return host_.ok("create_project_local", {{"name", name}, {"color", "#EF4444"}}).at("id").get<std::string>();
  }
  std::string session(const std::string& start, const json& extra, const std::vector<Segment>& segments) {
    std::string id = host_.time_entry(start, extra);
    for (const Segment& s : segments) {
      json keys = {{"appName", s.app}, {"startTime", s.start}};
      if (!s.icon.empty()) keys["iconKey"] = s.icon;
      if (!s.project.empty()) keys["projectId"] = s.project;
      EXPECT_TRUE(host_.segment(id, keys).ok) << s.app << " " << s.start;
    }
    return id;
  }
  json visits(const std::string& start, const std::string& end, const std::string& sessions_from = "") {
    json args = {{"startDate", start}, {"endDate", end}};
    if (!sessions_from.empty()) args["sessionsFrom"] = sessions_from;
    return host_.ok("get_app_visits_local", args);
  }

  AppUsageHost host_;
};

TEST_F(AppVisitsHost, RunsOfOneAppInOneContextByDay) {
  const std::string a = project("Alpha");
  const std::string b = project("Beta");
  // The 12th, 10:00 CET on: Code twice is one visit; Code and Slack in turn
  // are handoffs; Terminal under its own project Beta is a context change.
  session("2026-03-12T09:00:00.000Z", {{"projectId", a}},
          {{"Code", "2026-03-12T09:00:00.000Z", "code-icon", ""},
           {"Code", "2026-03-12T09:01:00.000Z", "later-icon", ""},
           {"Slack", "2026-03-12T09:02:30.000Z", "", ""},
           {"Code", "2026-03-12T09:03:00.000Z", "", ""},
           {"Slack", "2026-03-12T09:04:00.000Z", "", ""},
           {"Terminal", "2026-03-12T09:05:00.000Z", "", b}});
  // A break on the 12th: none of its segments is a visit.
  session("2026-03-12T10:00:00.000Z", {{"entryType", "break"}}, {{"Code", "2026-03-12T10:00:00.000Z", "", ""}});
  // The 13th, a session without a project: Slack then Code, a handoff of the
  // 13th only (its first visit follows nothing of the 12th's).
  session("2026-03-13T10:00:00.000Z", json::object(),
          {{"Slack", "2026-03-13T10:00:00.000Z", "", ""}, {"Code", "2026-03-13T10:30:00.000Z", "code-icon", ""}});
  // Outside the range: the 11th's late segment (23:50 CET) and the 14th.
  session("2026-03-11T22:00:00.000Z", {{"projectId", a}},
          {{"Code", "2026-03-11T22:50:00.000Z", "", ""}, {"Browser", "2026-03-11T22:51:00.000Z", "", ""}});
  session("2026-03-14T10:00:00.000Z", {{"projectId", a}},
          {{"Code", "2026-03-14T10:00:00.000Z", "", ""}, {"Browser", "2026-03-14T10:01:00.000Z", "", ""}});

  const json got = readable(visits("2026-03-12", "2026-03-13"));
  EXPECT_EQ(got.at("contextChanges"), 1);
  EXPECT_EQ(got.at("handoffs"), json::parse(R"([["Code", "Slack", 2, "code-icon", null],
                                                ["Slack", "Code", 2, null, null]])"));
  EXPECT_EQ(got.at("latest"), json::parse(R"({"date": "2026-03-13", "visits": [
      ["Slack", null, "unassigned", 660], ["Code", "code-icon", "unassigned", 690]]})"));

  // The 12th alone: its last visit is Terminal in Beta, its Slack at 10:02:30 minute 603 (rounded up).
  const json twelfth = readable(visits("2026-03-12", "2026-03-12"));
  EXPECT_EQ(twelfth.at("latest"), json::parse(R"({"date": "2026-03-12", "visits": [
      ["Code", "code-icon", ")" + a + R"(", 600], ["Slack", null, ")" +
                                              a + R"(", 603],
      ["Code", null, ")" + a + R"(", 603], ["Slack", null, ")" +
                                              a + R"(", 604],
      ["Terminal", null, ")" + b + R"(", 605]]})"));
}

TEST_F(AppVisitsHost, ClockMinutesAcrossTheChangeToSummerTime) {
  // 29 March 2026: 01:30 CET, then 03:30 CEST an hour of instants later.
  session("2026-03-29T00:30:00.000Z", json::object(),
          {{"Code", "2026-03-29T00:30:00.000Z", "", ""}, {"Slack", "2026-03-29T01:30:00.000Z", "", ""}});
  const json got = readable(visits("2026-03-29", "2026-03-29"));
  EXPECT_EQ(got.at("latest").at("visits"),
            json::parse(R"([["Code", null, "unassigned", 90], ["Slack", null, "unassigned", 210]])"));
}

// The last days of a wider range read on their own (the Focus page reads the
// days before yesterday once and the last two again on each poll): with the
// wider range's first day as the sessions' first day, a segment of a session
// begun the day before keeps that session's project, and a break stays a break.
TEST_F(AppVisitsHost, TheLastDaysOfAWiderRange) {
  const std::string a = project("Alpha");
  // 23:40 CET on the 12th into the 13th, in Alpha; a break from 23:50 on the 12th into the 13th.
  session("2026-03-12T22:40:00.000Z", {{"projectId", a}},
          {{"Code", "2026-03-12T22:40:00.000Z", "", ""}, {"Terminal", "2026-03-12T23:10:00.000Z", "", ""}});
  session("2026-03-12T22:50:00.000Z", {{"entryType", "break"}}, {{"Slack", "2026-03-12T23:15:00.000Z", "", ""}});
  session("2026-03-13T09:00:00.000Z", json::object(),
          {{"Code", "2026-03-13T09:00:00.000Z", "", ""}, {"Slack", "2026-03-13T09:10:00.000Z", "", ""}});

  const json whole = readable(visits("2026-03-12", "2026-03-13"));
  const json last = readable(visits("2026-03-13", "2026-03-13", "2026-03-12"));
  EXPECT_EQ(last.at("latest"), whole.at("latest"));
  EXPECT_EQ(last.at("latest").at("visits"),
            json::parse(R"([["Terminal", null, ")" + a + R"(", 10], ["Code", null, "unassigned", 600],
                          ["Slack", null, "unassigned", 610]])"));
  EXPECT_EQ(last.at("contextChanges"), 1);
  EXPECT_EQ(last.at("handoffs"), json::parse(R"([["Code", "Slack", 1, null, null]])"));
  // Read alone, the 13th knows neither session of the 12th.
  EXPECT_EQ(readable(visits("2026-03-13", "2026-03-13")).at("latest").at("visits")[0],
            json::parse(R"(["Terminal", null, "unassigned", 10])"));
}

TEST_F(AppVisitsHost, NothingInTheRange) {
  session("2026-03-12T09:00:00.000Z", json::object(), {{"Code", "2026-03-12T09:00:00.000Z", "", ""}});
  EXPECT_EQ(visits("2026-04-01", "2026-04-02"), json::parse(R"({"texts": [], "contextChanges": 0, "handoffs": [],
                                                               "latest": {"date": null, "visits": []}})"));
}

}  // namespace
}  // namespace vantory::test
