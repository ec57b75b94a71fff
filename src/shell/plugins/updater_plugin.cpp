// "plugin:updater|…": check the release manifest, download and verify the
// signed build, install it. Network work runs off the main thread.
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/log.h"
#include "ipc/call.h"
#include "shell/config.h"
#include "shell/event_sink.h"
#include "shell/plugins/plugin.h"
#include "shell/updater.h"

namespace vantory::shell {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Finds, downloads and installs a newer release of the program. A check stores the release under a
// new id, a download looks that id up, verifies the build and records the stored file, and an
// install puts that file in place of the running image. So the calls must come in that order
// within one run of the process, since the ids live only in memory. Each command works on its own
// detached thread, and the mutex in Releases guards what they share.
constexpr size_t kManifestLimit = 1 << 20;
// 512 MiB; the cast makes the shift happen in size_t.
constexpr size_t kBuildLimit = size_t(512) << 20;
constexpr std::string_view kPlatform = "linux-x86_64";

// Hold `mutex` for any access to the other members. `found` is filled by check() and `downloaded`
// by download(), both keyed by the id drawn from `next`; entries are not removed, so an older id
// keeps naming the release it was given for.
struct Releases {
  std::mutex mutex;
  int64_t next = 1;
  std::map<int64_t, ReleaseInfo> found;
  std::map<int64_t, fs::path> downloaded;
};
Releases& releases() {
  static Releases r;
  return r;
}

int64_t rid_arg(const PluginCall& c) {
  auto it = c.args.find("rid");
  if (it == c.args.end() || !it->is_number_integer()) fail("invalid args `rid`: expected an update id");
  return it->get<int64_t>();
}

// Runs `work` on its own thread and answers with its result or its failure.
void off_thread(Respond respond, std::function<json()> work) {
  // The catches must stay inside the thread: an exception leaving a thread's function ends the
  // process, and the page would get no answer.
  std::thread([respond = std::move(respond), work = std::move(work)] {
    try {
      respond(ipc::Reply::success(work()));
    } catch (const ipc::ErrorText& e) {
      respond(ipc::Reply::failure(e.text));
    } catch (const std::exception& e) {
      respond(ipc::Reply::failure(e.what()));
    }
  }).detach();
}

json check() {
  std::string body = https_get(std::string(updater_settings().endpoint), kManifestLimit, 30);
  json manifest = read_manifest_text(body);
  ReleaseInfo info = parse_manifest(manifest, kPlatform);
  auto order = compare_versions(info.version, app_identity().version);
  // Answers null when the versions cannot be compared or the manifest's is the same or older; no
  // id is used up then.
  if (!order || *order <= 0) return nullptr;
  // Taken only after the network work, so a slow server does not block other updater commands.
  std::lock_guard lock(releases().mutex);
  int64_t rid = releases().next++;
  releases().found[rid] = info;
  return {{"rid", rid},
          {"available", true},
          {"currentVersion", app_identity().version},
          {"version", info.version},
          {"date", info.date},
          {"body", info.notes},
          // Only a self-contained image can replace itself; a system package is updated by its package manager.
          {"installable", g_getenv("APPIMAGE") != nullptr},
          {"rawJson", manifest}};
}

// Download events to the window that asked, as the updater's page reads them:
// {event "Started", contentLength?}, {event "Progress", chunkLength}, {event "Finished"}.
constexpr std::string_view kDownloadEvent = "updater:download";

json download(int64_t rid, const DownloadProgress* progress = nullptr) {
  ReleaseInfo info;
  {
    std::lock_guard lock(releases().mutex);
    auto it = releases().found.find(rid);
    if (it == releases().found.end()) throw ipc::ErrorText{"unknown update"};
    // Copied so that the lock can be released before the long transfer.
    info = it->second;
  }
  std::string data = https_get(info.url, kBuildLimit, 600, progress);
  // The build is still only in memory here: nothing reaches the disk unless the check returns an
  // empty reason.
  if (std::string why = minisign_check(updater_settings().pubkey, info.signature, data); !why.empty()) {
    throw ipc::ErrorText{"the downloaded update is not signed by the release key: " + why};
  }
  fs::path dir = fs::path(g_get_user_cache_dir()) / std::string(app_identity().identifier) / "updates";
  fs::create_directories(dir);
  fs::path file = dir / ("Vantory-" + info.version);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers opening,
  // writing and flushing. Without it a full disk could go unnoticed.
  if (!out.flush()) throw ipc::ErrorText{"failed to store the downloaded update"};
  std::lock_guard lock(releases().mutex);
  // Recorded last, so install() finds only files that were verified and completely written.
  releases().downloaded[rid] = file;
  return nullptr;
}

json install(int64_t rid) {
  fs::path file;
  {
    std::lock_guard lock(releases().mutex);
    auto it = releases().downloaded.find(rid);
    if (it == releases().downloaded.end()) throw ipc::ErrorText{"the update has not been downloaded"};
    file = it->second;
  }
  // A self-contained image replaces itself; a system package updates through
  // the system's package manager.
  const char* image = g_getenv("APPIMAGE");
  if (!image) throw ipc::ErrorText{"this installation is updated by the system's package manager"};
  // Staged beside the target, for example App.AppImage.new next to App.AppImage, so that the
  // rename stays within one file system. The cache folder may be on another, where a rename would
  // fail.
  fs::path target(image), staged = target;
  staged += ".new";
  fs::copy_file(file, staged, fs::copy_options::overwrite_existing);
  // Mode 0755. The downloaded file was created without execute bits, and they must be set before
  // the rename so that the target is executable from the moment it is replaced.
  fs::permissions(staged, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  // Swaps the directory entry in one step; the running process keeps its old file open, so the new
  // build runs from the next start.
  fs::rename(staged, target);
  log::info("[updater] installed {}", file.filename().string());
  return nullptr;
}

}  // namespace

void add_updater_plugin(PluginTable& t) {
  t.add_deferred("updater", "check", [](auto&, auto&, Respond r) { off_thread(std::move(r), check); });
  t.add_deferred("updater", "download", [](ShellServices& shell, const PluginCall& c, Respond r) {
    // Read before the thread starts, so a bad id throws from the handler itself instead of being
    // answered through `r`.
    int64_t rid = rid_arg(c);
    GtkEventSink* events = &shell.events;  // lives as long as the shell; emits from any thread
    // Copied because the thread can outlast the call that `c` refers to.
    std::string caller = c.caller;
    off_thread(std::move(r), [rid, events, caller] {
      DownloadProgress progress;
      progress.started = [events, caller](std::optional<uint64_t> length) {
        json e{{"event", "Started"}};
        if (length) e["contentLength"] = *length;
        events->emit_to(caller, kDownloadEvent, e);
      };
      progress.progress = [events, caller](uint64_t chunk) {
        events->emit_to(caller, kDownloadEvent, {{"event", "Progress"}, {"chunkLength", chunk}});
      };
      // `progress` lives on this thread's stack, which is enough because download() returns only
      // when the transfer is over. If it throws, "Finished" is not sent and the page gets the
      // failure as its answer.
      json done = download(rid, &progress);
      events->emit_to(caller, kDownloadEvent, {{"event", "Finished"}});
      return done;
    });
  });
  t.add_deferred("updater", "install", [](auto&, const PluginCall& c, Respond r) {
    int64_t rid = rid_arg(c);
    off_thread(std::move(r), [rid] { return install(rid); });
  });
  t.add_deferred("updater", "download_and_install", [](auto&, const PluginCall& c, Respond r) {
    int64_t rid = rid_arg(c);
    off_thread(std::move(r), [rid] {
      // Passes no progress, so the window gets no download events; a failure here throws and skips
      // the install.
      download(rid);
      return install(rid);
    });
  });
}

}  // namespace vantory::shell
