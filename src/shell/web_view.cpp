#include "shell/web_view.h"

#include <memory>

#include "app/log.h"
#include "platform/render_node.h"
#include "shell/asset_server.h"
#include "shell/bridge_script.h"
#include "shell/cloud/cloud_config.h"

namespace vantory::shell {
namespace {

// The web process's memory budget, in MB (create_web_context).
constexpr guint kWebProcessMemoryLimitMb = 320;
// Each check of the budget reads the web process's whole /proc/self/smaps (some
// 1,700 mappings, tens of milliseconds of kernel time on a busy machine): every
// 30 s by default, the largest single wake-up of a hidden tracker window. A
// budget that is reached over hours is checked each minute.
constexpr gdouble kWebProcessMemoryPollSeconds = 60;

template <typename T>
void delete_boxed(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  (*static_cast<std::function<void(WebKitURISchemeRequest*)>*>(data))(request);
}

void destroy_scheme_hook(gpointer data) { delete static_cast<std::function<void(WebKitURISchemeRequest*)>*>(data); }

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  log::info("[shell] automation asks for a browsing context");
  return (*static_cast<std::function<WebKitWebView*()>*>(data))();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  log::info("[shell] automation session started");
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Vantory");
  webkit_application_info_set_version(info, 0, 4, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* entry = static_cast<std::pair<WebKitWebView*, BridgeMessageFn>*>(data);
  std::string text;
  if (jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  webkit_script_message_reply_ref(reply);
  auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  entry->second(entry->first, std::move(text), reply, context);
  return TRUE;
}

// Pages other than the interface never load in its views; links that
// should leave go through the opener.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (uri && (is_app_uri(uri) || g_str_has_prefix(uri, "about:"))) return FALSE;
  log::error("[shell] refused navigation to {}", uri ? uri : "(none)");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A page whose web process ended or stopped answering shows a blank or frozen
// window: the log says which window and why, as WebKit told it.
const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the shell";
  }
  return "ended";
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  log::error("[shell] the web process of window {} {}", *static_cast<std::string*>(data), termination_reason(reason));
}

void on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  const bool responsive = webkit_web_view_get_is_web_process_responsive(view);
  log::info("[shell] the web process of window {} {}", *static_cast<std::string*>(data),
            responsive ? "answers again" : "stopped answering");
}

// WebKit's own reading of its switch: set and not "0" turns compositing off.
bool compositing_disabled(WebKitSettings* settings) {
  const char* env = g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  if (env && g_strcmp0(env, "0") != 0) return true;
  return webkit_settings_get_hardware_acceleration_policy(settings) == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

}  // namespace

// Without a GPU, WebKit composites every page with Mesa's software GL, and each
// change of a page (a counter's second, a step of the candle's flame) is drawn
// again in GL over the whole window: two to three times the CPU of painting
// only what changed. There the views paint without compositing. The switch
// WEBKIT_DISABLE_COMPOSITING_MODE, when set, decides instead.
bool paints_without_compositing() {
  static const bool without = [] {
    if (g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE")) return false;
    if (platform::render_node_present()) return false;
    log::info("[shell] no GPU render node: the pages paint without compositing");
    return true;
  }();
  return without;
}

bool views_paint_without_compositing() {
  const char* env = g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
  return env ? g_strcmp0(env, "0") != 0 : paints_without_compositing();
}

namespace {

WebKitSettings* view_settings() {
  WebKitSettings* settings = webkit_settings_new();
  if (paints_without_compositing())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, g_getenv("VANTORY_DEVTOOLS") != nullptr);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, g_getenv("VANTORY_DEVTOOLS") != nullptr);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // No view goes back to a page it left: none is kept for it.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  // Chimes: without this an audio context stays suspended until a click.
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // The tracker window is hidden most of the day and counts seconds with
  // timers: hidden pages must keep their 1 s ticks.
  // With compositing off, starting a view transition (the animated theme
  // switch) crashes WebKitGTK 2.50's UI process on a null pointer in its
  // compositing code; there the theme switches without one.
  const bool no_view_transitions = compositing_disabled(settings);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const char* id = webkit_feature_get_identifier(feature);
    if (g_strcmp0(id, "HiddenPageDOMTimerThrottling") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      found = true;
    }
    if (no_view_transitions && g_strcmp0(id, "ViewTransitions") == 0)
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
  }
  webkit_feature_list_unref(features);
  if (!found) log::error("[shell] feature HiddenPageDOMTimerThrottling not found: hidden windows tick slower");
  return settings;
}

}  // namespace

