/*
 * Builds the text for a failed start and shows it in a modal box with its own nested loop, so it
 * needs no running application.
 */
#include "shell/error_box.h"

#include <gtk/gtk.h>

namespace vantory::shell {

std::string start_failure_text(const std::string& t) {
  return "Vantory couldn't open its database and has to close. Your data was not changed.\n\n"
         "Restarting usually fixes this. If it keeps happening, contact support: a backup (data.db.bak) sits next "
         "to the database file.\n\n"
         "Details: " +
         t;
}

bool show_start_failure(const std::string& t) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  std::string text = start_failure_text(t);
  // The text goes in as an argument of "%s", so a percent sign in the failure text is not read as
  // a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), kStartFailureTitle);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  // No main loop need follow, so the pending events are handled here to take the box off the
  // screen.
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}

}  // namespace vantory::shell
