// The dispatcher in process: argument frames, modes, faults, one reply per call.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "app/app_error.h"
#include "ipc/dispatcher.h"
#include "ipc/events.h"
#include "support/null_sink.h"

namespace vantory::ipc {
namespace {

using nlohmann::json;

using test::NullSink;

// Members are built in this order, so the context, the bodies and both pools exist before the
// dispatcher takes them, and they outlive it on teardown. Tests make their own harness, so
// attached bodies do not carry over.
struct Harness {
  NullSink sink;
  AppContext app;
  BodyTable bodies;
  ThreadPool tasks{2, "t-task"};
  ThreadPool blocking{2, "t-block"};
  Dispatcher dispatcher{app, bodies, tasks, blocking};

  Harness() { app.events = &sink; }

  // Invokes and waits for the one reply; counts replies to prove there is one.
  Reply call(std::string_view name, json args, bool bytes = false) {
    // The callback may run on a pool thread and shares ownership of both objects, so a reply that
    // comes late still finds them. Only the first reply sets the promise: a second set_value would
    // throw.
    auto promise = std::make_shared<std::promise<Reply>>();
    auto count = std::make_shared<std::atomic<int>>(0);
    bool handled = dispatcher.invoke(name, Payload{std::move(args), bytes}, "main", [promise, count](Reply r) {
      if (count->fetch_add(1) == 0) promise->set_value(std::move(r));
    });
    // Pass only names the table knows: a declined call sends no reply, and the wait below ends
    // only with one.
    EXPECT_TRUE(handled) << name;
    Reply r = promise->get_future().get();
    // Draining before the count is read lets a second reply from queued work show up. The pools
    // must go on taking work afterwards, because tests call several times on one harness.
    tasks.drain();
    blocking.drain();
    EXPECT_EQ(count->load(), 1) << "exactly one reply for " << name;
    return r;
  }
};

// Reads declared arguments through the typed accessors and returns them under their own keys, an
// empty optional as null. Kinds outside these three are skipped, so the boolean and u32 errors
// expected in ArgumentFrames must come from the dispatcher's own check before the body.
json echo_args(Call& call) {
  json out = json::object();
  for (const auto& spec : call.spec.args) {
    switch (spec.kind) {
      case ArgKind::OptText:
        out[std::string(spec.key)] = call.args.opt_text(spec.key) ? json(*call.args.opt_text(spec.key)) : json();
        break;
      case ArgKind::Text: out[std::string(spec.key)] = call.args.text(spec.key); break;
      case ArgKind::OptInt:
        out[std::string(spec.key)] = call.args.opt_integer(spec.key) ? json(*call.args.opt_integer(spec.key)) : json();
        break;
      default: break;
    }
  }
  return out;
}

TEST(Dispatcher, UnknownNamesAreDeclinedWithoutReplying) {
  Harness h;
  bool replied = false;
  // Lookup is exact: a capital letter, a trailing space or a missing suffix is enough to decline.
  for (std::string_view name : {"Get_projects_local", "get_projects_local ", "get_projects", "", "x"}) {
    EXPECT_FALSE(h.dispatcher.invoke(name, Payload{json::object()}, "main", [&](Reply) { replied = true; }));
  }
  EXPECT_FALSE(replied);
  // The name goes into the message untouched, so its trailing space gives two spaces before "not
  // found".
  EXPECT_EQ(Dispatcher::not_found("get_projects_local "), "Command get_projects_local  not found");
}

TEST(Dispatcher, ArgumentFrames) {
  Harness h;
  h.bodies.attach("delete_client_local", echo_args);
  h.bodies.attach("get_projects_local", echo_args);
  h.bodies.attach("create_task_local", echo_args);
  h.bodies.attach("checkpoint_tracking_local", echo_args);
  h.bodies.attach("get_tray_projects_local", echo_args);

  struct Case {
    const char* name;
    json args;
    bool bytes;
    std::string error;  // empty: success
  };
  // An absent optional key and an explicit null both pass for get_projects_local, but a bytes
  // payload fails even there. Numbers keep the kind they were written in: 3e1 parses as the
  // floating point 30.0 and is refused as an integer. The limit 4294967296 is 2^32, one more than
  // a u32 holds. In the isActive case the wrong mouseDistance comes later in the declared order,
  // so it goes unreported.
  const Case cases[] = {
      {"delete_client_local", json::object(), false,
       "invalid args `id` for command `delete_client_local`: command delete_client_local missing required key id"},
      {"delete_client_local",
       {{"id", nullptr}},
       false,
       "invalid args `id` for command `delete_client_local`: invalid type: null, expected a string"},
      {"get_projects_local", json::object(), false, ""},
      {"get_projects_local", {{"userId", nullptr}}, false, ""},
      {"get_projects_local", nullptr, true,
       "invalid args `userId` for command `get_projects_local`: command get_projects_local expected a value for key "
       "userId but the IPC call used a bytes payload"},
      {"create_task_local",
       {{"title", "t"}, {"estimateMinutes", 30.5}},
       false,
       "invalid args `estimateMinutes` for command `create_task_local`: invalid type: floating point `30.5`, expected "
       "i64"},
      {"create_task_local",
       {{"title", "t"}, {"estimateMinutes", json::parse("3e1")}},
       false,
       "invalid args `estimateMinutes` for command `create_task_local`: invalid type: floating point `30.0`, expected "
       "i64"},
      {"create_task_local", {{"title", "t"}, {"estimateMinutes", 30}, {"unknownKey", true}}, false, ""},
      {"get_tray_projects_local",
       {{"limit", -1}},
       false,
       "invalid args `limit` for command `get_tray_projects_local`: invalid value: integer `-1`, expected u32"},
      {"get_tray_projects_local",
       {{"limit", 4294967296LL}},
       false,
       "invalid args `limit` for command `get_tray_projects_local`: invalid value: integer `4294967296`, expected u32"},
      // First and third keys both wrong: only the first is reported.
      {"checkpoint_tracking_local",
       {{"id", 5}, {"productiveTime", "x"}},
       false,
       "invalid args `id` for command `checkpoint_tracking_local`: invalid type: integer `5`, expected a string"},
      {"checkpoint_tracking_local",
       {{"id", "e"}, {"isActive", 1}, {"mouseDistance", "far"}},
       false,
       "invalid args `isActive` for command `checkpoint_tracking_local`: invalid type: integer `1`, expected a "
       "boolean"},
      // A payload that is not an object behaves as one with no keys.
      {"delete_client_local", json::array({1}), false,
       "invalid args `id` for command `delete_client_local`: command delete_client_local missing required key id"},
  };
  for (const auto& c : cases) {
    Reply r = h.call(c.name, c.args, c.bytes);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok) << c.name << " " << c.args.dump() << ": " << r.error;
    } else {
      EXPECT_FALSE(r.ok) << c.name << " " << c.args.dump();
      EXPECT_EQ(r.error, c.error);
    }
  }
}

