// "plugin:dialog|open/save" (the system's file chooser) and
// "plugin:opener|open_url/reveal_item_in_dir" (the system's handlers).
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "shell/plugins/plugin.h"
#include "shell/save_path.h"
#include "shell/windows.h"

namespace vantory::shell {
namespace {

using nlohmann::json;

// What a chooser needs after run_chooser has returned. It is allocated there, and
// on_chooser_response deletes it together with the chooser reference it holds.
struct ChooserJob {
  GtkFileChooserNative* chooser;
  bool multiple;
  bool save;
  std::vector<std::string> extensions;
  // A reference, so the grants must outlive an open dialog.
  ExportGrants& grants;
  Respond respond;
};

// Answers the page once and ends the job. Any response other than accept, such as a cancel, is a
// success with null, not an error.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<ChooserJob*>(data);
  json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    json list = json::array();
    for (GSList* f = files; f; f = f->next) {
      list.push_back(static_cast<char*>(f->data));
      // The list owns each name; the JSON string above is already a copy.
      g_free(f->data);
    }
    g_slist_free(files);
    // The chooser does not add the filter's extension; the export writer needs it.
    if (job->save && !list.empty()) list[0] = with_filter_extension(list[0].get<std::string>(), job->extensions);
    // With `multiple` the page gets an array even for one file, otherwise a plain string. The
    // extension is added before this, so the page and the grant below name the same path.
    if (job->multiple)
      result = list;
    else if (!list.empty())
      result = list[0];
    // The user chose this file to save to: an export may now write it.
    if (job->save && !list.empty()) job->grants.grant(list[0].get<std::string>());
  }
  job->respond(ipc::Reply::success(result));
  g_object_unref(job->chooser);
  delete job;
}

// Builds and shows the chooser, then returns; the answer comes later from on_chooser_response. The
// options are checked before the chooser is created, so a refused call leaves nothing to release.
void run_chooser(ShellServices& s, const PluginCall& c, Respond respond, GtkFileChooserAction action) {
  json options = c.args.value("options", json::object());
  if (!options.is_object()) fail("invalid args `options`: expected an object");
  bool directory = options.value("directory", false);
  bool multiple = options.value("multiple", false);
  // `directory` matters only for an open; a save ignores it.
  if (action == GTK_FILE_CHOOSER_ACTION_OPEN && directory) action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  std::string title = options.value("title", std::string(action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Save" : "Open"));
  // May be null when the calling window is not found; the dialog then has no parent.
  ShellWindow* parent = s.windows.find(c.caller);
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), parent ? parent->window : nullptr, action, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), multiple && action != GTK_FILE_CHOOSER_ACTION_SAVE);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  // A save starts in the Downloads folder unless the caller names a folder.
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), default_save_folder().c_str());
  // An existing directory becomes the start folder. For a save, any other path is split:
  // "/home/u/report.csv" starts in "/home/u" with the name "report.csv". For an open, a path that
  // is not a directory is ignored.
  if (auto it = options.find("defaultPath"); it != options.end() && it->is_string()) {
    std::filesystem::path p = it->get<std::string>();
    if (std::filesystem::is_directory(p))
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), p.c_str());
    else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // A bare name such as "report.csv" has no parent and keeps the folder set above.
      if (p.has_parent_path()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), p.parent_path().c_str());
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), p.filename().c_str());
    }
  }
  std::vector<std::string> extensions;
  if (auto it = options.find("filters"); it != options.end() && it->is_array()) {
    for (const json& f : *it) {
      if (!f.is_object()) continue;
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.value("name", std::string("Files")).c_str());
      for (const json& ext : f.value("extensions", json::array())) {
        if (!ext.is_string()) continue;
        gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
        // The extensions of all filters go into one list in the order given, as the save path is
        // completed from that list and not from the filter picked in the dialog.
        extensions.push_back(ext.get<std::string>());
      }
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
  }
  auto* job =
      new ChooserJob{chooser,         multiple,          action == GTK_FILE_CHOOSER_ACTION_SAVE, std::move(extensions),
                     s.export_grants, std::move(respond)};
  // From here the job belongs to the response handler.
  g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// Only what a browser would hand to the system: web pages, mail, telephone.