bool is_app_uri(std::string_view uri) {
  std::string_view origin = kAppOrigin;
  return uri.size() >= origin.size() && uri.substr(0, origin.size()) == origin &&
         (uri.size() == origin.size() || uri[origin.size()] == '/' || uri[origin.size()] == '?' ||
          uri[origin.size()] == '#');
}

WebKitWebContext* create_web_context(WebContextHooks hooks, bool automation) {
  // A window left open all day repaints each second, and the web process's
  // heaps (JavaScript's and the allocator's) go on growing with what that
  // leaves behind: WebKit hands it back only under memory pressure, which by
  // default starts at a third of the machine's memory (at most 3 GB), so never
  // here. These thresholds give the process a budget of its own: above 128 MB
  // (most of a day with the dashboard shown) it collects and frees its caches
  // every poll (each minute), above 208 MB it does so hard (code discarded,
  // every free page handed back); it is never killed.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, 0.4);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, 0.65);
  webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
  webkit_memory_pressure_settings_set_poll_interval(pressure, kWebProcessMemoryPollSeconds);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  // The memory cache is what lets a page's preloads, its module imports and a
  // later window of the same process reuse a file the app scheme served once:
  // the document-viewer model keeps no dead resource, so every preloaded
  // script and stylesheet was asked for again by the load that used it.
  // Nothing is kept of a page left behind: the back/forward cache is off in
  // each view's settings.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (std::string_view scheme : {kAppScheme, kIconScheme}) {
    std::string name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), serve_scheme,
                                         new std::function<void(WebKitURISchemeRequest*)>(std::move(hooks.serve_app)),
                                         destroy_scheme_hook);
  webkit_web_context_register_uri_scheme(context, std::string(kIconScheme).c_str(), serve_scheme,
                                         new std::function<void(WebKitURISchemeRequest*)>(std::move(hooks.serve_icon)),
                                         destroy_scheme_hook);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    auto* hook = new std::function<WebKitWebView*()>(std::move(hooks.automation_view));
    g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started), hook,
                          delete_boxed<std::function<WebKitWebView*()>>, GConnectFlags(0));
  }
  return context;
}

WebKitWebView* create_web_view(WebKitWebContext* context, std::string_view label, bool automation,
                               BridgeMessageFn on_message_fn, WebKitWebView* related) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  std::string source = bridge_script(label, cloud_config());
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  std::string handler(kBridgeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(), nullptr);

  WebKitSettings* settings = view_settings();
  // Every view may play sound without a gesture: the tracker window chimes
  // when the candle speaks, long after the user last clicked it.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // A related view takes its context from the view it shares a process with.
  auto* view =
      WEBKIT_WEB_VIEW(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                             manager, "settings", settings, "website-policies", policies,
                                             "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr)
                              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                             manager, "settings", settings, "website-policies", policies,
                                             "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  using Entry = std::pair<WebKitWebView*, BridgeMessageFn>;
  std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message), new Entry(view, std::move(on_message_fn)),
                        delete_boxed<Entry>, GConnectFlags(0));
  g_object_unref(manager);  // the view holds it
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), new std::string(label),
                        delete_boxed<std::string>, GConnectFlags(0));
  g_signal_connect_data(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed),
                        new std::string(label), delete_boxed<std::string>, GConnectFlags(0));
  return view;
}

}  // namespace vantory::shell
