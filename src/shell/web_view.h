#pragma once
// Building the web views of the interface's windows: one web context with the
// two schemes, and per view its own content manager with the bridge.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace vantory::shell {

// Called for every bridge message: the view it came from, the message text,
// the reply (referenced; answer it exactly once) and the script context its
// answer is made in (referenced; release it after answering).
using BridgeMessageFn = std::function<void(WebKitWebView*, std::string, WebKitScriptMessageReply*, JSCContext*)>;

struct WebContextHooks {
  // Answers app:// requests.
  std::function<void(WebKitURISchemeRequest*)> serve_app;
  // Answers vantory-icon:// requests.
  std::function<void(WebKitURISchemeRequest*)> serve_icon;
  // Automation asks for a browsing context: return the view to drive.
  std::function<WebKitWebView*()> automation_view;
};

// The one web context. `automation` allows WebDriver to drive it.
WebKitWebContext* create_web_context(WebContextHooks hooks, bool automation);

// A view with the bridge for `label`, timer throttling of hidden pages off,
// navigation kept on app:// pages; in the web process of `related` when given.
WebKitWebView* create_web_view(WebKitWebContext* context, std::string_view label, bool automation,
                               BridgeMessageFn on_message, WebKitWebView* related = nullptr);

// Whether the shell turns compositing off for want of a GPU render node
// (false when the switch WEBKIT_DISABLE_COMPOSITING_MODE is set: it decides).
bool paints_without_compositing();
// Whether the views paint without compositing, by either of the two.
bool views_paint_without_compositing();

// True for a page the bridge may serve: the embedded interface only.
bool is_app_uri(std::string_view uri);

}  // namespace vantory::shell
