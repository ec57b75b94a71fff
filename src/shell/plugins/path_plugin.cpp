// "plugin:path|…": well-known folders and path text operations.
#include <glib.h>

#include <array>
#include <filesystem>

#include "shell/config.h"
#include "shell/plugins/plugin.h"

namespace vantory::shell {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Registers the "path" commands: looking up well-known folders by number, and joining, splitting
// and testing paths as text. Each handler reads its arguments through the helpers here or those of
// plugin.h, does its work with std::filesystem::path and returns a JSON string or boolean; bad
// input throws through fail(). The handlers share no state and never check whether the path they
// answer with exists.
std::string or_empty(const char* text) { return text ? text : ""; }

// Gives the program's own folder under a base: the base joined with the app identifier.
std::string app_dir(const char* base) { return (fs::path(base) / std::string(app_identity().identifier)).string(); }

// The base folders by their number in the interface's enumeration.
std::optional<std::string> base_directory(int64_t id) {
  // 4 and 5 share the data folder, and 14 and 15 the program's folder inside it. Numbers without a
  // case, such as 11, 19 and 20, give nullopt. GLib returns null for a special folder that is not
  // set up, hence or_empty: building a std::string from null is undefined.
  switch (id) {
    case 1: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_MUSIC));
    case 2: return g_get_user_cache_dir();
    case 3: return g_get_user_config_dir();
    case 4:
    case 5: return g_get_user_data_dir();
    case 6: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
    case 7: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD));
    case 8: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_PICTURES));
    case 9: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_PUBLIC_SHARE));
    case 10: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS));
    case 12: return g_get_tmp_dir();
    case 13: return app_dir(g_get_user_config_dir());
    case 14:
    case 15: return app_dir(g_get_user_data_dir());
    case 16: return app_dir(g_get_user_cache_dir());
    case 17: return (fs::path(app_dir(g_get_user_data_dir())) / "logs").string();
    case 18: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
    case 21: return g_get_home_dir();
    case 22: return g_get_user_runtime_dir();
    case 23: return or_empty(g_get_user_special_dir(G_USER_DIRECTORY_TEMPLATES));
    default: return std::nullopt;
  }
}

std::string path_arg(const PluginCall& c) { return text_arg(c, "path"); }

// Fails on the first entry that is not a string, so callers get the whole list or nothing. An
// empty list is accepted.
std::vector<std::string> paths_arg(const PluginCall& c) {
  auto it = c.args.find("paths");
  if (it == c.args.end() || !it->is_array()) fail("invalid args `paths`: expected a list of strings");
  std::vector<std::string> out;
  for (const json& p : *it) {
    if (!p.is_string()) fail("invalid args `paths`: expected a list of strings");
    out.push_back(p.get<std::string>());
  }
  return out;
}

}  // namespace

void add_path_plugin(PluginTable& t) {
  t.add("path", "resolve_directory", [](auto&, const PluginCall& c) {
    auto it = c.args.find("directory");
    if (it == c.args.end() || !it->is_number_integer()) fail("invalid args `directory`: expected a base directory");
    auto base = base_directory(it->get<int64_t>());
    // An unknown number (nullopt) and a special folder that is not set up (empty) end in the same
    // error.
    if (!base || base->empty()) fail("unknown path");
    fs::path out(*base);
    if (auto sub = opt_text_arg(c, "path")) out /= *sub;
    return json(out.lexically_normal().string());
  });
  t.add("path", "resolve", [](auto&, const PluginCall& c) {
    // Starts from the working directory, so relative parts become absolute; an absolute part
    // replaces all before it. From /home/u, ["a", "../b"] gives /home/u/b. The ".." is folded as
    // text, without following symlinks.
    fs::path out = fs::current_path();
    for (const std::string& p : paths_arg(c)) out /= p;
    return json(out.lexically_normal().string());
  });
  t.add("path", "join", [](auto&, const PluginCall& c) {
    fs::path out;
    for (const std::string& p : paths_arg(c)) out /= p;
    // Not normalised, unlike "resolve": ["a", "..", "b"] stays a/../b.
    return json(out.string());
  });
  t.add("path", "normalize",
        [](auto&, const PluginCall& c) { return json(fs::path(path_arg(c)).lexically_normal().string()); });
  t.add("path", "dirname",
        [](auto&, const PluginCall& c) { return json(fs::path(path_arg(c)).parent_path().string()); });
  t.add("path", "extname", [](auto&, const PluginCall& c) {
    std::string ext = fs::path(path_arg(c)).extension().string();
    if (ext.empty()) fail("no extension");
    // extension() keeps the dot and takes only the last one: "a.tar.gz" gives ".gz", answered as
    // "gz". A leading dot does not count, so ".bashrc" has no extension and fails above.
    return json(ext.substr(1));
  });
  t.add("path", "basename", [](auto&, const PluginCall& c) {
    std::string name = fs::path(path_arg(c)).filename().string();
    // The suffix is compared as plain text, so the caller includes the dot: "a.txt" with ".txt"
    // gives "a", with "txt" it gives "a.". The strict size test keeps a name equal to the suffix
    // from becoming empty and keeps the subtraction from wrapping round.
    if (auto ext = opt_text_arg(c, "ext");
        ext && name.size() > ext->size() && name.compare(name.size() - ext->size(), ext->size(), *ext) == 0) {
      name.resize(name.size() - ext->size());
    }
    return json(name);
  });
  t.add("path", "is_absolute", [](auto&, const PluginCall& c) { return json(fs::path(path_arg(c)).is_absolute()); });
}

}  // namespace vantory::shell
