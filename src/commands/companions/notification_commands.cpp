/*
 * Answers the notification commands by reading their arguments, passing them to the one
 * notification service in the app context and returning its answer as JSON. The bodies keep no
 * state of their own; whatever is on show is held by the service.
 */
#include "commands/companions/notification_commands.h"

#include "app/app_error.h"
#include "ipc/call.h"
#include "ipc/record_reader.h"
#include "services/notification_service.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

// The context may hold no service, so the bodies reach it through this check, and a missing one
// becomes an internal error instead of a null dereference.
NotificationService& service(ipc::Call& call) {
  if (!call.app.notifications) throw AppError::internal("notifications are not available");
  return *call.app.notifications;
}

json show_notification(ipc::Call& call) {
  services::NotificationConfig config;
  // A record error is rethrown under the argument's name, so the caller learns that "config" was
  // at fault. The config is read before the service is looked up, so a malformed one is reported
  // even where notifications are unavailable.
  try {
    config = services::read_notification_config(call.args.json("config"));
  } catch (const ipc::RecordError& e) {
    throw ipc::ArgumentError{"config", e.message};
  }
  return service(call).show(config);
}

json show_simple_notification(ipc::Call& call) {
  return service(call).show_simple(call.args.text("title"), call.args.text("message"),
                                   call.args.text("notificationType"));
}

json update_notification_progress(ipc::Call& call) {
  return service(call).update_progress(call.args.text("notificationId"), call.args.float32("progress"));
}

json dismiss_notification(ipc::Call& call) { return service(call).dismiss(call.args.text("notificationId")); }

json clear_all_notifications(ipc::Call& call) {
  service(call).clear_all();
  // clear_all yields nothing to report, so success is a JSON null.
  return nullptr;
}

json get_active_notifications(ipc::Call& call) { return service(call).active(); }

}  // namespace

void attach_notification_commands(ipc::BodyTable& table) {
  table.attach("show_notification", show_notification);
  table.attach("show_simple_notification", show_simple_notification);
  table.attach("update_notification_progress", update_notification_progress);
  table.attach("dismiss_notification", dismiss_notification);
  table.attach("clear_all_notifications", clear_all_notifications);
  table.attach("get_active_notifications", get_active_notifications);
}

}  // namespace vantory::commands
