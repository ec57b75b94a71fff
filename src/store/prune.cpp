/*
 * Deletes rows so that a profile's data ends up in one file. On the profile side, everything owned
 * by an id other than the key goes, by plain statements run in the caller's transaction. On the
 * root side, the profile file is attached and one DELETE per table is built from three conditions:
 * the row belongs to the identity, its key exists in the profile file, and no root row refers to
 * it. These statements repeat until nothing more goes, and then the sync rows that the deletes
 * caused are removed.
 */
#include "store/prune.h"

#include <fmt/format.h>

#include <map>
#include <vector>

#include "app/log.h"
#include "store/access.h"
#include "store/error_context.h"
#include "store/migration_runner.h"

namespace vantory::store {
namespace {

using db::quote_identifier;

constexpr const char* kProfileUserIdTables[] = {"app_entries",
                                                "time_entries",
                                                "projects",
                                                "clients",
                                                "app_category_map",
                                                "app_icons",
                                                "autostart_rules",
                                                "focus_templates",
                                                "onboarding_responses_local",
                                                "privacy_consents_local"};
constexpr const char* kRootUserIdTables[] = {"projects",
                                             "clients",
                                             "time_entries",
                                             "app_entries",
                                             "app_category_map",
                                             "app_icons",
                                             "autostart_rules",
                                             "focus_templates",
                                             "onboarding_progress",
                                             "onboarding_responses_local",
                                             "privacy_consents_local"};
// These tables name their owner in local_profile_id instead of user_id, so both prunes treat them
// apart from the lists above.
constexpr const char* kProfileIdTables[] = {"sync_outbox", "sync_tombstones"};

// Rows with a null owner stay, as null <> ?1 is not true. A missing table or column counts as zero
// rows deleted.
int64_t delete_placeholder_rows(db::Connection& conn, const char* table, const char* column, const std::string& key) {
  if (!table_exists(conn, table) || !column_exists(conn, table, column)) return 0;
  return with_sqlite_message(fmt::format("delete placeholder rows from {}", table), [&] {
    return conn.execute(fmt::format("DELETE FROM {} WHERE {} <> ?1", quote_identifier(table), quote_identifier(column)),
                        key);
  });
}

// --- the root side: only rows the profile file holds -------------------------------

// The schema name under which the profile file is attached to the root connection.
constexpr const char* kProfileSchema = "profiledb";

std::vector<std::string> primary_key_columns(db::Connection& conn, std::string_view schema, std::string_view table) {
  // pk is the column's place in the primary key, counted from 1, and 0 for other columns. A table
  // without a declared key, even if it has a rowid, therefore gives an empty list.
  auto stmt = conn.prepare("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk");
  stmt.bind_all(table, schema);
  std::vector<std::string> names;
  while (stmt.step()) names.push_back(stmt.get_text(0));
  return names;
}

bool schema_has_table(db::Connection& conn, std::string_view schema, std::string_view table) {
  auto stmt = conn.prepare(
      fmt::format("SELECT 1 FROM {}.sqlite_master WHERE type = 'table' AND name = ?1", quote_identifier(schema)));
  stmt.bind(1, table);
  return stmt.step();
}

// "the row's key exists in the profile file": EXISTS over the primary key.
// Empty when the profile file lacks the table or the table has no declared
// key: then nothing of that table counts as held.
std::string held_condition(db::Connection& conn, const std::string& table) {
  if (!schema_has_table(conn, kProfileSchema, table)) return {};
  auto keys = primary_key_columns(conn, "main", table);
  if (keys.empty()) return {};
  for (const auto& key : keys) {
    if (!column_exists(conn, table, key)) return {};
  }
  std::string match;
  for (const auto& key : keys) {
    if (!match.empty()) match += " AND ";
    // IS treats two nulls as equal, where = would give null and leave the row unmatched. For
    // projects with the key id this yields p."id" IS main."projects"."id". Only keys are compared,
    // so a root row counts as held even if its other columns differ.
    match += fmt::format("p.{0} IS main.{1}.{0}", quote_identifier(key), quote_identifier(table));
  }
  return fmt::format("EXISTS (SELECT 1 FROM {}.{} p WHERE {})", kProfileSchema, quote_identifier(table), match);
}

// "no other root row refers to the row": its deletion would cascade into, or
// null out, rows that are not being pruned with it.
std::string unreferenced_condition(db::Connection& conn, const std::string& table) {
  // Looks through every table of the root, not just the pruned ones, because a row of another
  // owner or of an unlisted table can also hold a reference.
  auto tables = conn.prepare("SELECT name FROM main.sqlite_master WHERE type = 'table'");
  std::string out;
  while (tables.step()) {
    std::string child = tables.get_text(0);
    auto fks = conn.prepare("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?1) ORDER BY id, seq");
    fks.bind(1, child);
    std::map<int64_t, std::vector<std::pair<std::string, std::string>>> by_key;
    while (fks.step()) {
      if (fks.get_text(1) != table) continue;
      by_key[fks.get_int64(0)].emplace_back(fks.get_text(2), fks.get_opt_text(3).value_or(""));
    }
    for (auto& [id, pairs] : by_key) {
      std::string match;
      for (auto& [from, to] : pairs) {
        // An empty target stands for the null SQLite reports when REFERENCES names only the table,
        // which means the parent's primary key.
        if (to.empty()) {
          auto keys = primary_key_columns(conn, "main", table);
          to = keys.empty() ? "rowid" : keys.front();
        }
        if (!match.empty()) match += " AND ";
        match +=
            fmt::format("c.{} = main.{}.{}", quote_identifier(from), quote_identifier(table), quote_identifier(to));
      }
      // Each fragment starts with AND so it can be appended to a finished WHERE; a table nobody
      // refers to gives an empty string. The alias c keeps the referring row apart from the outer
      // one when a table refers to itself. If time_entries.project_id refers to projects.id, the
      // test is c."project_id" = main."projects"."id".
      out += fmt::format(" AND NOT EXISTS (SELECT 1 FROM main.{} c WHERE {})", quote_identifier(child), match);
    }
  }
  return out;
}

struct RootTable {
  std::string table;
  std::string owner_sql;  // selects the identity's rows; ?1 profile id, ?2 profile key
};

// The two entry tables have no owner column in use here and are matched through their parent row.
// They come first in the list, while those parents are still in the root.
std::vector<RootTable> root_prune_list(db::Connection& conn) {
  std::vector<RootTable> list;
  if (table_exists(conn, "project_entries") && table_exists(conn, "projects")) {
    list.push_back(
        {"project_entries", "project_id IN (SELECT id FROM main.projects WHERE user_id = ?1 OR user_id = ?2)"});
  }
  if (table_exists(conn, "activity_entries") && table_exists(conn, "time_entries")) {
    list.push_back(
        {"activity_entries", "time_entry_id IN (SELECT id FROM main.time_entries WHERE user_id = ?1 OR user_id = ?2)"});
  }
  auto add_owned = [&](const char* table, const char* column) {
    if (table_exists(conn, table) && column_exists(conn, table, column)) {
      // The parentheses matter: the text is followed by AND, which binds tighter than OR. Without
      // them, rows under the profile id would be deleted without the held and unreferenced checks.
      list.push_back({table, fmt::format("({0} = ?1 OR {0} = ?2)", quote_identifier(column))});
    }
  };
  for (const char* table : kRootUserIdTables) add_owned(table, "user_id");
  for (const char* table : kProfileIdTables) add_owned(table, "local_profile_id");
  return list;
}

// A missing or empty table gives 0, so a later "rowid > 0" covers the rows added since.
int64_t max_rowid(db::Connection& conn, const char* table) {
  if (!table_exists(conn, table)) return 0;
  return conn.query_int64(fmt::format("SELECT COALESCE(MAX(rowid), 0) FROM main.{}", quote_identifier(table)));
}

int64_t prune_held_root_rows(db::Connection& conn, const ActiveIdentity& identity, const std::string& key) {
  // The delete triggers of the synced tables write tombstones and delete
  // events into the root as rows go; they record no user's deletion, so the
  // ones this prune writes go with it.
  int64_t outbox_before = max_rowid(conn, "sync_outbox");
  // Both marks are taken before the first delete, because the triggers write while the rows go.
  int64_t tombstones_before = max_rowid(conn, "sync_tombstones");

  std::vector<std::string> statements;
  for (const auto& entry : root_prune_list(conn)) {
    std::string held = held_condition(conn, entry.table);
    // With no way to tell which rows the profile file holds, the table is left out and its root
    // rows stay.
    if (held.empty()) continue;
    statements.push_back(fmt::format("DELETE FROM main.{} WHERE {} AND {}{}", quote_identifier(entry.table),
                                     entry.owner_sql, held, unreferenced_condition(conn, entry.table)));
  }
  // A parent row goes once the rows that refer to it are gone, so repeat
  // until a pass deletes nothing.
  int64_t total = 0;
  // If time_entries refers to projects, a project with entries survives the first pass, because
  // projects comes earlier in the list. The entries go in that pass, the project in the second,
  // and a third that deletes nothing ends the loop. The limit of eight bounds the work; rows still
  // referred to after it simply stay in the root.
  for (int pass = 0; pass < 8; ++pass) {
    int64_t deleted = 0;
    for (const auto& sql : statements) deleted += conn.execute(sql, identity.profile_id, key);
    total += deleted;
    if (deleted == 0) break;
  }
  // With a mark of 40, rowids from 41 up are removed and 40 and below are left. These rows are not
  // added to the returned total.
  if (table_exists(conn, "sync_outbox")) conn.execute("DELETE FROM main.sync_outbox WHERE rowid > ?1", outbox_before);
  if (table_exists(conn, "sync_tombstones")) {
    conn.execute("DELETE FROM main.sync_tombstones WHERE rowid > ?1", tombstones_before);
  }
  return total;
}

}  // namespace

int64_t prune_profile_database(db::Connection& conn, const std::string& profile_key) {
  int64_t total = 0;
  if (table_exists(conn, "canonical_identity") && column_exists(conn, "canonical_identity", "profile_id")) {
    total += with_sqlite_message("delete placeholder canonical identity", [&] {
      return conn.execute("DELETE FROM canonical_identity WHERE profile_id <> ?1", profile_key);
    });
  }
  // Activity rows and project rollups are found through their parent's user_id, so they must go
  // before time_entries and projects are pruned. Afterwards the subselect would no longer find the
  // parents.
  if (table_exists(conn, "activity_entries") && table_exists(conn, "time_entries")) {
    total += with_sqlite_message("delete placeholder activity rows", [&] {
      return conn.execute(
          "DELETE FROM activity_entries WHERE time_entry_id IN (SELECT id FROM time_entries WHERE user_id <> ?1)",
          profile_key);
    });
  }
  if (table_exists(conn, "project_entries") && table_exists(conn, "projects")) {
    total += with_sqlite_message("delete placeholder project rollups", [&] {
      return conn.execute(
          "DELETE FROM project_entries WHERE project_id IN (SELECT id FROM projects WHERE user_id <> ?1)", profile_key);
    });
  }
  for (const char* table : kProfileUserIdTables) total += delete_placeholder_rows(conn, table, "user_id", profile_key);
  for (const char* table : kProfileIdTables) {
    total += delete_placeholder_rows(conn, table, "local_profile_id", profile_key);
  }
  // Profile rows go last, after the rows that name those ids as owner.
  if (table_exists(conn, "user_profile")) {
    total += with_sqlite_message("delete placeholder profile rows",
                                 [&] { return conn.execute("DELETE FROM user_profile WHERE id <> ?1", profile_key); });
  }
  return total;
}

void prune_root_database(const ActiveIdentity& identity, const std::filesystem::path& profile_db) {
  std::string key = profile_key(identity);
  with_root_db([&](db::Connection& conn) {
    conn.execute("ATTACH DATABASE ?1 AS profiledb", profile_db.string());
    int64_t total = 0;
    try {
      // The transaction lives inside the try block, so on an error it is rolled back before the
      // handler detaches; SQLite would refuse to detach the file while the transaction still used
      // it.
      db::Transaction tx(conn);
      total = prune_held_root_rows(conn, identity, key);
      tx.commit();
    } catch (...) {
      // A detach error is swallowed here so that the caller gets the error that stopped the prune.
      try {
        conn.exec("DETACH DATABASE profiledb");
      } catch (const AppError&) {
      }
      throw;
    }
    // The root connection outlives this call, so the name profiledb has to be freed for the next
    // prune to attach under it. The deletes are already committed at this point.
    conn.exec("DETACH DATABASE profiledb");
    if (total > 0) log::info("[DB] Pruned {} product row(s) from root database for {}", total, key);
  });
}

}  // namespace vantory::store
