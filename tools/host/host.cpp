/*
 * Serves JSON requests read line by line from standard input and writes replies and events as JSON
 * lines to standard output. A line is parsed, checked and turned into a payload, then handed to
 * the program's dispatcher with a callback that writes the reply under the request's id. Replies
 * and events share one writer, whose mutex keeps their lines whole. The store has to start before
 * the first line is read, and pending calls are finished before services stop.
 */
#include "host.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "app/json_text.h"
#include "app/log.h"
#include "app/program.h"
#include "ipc/dispatcher.h"
#include "ipc/events.h"

namespace vantory::host {
namespace {

using nlohmann::json;

// Protocol lines on standard output, whole lines from any thread.
class LineWriter final : public ipc::EventSink {
 public:
  void write(const json& line) {
    // Invalid UTF-8 is replaced, as dump would otherwise throw. Newlines inside strings come out
    // escaped, so one value stays on one line.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Standard output to a pipe is block-buffered, so without the flush a caller waiting for its
    // reply could hang.
    std::fflush(stdout);
  }
  void emit(std::string_view event, const json& payload) override {
    write(json{{"event", event}, {"payload", payload}});
  }
  void emit_to(std::string_view label, std::string_view event, const json& payload) override {
    write(json{{"event", event}, {"payload", payload}, {"target", label}});
  }

 private:
  std::mutex mutex_;
};

json reply_line(const json& id, const ipc::Reply& reply) {
  json out = {{"id", id}};
  if (reply.ok)
    out["ok"] = reply.value;
  else
    out["err"] = reply.error;
  return out;
}

void handle_line(std::string_view line, ipc::Dispatcher& dispatcher, LineWriter& out) {
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) return;
  JsonReading read = read_json_text(line, {.max_depth = kJsonDepthLimit});
  if (read.refusal == JsonRefusal::too_deep) {
    out.write({{"id", nullptr}, {"err", "request refused: " + read.error}});
    return;
  }
  if (!read.value || !read.value->is_object()) {
    out.write({{"id", nullptr}, {"err", "request is not a JSON object"}});
    return;
  }
  json& request = *read.value;
  // A request without an id is still run; its reply carries a null id.
  json id = request.value("id", json());
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) {
    out.write({{"id", id}, {"err", "request has no cmd"}});
    return;
  }
  ipc::Payload payload;
  // When a request has both bytes and args, bytes wins and args is ignored.
  if (auto bytes = request.find("bytes"); bytes != request.end()) {
    payload.bytes = true;  // the contents never matter: every key refuses a byte body
  } else if (auto args = request.find("args"); args != request.end()) {
    payload.json = *args;
  } else {
    payload.json = json::object();
  }
  std::string window = "main";
  if (auto w = request.find("window"); w != request.end() && w->is_string()) window = w->get<std::string>();
  const std::string& name = cmd->get_ref<const std::string&>();
  // The callback copies id, which dies with this function, but holds out by reference, which lives
  // until run returns.
  bool handled = dispatcher.invoke(name, std::move(payload), std::move(window),
                                   [&out, id](ipc::Reply reply) { out.write(reply_line(id, reply)); });
  if (!handled) out.write(reply_line(id, ipc::Reply::failure(ipc::Dispatcher::not_found(name))));
}

}  // namespace

int run(int argc, char** argv) {
  log::set_info_to_stderr(true);
  bool services = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--services") services = true;
  }

  // Declared before program, so it is destroyed after the program that was given it as sink.
  LineWriter out;
  Program program(out, /*headless=*/true);
  if (int code = program.start_store(); code != 0) return code;
  if (services) program.start_services();

  ipc::Dispatcher& dispatcher = program.dispatcher();
  std::string line;
  while (std::getline(std::cin, line)) handle_line(line, dispatcher, out);
  program.finish_pending_calls();
  program.stop_services();
  return 0;
}

}  // namespace vantory::host
