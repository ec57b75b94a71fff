#include "ipc/dispatcher.h"

#include <fmt/format.h>

#include <memory>

#include "app/app_error.h"
#include "app/log.h"

namespace vantory::ipc {
namespace {

std::string invalid_args(const ArgumentError& e, std::string_view command) {
  return fmt::format("invalid args `{}` for command `{}`: {}", e.key, command, e.message);
}

// Why a body threw something other than an AppError.
std::string fault_text() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown panic";
  }
}

// Runs a body and turns what it throws into the reply. `label` is set for
// blocking-pool bodies: a fault there is a failed join, "{label} task failed: {}".
// Returns false when the body asked not to be answered.
bool run_body(Body body, Call& call, std::string_view label, Reply& reply) {
  try {
    if (!body) throw AppError::internal(fmt::format("{} is not available yet", call.spec.name));
    nlohmann::json value = body(call);
    // Render now, so a value the writer cannot serialise fails here and not in the shell.
    (void)value.dump();
    reply = Reply::success(std::move(value));
  } catch (const NoReply&) {
    return false;
  } catch (const ErrorText& e) {
    reply = Reply::failure(e.text);
  } catch (const ArgumentError& e) {
    reply = Reply::failure(invalid_args(e, call.spec.name));
  } catch (...) {
    AppError error = AppError::internal("");
    if (current_exception_as_app_error(error)) {
      reply = Reply::failure(error.text());
    } else {
      std::string why = fault_text();
      log::error("[IPC] command {} failed: {}", call.spec.name, why);
      reply = Reply::failure(label.empty() ? AppError::internal(why).text()
                                           : fmt::format("{} task failed: {}", label, why));
    }
  }
  return true;
}

struct Pending {
  const CommandSpec* spec;
  Body body;
  Payload payload;
  std::string window;
  ReplyFn reply;
};

}  // namespace

std::string Dispatcher::not_found(std::string_view name) { return fmt::format("Command {} not found", name); }

bool Dispatcher::invoke(std::string_view name, Payload payload, std::string window, ReplyFn reply) {
  auto index = find_command(name);
  if (!index) return false;
  const CommandSpec& spec = command_table()[*index];
  Body body = bodies_.find(*index);

  if (spec.mode == Mode::Sync) {
    Args args;
    ArgumentError error;
    if (!read_args(spec.name, spec.args, payload.json, payload.bytes, args, error)) {
      reply(Reply::failure(invalid_args(error, spec.name)));
      return true;
    }
    Call call{spec, std::move(args), std::move(window), app_};
    Reply result;
    if (run_body(body, call, {}, result)) reply(std::move(result));
    return true;
  }

  auto pending =
      std::make_shared<Pending>(Pending{&spec, body, std::move(payload), std::move(window), std::move(reply)});
  tasks_.post([this, pending] {
    const CommandSpec& spec = *pending->spec;
    Args args;
    ArgumentError error;
    if (!read_args(spec.name, spec.args, pending->payload.json, pending->payload.bytes, args, error)) {
      pending->reply(Reply::failure(invalid_args(error, spec.name)));
      return;
    }
    auto call = std::make_shared<Call>(Call{spec, std::move(args), std::move(pending->window), app_});
    if (spec.mode == Mode::Async) {
      Reply result;
      if (run_body(pending->body, *call, {}, result)) pending->reply(std::move(result));
      return;
    }
    blocking_.post([pending, call] {
      Reply result;
      if (run_body(pending->body, *call, call->spec.label, result)) pending->reply(std::move(result));
    });
  });
  return true;
}

}  // namespace vantory::ipc
