/*
 * Exports stored rows or caller-supplied text to a file, and deletes time entries older than a
 * retention period. The exports share one path: the file path is trimmed, the owner is
 * established, and the target is resolved against the owner's exports folder and the app's export
 * grants before anything is written. Cleanup deletes and recounts within a single transaction.
 * Failures a user can cause, such as an unknown format, are thrown as plain error texts.
 */
#include "commands/data_tools/data_tools_local.h"

#include <chrono>

#include "commands/data_tools/data_tools_store.h"
#include "commands/data_tools/export_format.h"
#include "commands/data_tools/export_path.h"
#include "commands/data_tools/retention_cutoff.h"
#include "commands/store_call.h"
#include "store/locations.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A path of nothing but white space counts as missing. The result is a copy, because the trimmed
// view points into the argument.
std::string trimmed_path(const std::string& path) {
  std::string_view trimmed = store::trim_white_space(path);
  if (trimmed.empty()) throw ipc::ErrorText{"Export path is required."};
  return std::string(trimmed);
}

// The profile's exports folder, made on first use; its failures answer bare.
fs::path resolve_path(const std::string& path, const std::string& owner, const ExportGrants& grants) {
  // The folder lookup is passed on as a function, so it runs only if resolve_export_path calls it.
  // It captures owner by reference and so must not outlive this call.
  auto exports = [&owner] {
    try {
      return store::profile_storage_dir(owner, std::string("exports"));
    } catch (const AppError& e) {
      throw ipc::ErrorText{e.inner()};
    }
  };
  return data_tools::resolve_export_path(path, exports, grants);
}

json export_table_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string path = trimmed_path(call.args.text("filePath"));
  std::string format = call.args.text("format");
  // The format is matched without regard to case, so "CSV" becomes "csv". The cast to unsigned
  // char matters because tolower is undefined for negative char values, which non-ASCII bytes can
  // be.
  for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (format != "csv" && format != "json") throw ipc::ErrorText{"Unsupported export format."};
  fs::path target = resolve_path(path, owner, call.app.export_grants);
  const std::string& table = call.args.text("table");
  // The table name only selects a prepared query and is not pasted into SQL; a null result means
  // the name is not one that can be exported.
  const char* sql = data_tools::export_query(table);
  if (!sql) throw ipc::ErrorText{"Unsupported export table."};

  // The lock is held until the file is written, so the file shows one moment.
  uint64_t rows = with_profile_bare_errors([&](db::Connection& conn) {
    data_tools::ExportRows data = data_tools::read_export_rows(conn, sql, owner);
    data_tools::write_export(target, format == "csv" ? data_tools::csv_text(data) : data_tools::json_text(data));
    return static_cast<uint64_t>(data.rows.size());
  });
  return {{"table", table}, {"format", format}, {"file_path", target.string()}, {"rows", rows}};
}

json write_export_file(ipc::Call& call) {
  std::string path = trimmed_path(call.args.text("filePath"));
  // This command takes no user id, so nullopt leaves the choice of owner to the active user.
  std::string owner = store::require_active_user_id(std::nullopt);
  fs::path target = resolve_path(path, owner, call.app.export_grants);
  data_tools::write_export(target, call.args.text("contents"));
  return target.string();
}

json cleanup_retention_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  // The period is at least one day: 0 or -5 becomes 1, and that clamped number is also the one
  // returned as retention_days.
  int64_t days = std::max<int64_t>(call.args.integer("retentionDays"), 1);
  auto now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  auto cutoff_ms = data_tools::retention_cutoff_ms(now_ms, days);
  // An overlong period is refused here, before the store is opened, so nothing has been deleted
  // when this error is raised.
  if (!cutoff_ms) throw ipc::ErrorText{"Retention period is too long: its cutoff falls before the year 0000."};
  std::string cutoff = *store::timestamp_from_unix_ms(*cutoff_ms);

  return with_profile_bare_errors([&](db::Connection& conn) {
    // One transaction: a failure anywhere leaves every entry and total as it was.
    db::Transaction tx(conn);
    int64_t deleted = data_tools::delete_finished_entries_before(conn, owner, cutoff);
    // The totals are recalculated after the delete and on the same connection, so they count only
    // the entries that remain.
    int64_t counted = data_tools::recalculate_owner_rollups(conn, owner);
    tx.commit();
    // The answer is built after the commit, so its counts describe changes that have been kept.
    return json{{"retention_days", days},
                {"cutoff_iso", cutoff},
                {"deleted_time_entries", static_cast<uint64_t>(deleted)},
                {"recalculated_projects", static_cast<uint64_t>(counted)}};
  });
}

}  // namespace

void attach_data_tools_local(ipc::BodyTable& table) {
  table.attach("export_table_local", export_table_local);
  table.attach("write_export_file", write_export_file);
  table.attach("cleanup_retention_local", cleanup_retention_local);
}

}  // namespace vantory::commands
