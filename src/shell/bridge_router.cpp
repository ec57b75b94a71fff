#include "shell/bridge_router.h"

#include <fmt/format.h>
#include <glib.h>

#include <memory>
#include <string>
#include <utility>

#include "app/json_text.h"
#include "app/log.h"
#include "ipc/call.h"
#include "shell/config.h"
#include "shell/heap_trim.h"
#include "shell/main_thread.h"
#include "shell/web_view.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

// A reply this large (a year of usage rows, say) was built from many small
// allocations on a pool thread: once it is handed over, the heaps are trimmed.
constexpr size_t kLargeReply = 1 << 20;

// Owns the page's pending reply until it is answered, on the main thread.
struct PageReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

// The reply as the page reads it: {"ok": value} or {"err": text}.
std::string reply_text(ipc::Reply r) {
  nlohmann::json line = nlohmann::json::object();
  if (r.ok)
    line["ok"] = std::move(r.value);
  else
    line["err"] = std::move(r.error);
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void answer_now(PageReply* p, const std::string& text) {
  JSCValue* value = jsc_value_new_string(p->context, text.c_str());
  webkit_script_message_reply_return_value(p->reply, value);
  g_object_unref(value);
}

Respond page_responder(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto* pending = new PageReply{reply, context};
  // The last holder may be a worker thread: the WebKit objects are released
  // on the main thread. Dropped unanswered (restart_app), the page is told.
  auto release = std::shared_ptr<PageReply>(pending, [](PageReply* p) {
    call_on_main_thread(
        [](gpointer data) -> gboolean {
          auto* p = static_cast<PageReply*>(data);
          webkit_script_message_reply_unref(p->reply);
          g_object_unref(p->context);
          delete p;
          return G_SOURCE_REMOVE;
        },
        p);
  });
  // The reply's text is written where the reply is made (a blocking-pool
  // worker for a blocking command): a large answer keeps the main thread, which
  // serves the pages' files and the other windows, busy only for handing it over.
  return [release, answered](ipc::Reply r) {
    if (answered->exchange(true)) return;
    using Job = std::pair<std::shared_ptr<PageReply>, std::string>;
    auto* job = new Job(release, reply_text(std::move(r)));
    call_on_main_thread(
        [](gpointer data) -> gboolean {
          auto* job = static_cast<Job*>(data);
          answer_now(job->first.get(), job->second);
          return G_SOURCE_REMOVE;
        },
        job,
        [](gpointer data) {
          auto* job = static_cast<Job*>(data);
          const bool large = job->second.size() >= kLargeReply;
          delete job;
          if (large) trim_heap_soon();
        });
  };
}

}  // namespace

bool split_plugin_command(std::string_view cmd, std::string& module, std::string& command) {
  constexpr std::string_view prefix = "plugin:";
  if (cmd.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = cmd.substr(prefix.size());
  size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return false;
  module = std::string(rest.substr(0, bar));
  command = std::string(rest.substr(bar + 1));
  return true;
}

void BridgeRouter::handle(WebKitWebView* view, std::string text, WebKitScriptMessageReply* reply, JSCContext* context) {
  Respond respond = page_responder(reply, context);
  ShellWindow* window = services_.windows.find(view);
  const char* uri = webkit_web_view_get_uri(view);
  if (!window || !uri || !is_app_uri(uri)) {
    log::error("[shell] refused a bridge call from {}", uri ? uri : "(no page)");
    respond(ipc::Reply::failure("IPC is accepted only from the application's own pages"));
    return;
  }
  JsonReading read = read_json_text(text, {.max_depth = kJsonDepthLimit});
  if (read.refusal == JsonRefusal::too_deep) {
    log::error("[shell] refused a bridge message from window {}: {}", window->label, read.error);
    respond(ipc::Reply::failure("bridge message refused: " + read.error));
    return;
  }
  const nlohmann::json* message = read.value ? &*read.value : nullptr;
  if (!message || !message->is_object() || !message->contains("cmd") || !(*message)["cmd"].is_string()) {
    respond(ipc::Reply::failure("malformed bridge message"));
    return;
  }
  route(window->label, *message, std::move(respond));
}

void BridgeRouter::route(const std::string& label, const nlohmann::json& message, Respond respond) {
  const std::string& cmd = message["cmd"].get_ref<const std::string&>();
  std::string module, command;
  if (split_plugin_command(cmd, module, command)) {
    if (!capability_allows(label, module, command)) {
      respond(ipc::Reply::failure(fmt::format("{} not allowed for window \"{}\"", cmd, label)));
      return;
    }
    const DeferredHandler* handler = plugins_.find(module, command);
    if (!handler) {
      respond(ipc::Reply::failure(fmt::format("{} is not available on this platform", cmd)));
      return;
    }
    PluginCall call{module, command, message.value("args", nlohmann::json::object()), label};
    if (!call.args.is_object()) call.args = nlohmann::json::object();
    try {
      (*handler)(services_, call, respond);
    } catch (const ipc::ErrorText& e) {
      respond(ipc::Reply::failure(e.text));
    } catch (const std::exception& e) {
      respond(ipc::Reply::failure(e.what()));
    }
    return;
  }
  ipc::Payload payload;
  if (message.contains("bytes"))
    payload.bytes = true;
  else
    payload.json = message.value("args", nlohmann::json::object());
  if (!dispatcher_.invoke(cmd, std::move(payload), label, respond)) {
    respond(ipc::Reply::failure(ipc::Dispatcher::not_found(cmd)));
  }
}

}  // namespace vantory::shell
