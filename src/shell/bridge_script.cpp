/*
 * Builds the JavaScript that gives a page its link to the shell, by filling two markers in a fixed
 * script with JSON. In the page, calls, emitted events and listener changes all go through one
 * post function as JSON text, and each reply is parsed into a value or a thrown Error. Events come
 * the other way through __vantoryReceive, which looks up the handlers that listen stored under the
 * event's name.
 */
#include "shell/bridge_script.h"

#include <nlohmann/json.hpp>

#include "shell/cloud/cloud_config.h"

namespace vantory::shell {
namespace {

// A second run in the same page returns at once, keeping the handlers already registered. Bytes
// travel as base64 because messages are JSON text; they are converted in slices of 0x8000, since
// apply passes each byte as an argument and engines limit how many a call may take. So 70000 bytes
// take three slices: 32768, 32768 and 4464. Each listen call wraps its handler in a new entry, so
// the same function registered twice runs twice and is removed separately. receive loops over a
// copy of the set, so handlers may unlisten while an event is being delivered, and one that throws
// does not stop the rest.
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  if (window.__vantory) return;
  var LABEL = __LABEL__;
  var CLOUD = Object.freeze(__CLOUD__);
  var handlers = new Map();
  var post = function (message) {
    return window.webkit.messageHandlers.vantory.postMessage(JSON.stringify(message));
  };
  var toBase64 = function (bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
  var invoke = function (cmd, args) {
    var message = { cmd: String(cmd) };
    if (args instanceof ArrayBuffer) message.bytes = toBase64(new Uint8Array(args));
    else if (ArrayBuffer.isView(args)) message.bytes = toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    else message.args = args === undefined ? {} : args;
    return post(message).then(function (raw) {
      var reply = JSON.parse(raw);
      if (Object.prototype.hasOwnProperty.call(reply, 'err')) throw new Error(reply.err);
      return reply.ok;
    }, function (error) {
      throw new Error(error && error.message ? error.message : String(error));
    });
  };
  // The shell delivers to this page only the events it has handlers for: it
  // is told of the first handler of a name and of the last one gone. Told
  // before any later call of this page, so an answer to that call already
  // finds the handler.
  var tell = function (cmd, name) {
    invoke(cmd, { event: name }).catch(function (error) {
      console.error('[bridge] ' + cmd + ' ' + name + ' failed', error);
    });
  };
  var listen = function (event, handler) {
    var name = String(event);
    var set = handlers.get(name);
    if (!set) {
      set = new Set();
      handlers.set(name, set);
      tell('plugin:event|listen', name);
    }
    var entry = { fn: handler };
    set.add(entry);
    return function () {
      if (!set.delete(entry) || set.size > 0 || handlers.get(name) !== set) return;
      handlers.delete(name);
      tell('plugin:event|unlisten', name);
    };
  };
  var receive = function (event, payload, source) {
    var set = handlers.get(event);
    if (!set) return;
    Array.from(set).forEach(function (entry) {
      try { entry.fn(payload, { event: event, source: source }); }
      catch (e) { console.error('[bridge] handler for ' + event + ' failed', e); }
    });
  };
  Object.defineProperty(window, '__vantoryReceive', { value: receive });
  Object.defineProperty(window, '__vantory', {
    value: Object.freeze({
      invoke: invoke,
      listen: listen,
      emit: function (event, payload) {
        return invoke('plugin:event|emit', { event: String(event), payload: payload === undefined ? null : payload });
      },
      emitTo: function (label, event, payload) {
        return invoke('plugin:event|emit_to', {
          target: String(label), event: String(event), payload: payload === undefined ? null : payload
        });
      },
      label: LABEL,
      cloud: CLOUD
    })
  });

  // Web, mail and telephone links meant for a new window open in the system.
  var OPENED = /^(https?:|mailto:|tel:)/i;
  document.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var anchor = e.target && e.target.closest ? e.target.closest('a') : null;
    if (!anchor || !anchor.href) return;
    var newWindow = anchor.target === '_blank' || e.ctrlKey || e.shiftKey;
    if (!newWindow || !OPENED.test(anchor.href)) return;
    e.preventDefault();
    invoke('plugin:opener|open_url', { url: anchor.href }).catch(function (err) {
      console.error('[bridge] open_url failed', err);
    });
  });
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view window_label, const CloudConfig& cloud) {
  std::string script(kScript);
  // JSON text is also a valid JavaScript expression, so values arrive quoted and escaped: the
  // label main becomes "main", quotes included. Invalid UTF-8 is replaced rather than making dump
  // throw.
  auto literal = [](const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  // Replaces the first occurrence only, so each marker must stand in the script once, at its place
  // of use. A marker that is not found makes replace throw std::out_of_range.
  auto put = [&script](std::string_view marker, const std::string& text) {
    script.replace(script.find(marker), marker.size(), text);
  };
  put("__LABEL__", literal(std::string(window_label)));
  put("__CLOUD__", literal({{"url", cloud.url}, {"publishableKey", cloud.publishable_key}}));
  return script;
}

}  // namespace vantory::shell
