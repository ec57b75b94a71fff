#pragma once
// The road from a command name to its body and back. Every known name is
// answered exactly once (restart_app excepted); an unknown one is declined.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/thread_pool.h"
#include "ipc/body_table.h"

namespace vantory::ipc {

// NOLINTNEXTLINE(bugprone-exception-escape): its implicit move only moves a json and a string, both noexcept.
struct Reply {
  bool ok = true;
  nlohmann::json value;  // when ok
  std::string error;     // when not ok

  static Reply success(nlohmann::json v) { return {true, std::move(v), {}}; }
  static Reply failure(std::string text) { return {false, nullptr, std::move(text)}; }
};

// Called exactly once, from any thread.
using ReplyFn = std::function<void(Reply)>;

// NOLINTNEXTLINE(bugprone-exception-escape): its implicit move only moves a json, whose move is noexcept.
struct Payload {
  nlohmann::json json;  // normally an object
  bool bytes = false;   // a raw byte body: every key fails to read
};

class Dispatcher {
 public:
  Dispatcher(AppContext& app, const BodyTable& bodies, ThreadPool& tasks, ThreadPool& blocking)
      : app_(app), bodies_(bodies), tasks_(tasks), blocking_(blocking) {}

  // True when the name is known (the reply is given now or later); false for
  // an unknown name, with the reply untouched: the caller answers not_found().
  bool invoke(std::string_view name, Payload payload, std::string window, ReplyFn reply);

  static std::string not_found(std::string_view name);

 private:
  AppContext& app_;
  const BodyTable& bodies_;
  ThreadPool& tasks_;
  ThreadPool& blocking_;
};

}  // namespace vantory::ipc
