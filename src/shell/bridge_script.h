#pragma once
// The script injected at document start into every view. It defines
//   window.__vantory = {
//     invoke(cmd, args)          -> Promise; rejects with an Error whose message is the error text
//     listen(event, handler)     -> an unlisten function; handler(payload, {event, source})
//     emit(event, payload)       -> Promise; to every window (the sender included)
//     emitTo(label, event, payload) -> Promise; to the window with that label
//     label                      -> this window's label
//     cloud                      -> {url, publishableKey}: the cloud service of this build
//   }                               (empty texts when the build has none)
// `source` is the label of the window that emitted, or null for the backend.
// It also carries the opener's link script (web, mail and telephone links
// with target "_blank", or clicked with Ctrl or Shift, open in the system).
#include <string>
#include <string_view>

namespace vantory::shell {

// Name of the script message handler the bridge posts to.
inline constexpr std::string_view kBridgeHandler = "vantory";

struct CloudConfig;

std::string bridge_script(std::string_view window_label, const CloudConfig& cloud);

// The body of the function that delivers one event to a page. It is called with three texts:
// `event` (the event's name), `payload` (the payload as JSON text) and `source` (the sender's label
// as JSON text, or "null" for the backend). The body never changes, so the page's script engine
// reuses the code it compiled for it and only parses each event's data.
inline constexpr std::string_view kEventDeliveryBody =
    "window.__vantoryReceive && window.__vantoryReceive(event, JSON.parse(payload), JSON.parse(source));";

}  // namespace vantory::shell
