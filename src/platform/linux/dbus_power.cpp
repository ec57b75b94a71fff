// Suspend from logind's PrepareForSleep, the lid from UPower's LidIsClosed,
// both on the system bus. A delay inhibitor on sleep gives the tracker time
// to save the running entry: logind waits until we close it (or its own
// maximum delay passes) before the machine sleeps.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "app/log.h"
#include "platform/linux/linux_sources.h"

namespace vantory::platform::linux_dbus {
namespace {

// Bounds each blocking call. subscribe() makes two in a row, so silent services can hold its
// caller for about 4 s.
constexpr int kCallTimeoutMs = 2000;
// Long enough for the final checkpoint of a running entry, well inside
// logind's default InhibitDelayMaxSec of 5 s.
constexpr guint kInhibitorGraceMs = 3000;

// Takes over the error and frees it, so the caller must not use it afterwards.
std::string take_error(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// Turns logind and UPower signals into PowerEvents calls and holds the sleep inhibitor between
// sleeps. The inhibitor is taken in subscribe(), closed by a timer once a sleep has been
// announced, and taken anew on resume. The object takes over the caller's reference to the bus and
// adds its own to the context. Callbacks get a bare `this`, so it should be destroyed on the
// thread that runs the context.
class DbusPower final : public PowerSource {
 public:
  DbusPower(PowerEvents& events, GMainContext* context, GDBusConnection* bus)
      : events_(events), context_(context), bus_(bus) {
    g_main_context_ref(context_);
  }

  ~DbusPower() override {
    // A pending timer would call into the destroyed object. Destroying detaches it from the
    // context; the unref drops our own reference.
    if (release_source_) {
      g_source_destroy(release_source_);
      g_source_unref(release_source_);
    }
    if (sleep_subscription_) g_dbus_connection_signal_unsubscribe(bus_, sleep_subscription_);
    if (lid_subscription_) g_dbus_connection_signal_unsubscribe(bus_, lid_subscription_);
    // Closing the descriptor now lets a sleep in progress go ahead without waiting for us.
    release_inhibitor();
    g_object_unref(bus_);
    g_main_context_unref(context_);
  }

  // Call once, after construction. The signals are subscribed before the lid is read, so a change
  // between the two steps is still reported.
  void subscribe() {
    // Signal callbacks run in the thread-default context at subscription time.
    g_main_context_push_thread_default(context_);
    sleep_subscription_ = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "/org/freedesktop/login1",
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_prepare_for_sleep, this, nullptr);
    // The last string filters on the signal's first argument, so only changes to UPower's own
    // interface arrive.
    lid_subscription_ =
        g_dbus_connection_signal_subscribe(bus_, "org.freedesktop.UPower", "org.freedesktop.DBus.Properties",
                                           "PropertiesChanged", "/org/freedesktop/UPower", "org.freedesktop.UPower",
                                           G_DBUS_SIGNAL_FLAGS_NONE, on_upower_changed, this, nullptr);
    g_main_context_pop_thread_default(context_);
    take_inhibitor();
    read_initial_lid();
  }

  std::string lid_error() const override { return lid_error_; }
  std::string inhibitor_error() const override { return inhibitor_error_; }

 private:
  void take_inhibitor() {
    // Overwriting an open descriptor would leak it and leave its lock held in logind.
    if (inhibitor_fd_ >= 0) return;
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus_, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        g_variant_new("(ssss)", "sleep", "Vantory", "Saving the running time entry", "delay"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &fds, nullptr, &error);
    if (!reply) {
      // Not fatal: sleep signals still arrive, only without the delay, and the text stays until a
      // later attempt succeeds.
      inhibitor_error_ = take_error(error);
      return;
    }
    // The value is an index into the descriptor list that came with the reply, not a descriptor: 0
    // means the first entry. Hence the range check before it is used.
    gint32 handle = -1;
    g_variant_get(reply, "(h)", &handle);
    g_variant_unref(reply);
    if (fds && handle >= 0 && handle < g_unix_fd_list_get_length(fds)) {
      // This returns a duplicate, which the object now owns and must close.
      inhibitor_fd_ = g_unix_fd_list_get(fds, handle, &error);
      if (inhibitor_fd_ < 0)
        inhibitor_error_ = take_error(error);
      else
        inhibitor_error_.clear();
    } else {
      inhibitor_error_ = "logind answered Inhibit without a descriptor";
    }
    // The list closes its own copy here. Kept open, that copy would hold the lock even after ours
    // was closed.
    if (fds) g_object_unref(fds);
  }

  void release_inhibitor() {
    if (inhibitor_fd_ >= 0) close(inhibitor_fd_);
    inhibitor_fd_ = -1;
  }

  void read_initial_lid() {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.UPower", "LidIsClosed"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &error);
    if (!reply) {
      // Without UPower the source still opens; only the lid goes unreported, and lid_error() says
      // why.
      lid_error_ = take_error(error);
      return;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // Only a closed lid is announced at the start; an open one brings no call.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value)) events_.lid_state(true);
    g_variant_unref(value);
    g_variant_unref(reply);
  }

  static void on_prepare_for_sleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer user) {
    auto* self = static_cast<DbusPower*>(user);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    gboolean start = FALSE;
    g_variant_get(parameters, "(b)", &start);
    // The handler runs before the timer is set, so work done inside it does not use up the 3 s
    // grace, though logind's own limit is already running.
    self->events_.prepare_for_sleep(start);
    if (start)
      self->schedule_release();
    else
      self->take_inhibitor();
  }

  void schedule_release() {
    // A repeated announcement keeps the first deadline: signals at 0 s and 1 s still release at 3
    // s.
    if (release_source_) return;
    release_source_ = g_timeout_source_new(kInhibitorGraceMs);
    g_source_set_callback(
        release_source_,
        [](gpointer user) -> gboolean {
          auto* self = static_cast<DbusPower*>(user);
          self->release_inhibitor();
          // Drops our reference and clears the pointer, so the destructor does not touch a
          // finished timer and the next sleep can set a new one. The return value makes GLib drop
          // the context's reference.
          g_source_unref(self->release_source_);
          self->release_source_ = nullptr;
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // Attached to the same context as the signal callbacks, so that one loop runs them all and the
    // members need no lock.
    g_source_attach(release_source_, context_);
  }

  static void on_upower_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer user) {
    auto* self = static_cast<DbusPower*>(user);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    gboolean closed = FALSE;
    // False when the key is absent or not a boolean, so changes to other properties are ignored.
    if (g_variant_lookup(changed, "LidIsClosed", "b", &closed)) self->events_.lid_state(closed);
    g_variant_unref(changed);
  }

  // Held by reference: the receiver must outlive this object.
  PowerEvents& events_;
  GMainContext* context_;
  GDBusConnection* bus_;
  guint sleep_subscription_ = 0;
  guint lid_subscription_ = 0;
  int inhibitor_fd_ = -1;
  GSource* release_source_ = nullptr;
  std::string lid_error_;
  std::string inhibitor_error_;
};

}  // namespace

// Null only when the bus cannot be reached. Trouble with logind or UPower still gives a source,
// which reports it through its error texts.
std::unique_ptr<PowerSource> open_power(PowerEvents& events, GMainContext* context, std::string& why) {
  GError* error = nullptr;
  // A connection of our own, so that closing it here never touches a shared one.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!address) {
    why = take_error(error);
    return nullptr;
  }
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  if (!bus) {
    why = take_error(error);
    return nullptr;
  }
  // Losing the system bus must not end the whole process.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  // From here the source owns the connection and releases it in its destructor.
  auto source = std::make_unique<DbusPower>(events, context, bus);
  source->subscribe();
  return source;
}

}  // namespace vantory::platform::linux_dbus