TEST(Dispatcher, IntegerEdgesAndUnsigned64) {
  Harness h;
  h.bodies.attach("set_mic_probe_boundary", [](Call& c) -> json { return c.args.uint64("boundarySeconds"); });
  // This is 2^64 - 1, beyond the signed 64-bit range, so the value has to stay unsigned from
  // payload to reply.
  EXPECT_EQ(h.call("set_mic_probe_boundary", {{"boundarySeconds", 18446744073709551615ULL}}).value,
            json(18446744073709551615ULL));
  EXPECT_FALSE(h.call("set_mic_probe_boundary", {{"boundarySeconds", -1}}).ok);
  EXPECT_FALSE(h.call("set_mic_probe_boundary", {{"boundarySeconds", 1.5}}).ok);
}

TEST(Dispatcher, BodyResultsAndErrors) {
  Harness h;
  h.bodies.attach("delete_user", [](Call&) -> json { return nullptr; });
  h.bodies.attach("get_user", [](Call&) -> json { throw AppError::not_found("User with id x not found"); });
  h.bodies.attach("delete_task_local", [](Call&) -> json { return json::parse("{bad"); });
  EXPECT_EQ(h.call("delete_user", {{"id", "a"}}).value, json(nullptr));
  EXPECT_EQ(h.call("get_user", {{"id", "a"}}).error, "Not found: User with id x not found");
  // rfind with position 0 is a starts-with test, which leaves the JSON parser's own wording open.
  EXPECT_EQ(h.call("delete_task_local", {{"id", "a"}}).error.rfind("Serialization error: ", 0), 0u);
}

TEST(Dispatcher, BlockingBodyFaultNamesTheLabelAndLaterCallsWork) {
  Harness h;
  // Static so that the lambda can use it without a capture. The first call sees 0 and throws, the
  // second sees 1 and returns an empty array, which shows that an exception in a body does not
  // spoil later calls.
  static int calls = 0;
  h.bodies.attach("get_projects_local", [](Call&) -> json {
    if (calls++ == 0) throw std::runtime_error("boom");
    return json::array();
  });
  Reply first = h.call("get_projects_local", json::object());
  EXPECT_EQ(first.error, "projects read task failed: boom");
  Reply second = h.call("get_projects_local", json::object());
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.value, json::array());
}

TEST(Dispatcher, MissingBodyIsNeverSuccess) {
  Harness h;
  Reply r = h.call("get_clients_local", json::object());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Internal error: get_clients_local is not available yet");
  // Arguments are still read first.
  EXPECT_EQ(h.call("delete_client_local", json::object()).error,
            "invalid args `id` for command `delete_client_local`: command delete_client_local missing required key id");
}

TEST(Dispatcher, SyncBodiesRunOnTheCallingThread) {
  Harness h;
  static std::thread::id seen;
  h.bodies.attach("list_tables", [](Call&) -> json {
    seen = std::this_thread::get_id();
    return nullptr;
  });
  h.call("list_tables", json::object());
  // call() waits on this thread, so equal ids mean the body ran inside invoke, not on a pool.
  EXPECT_EQ(seen, std::this_thread::get_id());
}

}  // namespace
}  // namespace vantory::ipc