bool openable_url(const std::string& url) {
  // Null when the text has no scheme, so a plain path is refused.
  char* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return false;
  std::string s = scheme;
  g_free(scheme);
  // Schemes are case-insensitive: "HTTPS" must match "https".
  for (char& ch : s) ch = g_ascii_tolower(ch);
  return s == "http" || s == "https" || s == "mailto" || s == "tel";
}

}  // namespace

void add_dialog_plugin(PluginTable& t) {
  // Deferred, since the user's choice arrives long after this handler has returned; the responder
  // travels with the job.
  t.add_deferred("dialog", "open", [](ShellServices& s, const PluginCall& c, Respond r) {
    run_chooser(s, c, std::move(r), GTK_FILE_CHOOSER_ACTION_OPEN);
  });
  t.add_deferred("dialog", "save", [](ShellServices& s, const PluginCall& c, Respond r) {
    run_chooser(s, c, std::move(r), GTK_FILE_CHOOSER_ACTION_SAVE);
  });
}

void add_opener_plugin(PluginTable& t) {
  t.add("opener", "open_url", [](auto&, const PluginCall& c) {
    std::string url = text_arg(c, "url");
    if (!openable_url(url)) fail("Not allowed to open url " + url);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      // The message is copied out before the error that owns it is freed.
      std::string text = error ? error->message : "failed to open";
      g_clear_error(&error);
      fail(text);
    }
    return json(nullptr);
  });
  // Asks the desktop's file manager over D-Bus to show the items selected, and if no reply comes,
  // opens the folder of the first one. One missing path fails the whole call before anything is
  // shown.
  t.add("opener", "reveal_item_in_dir", [](auto&, const PluginCall& c) {
    std::vector<std::string> paths;
    // `path` and `paths` may both be given; `path` goes first and so decides the fallback folder.
    if (auto p = opt_text_arg(c, "path")) paths.push_back(*p);
    if (auto it = c.args.find("paths"); it != c.args.end() && it->is_array()) {
      for (const json& p : *it)
        if (p.is_string()) paths.push_back(p.get<std::string>());
    }
    if (paths.empty()) fail("invalid args `path` for command `reveal_item_in_dir`: missing required key path");
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    std::string first_parent;
    for (const std::string& p : paths) {
      std::error_code ec;
      // Makes the path absolute, which g_filename_to_uri requires, resolves links, and reports a
      // path that does not exist.
      std::filesystem::path abs = std::filesystem::canonical(p, ec);
      if (ec) fail("path does not exist: " + p);
      char* uri = g_filename_to_uri(abs.c_str(), nullptr, nullptr);
      if (uri) g_variant_builder_add(&uris, "s", uri);
      g_free(uri);
      // Only the first item's folder is kept: for "/home/u/a.txt" and "/tmp/b.txt" the fallback
      // opens "/home/u".
      if (first_parent.empty()) first_parent = abs.parent_path().string();
    }
    GError* error = nullptr;
    // g_variant_new consumes the builder. Sinking the floating reference makes `items` ours, so
    // the single unref below is right whether or not the call was made.
    GVariant* items = g_variant_ref_sink(g_variant_new("(ass)", &uris, ""));
    GVariant* reply = nullptr;
    // Without a session bus, `reply` stays null and the fallback runs.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      // Blocks for at most 2000 ms; a file manager that does not answer by then counts as absent.
      reply = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                          "org.freedesktop.FileManager1", "ShowItems", items, nullptr,
                                          G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
      g_object_unref(bus);
    }
    g_variant_unref(items);
    if (reply) {
      g_variant_unref(reply);
      return json(nullptr);
    }
    // `error` is used again below, and GLib expects it to be null when a call starts.
    g_clear_error(&error);
    // No file manager on the bus: open the folder instead.
    char* folder = g_filename_to_uri(first_parent.c_str(), nullptr, nullptr);
    bool ok = folder && g_app_info_launch_default_for_uri(folder, nullptr, &error);
    g_free(folder);
    std::string text = error ? error->message : "failed to open the folder";
    g_clear_error(&error);
    if (!ok) fail(text);
    return json(nullptr);
  });
}

}  // namespace vantory::shell
