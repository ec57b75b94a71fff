// Pulled batches through vantory-host: every entity type inserted, updated
// by a newer row, left alone by an older one and deleted, with the cursor;
// natural-key re-keying; the running entry; the owner check; all-or-nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "commands/sync/pull_host.h"
#include "store/open.h"

namespace vantory::test {
namespace {

using nlohmann::json;

constexpr const char* T0 = "2026-01-01T00:00:00+00:00";
constexpr const char* T1 = "2026-01-01T01:00:00+00:00";
constexpr const char* T2 = "2026-01-01T02:00:00Z";
constexpr const char* T3 = "2026-01-01T03:00:00.5+00:00";

class SyncPull : public PullHost {};

// One deletable entity type: a row of it carrying `value` in the field that
// the test changes, and the column (read as text) that stores that field.
struct EntityCase {
  const char* type;
  const char* table;
  const char* column;
  std::function<json(const std::string& id, const char* stamp, const std::string& value)> row;
};

json base(const std::string& id, const char* stamp) {
  return {{"id", id}, {"user_id", "acc-1"}, {"updated_at", stamp}};
}

json with(json row, const json& extra) {
  row.update(extra);
  return row;
}

const EntityCase kEntities[] = {
    {"client", "clients", "name",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"name", v}});
     }},
    {"project", "projects", "name",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"name", v}});
     }},
    {"time_entry", "time_entries", "note",
     [](auto& id, auto t, auto& v) {
       return with(
           base(id, t),
           {{"start_time", "2026-01-01T08:00:00+00:00"}, {"end_time", "2026-01-01T09:00:00+00:00"}, {"note", v}});
     }},
    {"activity_entry", "activity_entries", "keystrokes",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"time_entry_id", "te-parent"}, {"keystrokes", v}});
     }},
    {"app_entry", "app_entries", "window_title",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"time_entry_id", "te-parent"},
                                 {"app_name", "Editor"},
                                 {"start_time", "2026-01-01T08:00:00+00:00"},
                                 {"window_title", v}});
     }},
    {"app_icon", "app_icons", "icon_key",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"app_name", "Editor"}, {"icon_key", v}});
     }},
    {"app_category", "app_category_map", "category",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"app_name", "Editor"}, {"category", v}});
     }},
    {"focus_template", "focus_templates", "name",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"name", v}, {"template_type", "pomodoro"}});
     }},
    {"autostart_rule", "autostart_rules", "app_name",
     [](auto& id, auto t, auto& v) {
       return with(base(id, t), {{"app_name", v}});
     }},
};

json counts(int applied, int skipped, int deleted) {
  return {{"applied_count", applied}, {"skipped_count", skipped}, {"deleted_count", deleted}};
}
json counts_of(const json& result) {
  return {{"applied_count", result["applied_count"]},
          {"skipped_count", result["skipped_count"]},
          {"deleted_count", result["deleted_count"]}};
}

TEST_F(SyncPull, EveryEntityTypeInsertsUpdatesIgnoresOlderAndDeletes) {
  // The parent of activity and app entries.
  json parent = kEntities[2].row("te-parent", T0, "parent");
  ASSERT_EQ(counts_of(applied("time_entry", {parent})), counts(1, 0, 0));

  for (const EntityCase& e : kEntities) {
    SCOPED_TRACE(e.type);
    std::string id = std::string("c-") + e.type;
    auto value = [&] {
      return text("SELECT CAST(" + std::string(e.column) + " AS TEXT) FROM " + e.table + " WHERE id = '" + id + "'");
    };

    // Insert: stored with synced 1, nothing queued to travel back, cursor moved.
    json result = applied(e.type, {e.row(id, T1, "5")});
    EXPECT_EQ(counts_of(result), counts(1, 0, 0));
    EXPECT_EQ(result["cursor_updated_at"], T1);
    EXPECT_EQ(result["cursor_id"], id);
    EXPECT_EQ(value(), "5");
    EXPECT_EQ(count("SELECT synced FROM " + std::string(e.table) + " WHERE id = '" + id + "'"), 1);
    EXPECT_EQ(count("SELECT user_id = 'acc-1' FROM " + std::string(e.table) + " WHERE id = '" + id + "'"), 1);
    EXPECT_EQ(open_events(e.type, id), 0);
    EXPECT_EQ(cursor(e.type), std::string(T1) + "|" + id);

    // A newer row replaces it.
    EXPECT_EQ(counts_of(applied(e.type, {e.row(id, T2, "6")})), counts(1, 0, 0));
    EXPECT_EQ(value(), "6");
    EXPECT_EQ(cursor(e.type), std::string(T2) + "|" + id);

    // An older row is skipped but still moves the cursor, to its own time.
    EXPECT_EQ(counts_of(applied(e.type, {e.row(id, T0, "7")})), counts(0, 1, 0));
    EXPECT_EQ(value(), "6");
    EXPECT_EQ(cursor(e.type), std::string(T0) + "|" + id);

    // A newer deletion removes it; its tombstone counts as known to the cloud.
    json gone = {{"id", id}, {"user_id", "acc-1"}, {"deleted", "TRUE"}, {"updated_at", T3}};
    EXPECT_EQ(counts_of(applied(e.type, {gone})), counts(1, 0, 1));
    EXPECT_EQ(value(), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + std::string(e.table) + " WHERE id = '" + id + "'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_tombstones WHERE entity_type = '" + std::string(e.type) +
                    "' AND entity_id = '" + id + "' AND synced = 1"),
              1);
    EXPECT_EQ(open_events(e.type, id), 0);
    EXPECT_EQ(cursor(e.type), std::string(T3) + "|" + id);

    // The same deletion again finds nothing to delete.
    EXPECT_EQ(counts_of(applied(e.type, {gone})), counts(0, 1, 0));
  }
}

// The user deletes a row while a pull that read its copy is on its way: that
// copy (the echo of its own upload, or an edit made before the deletion) must
// not bring the row back nor drop the deletion waiting to be uploaded. A copy
// written after the deletion still wins.
TEST_F(SyncPull, ACopyOlderThanADeletionHereLeavesTheRowDeleted) {
  json parent = kEntities[2].row("te-parent", T0, "parent");
  ASSERT_EQ(counts_of(applied("time_entry", {parent})), counts(1, 0, 0));

  for (const EntityCase& e : kEntities) {
    if (std::string_view(e.type) == "time_entry") continue;  // its children hang on the parent, below
    SCOPED_TRACE(e.type);
    std::string id = std::string("d-") + e.type;
    std::string table = e.table;
    auto held = [&] { return count("SELECT COUNT(*) FROM " + table + " WHERE id = '" + id + "'"); };
    ASSERT_EQ(counts_of(applied(e.type, {e.row(id, T1, "5")})), counts(1, 0, 0));
    profile_db().execute("DELETE FROM " + table + " WHERE id = ?1", id);
    profile_db().execute("UPDATE sync_tombstones SET deleted_at = '2026-01-01 02:00:00' WHERE entity_id = ?1", id);
    ASSERT_EQ(open_events(e.type, id), 1);

    // Older than the deletion, or within its second (the tombstone keeps whole seconds).
    for (const char* stamp : {T1, "2026-01-01T02:00:00.999+00:00", "2026-01-01 01:59:59"}) {
      SCOPED_TRACE(stamp);
      EXPECT_EQ(counts_of(applied(e.type, {e.row(id, stamp, "6")})), counts(0, 1, 0));
      EXPECT_EQ(held(), 0);
      EXPECT_EQ(open_events(e.type, id), 1);
    }
    EXPECT_NE(host.stderr_text().find("[SYNC_PULL] Skipping older remote " + table + ":" + id +
                                      "; deleted here at 2026-01-01 02:00:00 (" + T1 + ")"),
              std::string::npos);

    // Written after it: the cloud's copy wins, as a newer copy always does.
    EXPECT_EQ(counts_of(applied(e.type, {e.row(id, "2026-01-01T02:00:01Z", "7")})), counts(1, 0, 0));
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(open_events(e.type, id), 0);
  }

  // The time entry itself, deleted here with its children.
  profile_db().execute("DELETE FROM time_entries WHERE id = 'te-parent'");
  EXPECT_EQ(counts_of(applied("time_entry", {kEntities[2].row("te-parent", T1, "back")})), counts(0, 1, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'te-parent'"), 0);
  EXPECT_EQ(open_events("time_entry", "te-parent"), 1);
}

TEST_F(SyncPull, AnOlderDeletionLeavesTheNewerLocalRow) {
  ASSERT_TRUE(applied("project", {with(base("p1", T2), {{"name", "Kept"}})}).is_object());
  json result = applied("project", {{{"id", "p1"}, {"user_id", "acc-1"}, {"deleted", 1}, {"updated_at", T1}}});
  EXPECT_EQ(counts_of(result), counts(0, 1, 0));
  EXPECT_EQ(text("SELECT name FROM projects WHERE id = 'p1'"), "Kept");
  EXPECT_NE(host.stderr_text().find("[SYNC_PULL] Skipping older remote projects:p1; local synced row is newer (" +
                                    std::string(T2) + " > " + T1 + ")"),
            std::string::npos);
}

// Rows written here first, under local ids; the cloud then sends the same
// natural keys under its own ids.
TEST_F(SyncPull, NaturalKeysTakeTheCloudId) {
  ASSERT_EQ(counts_of(applied("time_entry", {kEntities[2].row("te-parent", T0, "p")})), counts(1, 0, 0));
  {
    auto db = profile_db();
    db.execute(
        "INSERT INTO app_icons (id, user_id, app_name, icon_key, created_at, updated_at) VALUES ('icon-local', "
        "'acc-1', 'Editor', 'old', ?1, ?1)",
        T0);
    db.execute(
        "INSERT INTO app_category_map (id, user_id, app_name, category, created_at, updated_at) VALUES "
        "('cat-local', 'acc-1', 'Editor', 'old', ?1, ?1)",
        T0);
    db.execute(
        "INSERT INTO activity_entries (id, user_id, time_entry_id, keystrokes, created_at, updated_at) VALUES "
        "('act-local', 'acc-1', 'te-parent', 1, 0, ?1)",
        T0);
    db.execute(
        "INSERT INTO onboarding_responses_local (id, user_id, question_key, response_value, onboarding_version, "
        "answered_at) VALUES ('resp-local', 'acc-1', 'goal', '\"old\"', 'v1', ?1)",
        T0);
  }
  // The local rows queued uploads under their own ids.
  for (auto [type, id] : {std::pair{"app_icon", "icon-local"},
                          {"app_category", "cat-local"},
                          {"activity_entry", "act-local"},
                          {"onboarding_response", "resp-local"}}) {
    ASSERT_GE(open_events(type, id), 1) << type;
  }

  struct Rekey {
    const char* type;
    const char* table;
    const char* local_id;
    json row;
    const char* where;
  };
  const Rekey cases[] = {
      {"app_icon", "app_icons", "icon-local",
       with(base("icon-cloud", T1), {{"app_name", "Editor"}, {"icon_key", "new"}}), "app_name = 'Editor'"},
      {"app_category", "app_category_map", "cat-local",
       with(base("cat-cloud", T1), {{"app_name", "Editor"}, {"category", "new"}}), "app_name = 'Editor'"},
      {"activity_entry", "activity_entries", "act-local",
       with(base("act-cloud", T1), {{"time_entry_id", "te-parent"}, {"keystrokes", 9}}), "time_entry_id = 'te-parent'"},
      {"onboarding_response",
       "onboarding_responses_local",
       "resp-local",
       {{"id", "resp-cloud"},
        {"user_id", "acc-1"},
        {"question_key", "goal"},
        {"response_value", {{"pick", "a"}}},
        {"answered_at", T1}},
       "question_key = 'goal'"},
  };
  for (const Rekey& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(counts_of(applied(c.type, {c.row})), counts(1, 0, 0));
    EXPECT_EQ(text("SELECT group_concat(id) FROM " + std::string(c.table) + " WHERE " + c.where),
              c.row["id"].get<std::string>());
    EXPECT_EQ(open_events(c.type, c.local_id), 0);
    EXPECT_EQ(open_events(c.type, c.row["id"]), 0);
  }
  EXPECT_EQ(text("SELECT response_value || ' ' || onboarding_version FROM onboarding_responses_local"),
            R"({"pick":"a"} v1)");
  EXPECT_EQ(count("SELECT keystrokes FROM activity_entries"), 9);

  // A deletion of the old local id finds nothing: the row now has the cloud's.
  json result = applied("app_icon", {{{"id", "icon-local"}, {"user_id", "acc-1"}, {"deleted", true}}});
  EXPECT_EQ(counts_of(result), counts(0, 1, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_icons"), 1);
}

TEST_F(SyncPull, APulledDeletionNeverRemovesTheRunningEntry) {
  HostReply running = host.call("create_time_entry_local", json::object());
  ASSERT_TRUE(running.ok) << running.error;
  std::string id = running.value["id"];
  json result = applied(
      "time_entry", {{{"id", id}, {"user_id", "acc-1"}, {"deleted", true}, {"updated_at", "2099-01-01T00:00:00Z"}}});
  EXPECT_EQ(counts_of(result), counts(0, 1, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = '" + id + "' AND end_time IS NULL"), 1);
  EXPECT_EQ(cursor("time_entry"), "2099-01-01T00:00:00Z|" + id);  // the skip still moves the cursor
}

// Another device's open entry meets the entry running here: the local one
// keeps running, the rows after it are applied, and the cursor stays before
// the open one so that a later pull brings it again; once nothing here is
// open it is stored and the cursor moves on.
TEST_F(SyncPull, APulledOpenEntryBesideTheRunningOneWaitsForALaterPull) {
  auto entry = [](const std::string& id, const char* stamp, bool open) {
    json row = with(base(id, stamp), {{"start_time", "2026-01-01T08:00:00+00:00"}});
    if (!open) row["end_time"] = "2026-01-01T09:00:00+00:00";
    return row;
  };
  ASSERT_EQ(counts_of(applied("time_entry", {entry("a", T0, false)})), counts(1, 0, 0));
  HostReply running = host.call("create_time_entry_local", json::object());
  ASSERT_TRUE(running.ok) << running.error;
  std::string local = running.value["id"];

  json result = applied("time_entry", {entry("b", T1, false), entry("open", T2, true), entry("c", T3, false)});
  EXPECT_EQ(counts_of(result), counts(2, 1, 0));
  EXPECT_EQ(result["cursor_updated_at"], T1);
  EXPECT_EQ(result["cursor_id"], "b");
  EXPECT_EQ(cursor("time_entry"), std::string(T1) + "|b");
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id IN ('b', 'c')"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'open'"), 0);
  EXPECT_EQ(text("SELECT id FROM time_entries WHERE end_time IS NULL"), local);
  EXPECT_NE(
      host.stderr_text().find("[SYNC_PULL] Deferring open remote time_entries:open; local entry " + local + " is open"),
      std::string::npos);

  // The next pull reads from the held cursor: the open row comes first and
  // waits again, leaving the stored cursor where it was.
  result = applied("time_entry", {entry("open", T2, true), entry("c", T3, false)});
  EXPECT_EQ(counts_of(result), counts(1, 1, 0));
  EXPECT_EQ(cursor("time_entry"), std::string(T1) + "|b");
  EXPECT_EQ(result["cursor_updated_at"], T1);

  // Stopped here: the open row is stored and the cursor passes it.
  profile_db().execute("UPDATE time_entries SET end_time = ?2, is_active = 0, status = 'FINALIZED' WHERE id = ?1",
                       local, "2026-01-01T10:00:00+00:00");
  result = applied("time_entry", {entry("open", T2, true), entry("c", T3, false)});
  EXPECT_EQ(counts_of(result), counts(2, 0, 0));
  EXPECT_EQ(cursor("time_entry"), std::string(T3) + "|c");
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'open' AND end_time IS NULL"), 1);
}

TEST_F(SyncPull, ADeferredFirstRowOfAFirstPullStoresNoCursor) {
  ASSERT_TRUE(host.call("create_time_entry_local", json::object()).ok);
  json open = with(base("open", T1), {{"start_time", "2026-01-01T08:00:00+00:00"}});
  json result = applied("time_entry", {open});
  EXPECT_EQ(counts_of(result), counts(0, 1, 0));
  EXPECT_EQ(result["cursor_updated_at"], nullptr);
  EXPECT_EQ(cursor("time_entry"), "null|null");
}

TEST_F(SyncPull, TimeEntriesRecalculateTheRollupsOfOldAndNewProject) {
  ASSERT_EQ(
      counts_of(applied("project", {with(base("p1", T0), {{"name", "One"}, {"billing_method", "hourly"}, {"rate", 60}}),
                                    with(base("p2", T0), {{"name", "Two"}})})),
      counts(2, 0, 0));
  auto totals = [&](const char* project) {
    return text(std::string("SELECT duration || '/' || COALESCE(revenue, 'null') FROM project_entries WHERE "
                            "project_id = '") +
                project + "'");
  };
  EXPECT_EQ(totals("p1"), "0/0.0");

  json entry = with(kEntities[2].row("e1", T1, "n"),
                    {{"project_id", "p1"}, {"productive_time", 3000}, {"idle_time", 600}, {"duration", 1}});
  ASSERT_EQ(counts_of(applied("time_entry", {entry})), counts(1, 0, 0));
  EXPECT_EQ(count("SELECT duration FROM time_entries WHERE id = 'e1'"), 3600);
  EXPECT_EQ(totals("p1"), "3600/60.0");
  EXPECT_EQ(count("SELECT rollup_duration FROM time_entries WHERE id = 'e1'"), 3600);

  entry["project_id"] = "p2";
  entry["updated_at"] = T2;
  ASSERT_EQ(counts_of(applied("time_entry", {entry})), counts(1, 0, 0));
  EXPECT_EQ(totals("p1"), "0/0.0");
  EXPECT_EQ(totals("p2"), "3600/null");

  ASSERT_EQ(counts_of(applied("time_entry", {{{"id", "e1"}, {"user_id", "acc-1"}, {"deleted", true}}})),
            counts(1, 0, 1));
  EXPECT_EQ(totals("p2"), "0/null");

  // An entry naming a project that is not here yet waits for it instead of
  // losing the link; once the project is here it is stored with it and the
  // project's totals count it.
  json orphan = with(kEntities[2].row("e2", T1, "n"), {{"project_id", "later"}, {"productive_time", 60}});
  ASSERT_EQ(counts_of(applied("time_entry", {orphan})), counts(0, 1, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'e2'"), 0);
  ASSERT_EQ(counts_of(applied("project", {with(base("later", T1), {{"name", "Later"}})})), counts(1, 0, 0));
  ASSERT_EQ(counts_of(applied("time_entry", {orphan})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT project_id FROM time_entries WHERE id = 'e2'"), "later");
  EXPECT_EQ(totals("later"), "60/null");
}

// The cloud row carries the parts and the length, not the copies the
// checkpoints keep beside them: a pulled entry is stored with those copies
// taken from what it has, so every reader of them (the entry records, the
// table export) sees the figures an entry made here would carry.
TEST_F(SyncPull, APulledEntryCarriesItsSecondsInTheCheckpointCopies) {
  struct Case {
    const char* id;
    json fields;
    const char* copies;  // total/productive/idle as stored
  };
  const Case cases[] = {
      {"parts", {{"productive_time", 109}, {"idle_time", 41}, {"break_time", 0}, {"duration", 150}}, "150/109/41"},
      {"breaks", {{"productive_time", 30}, {"idle_time", 0}, {"break_time", 20}, {"duration", 1}}, "50/30/0"},
      {"length only", {{"duration", 300}}, "300/0/0"},
      {"nothing", json::object(), "0/0/0"},
  };
  std::vector<json> rows;
  for (const Case& c : cases) rows.push_back(with(kEntities[2].row(c.id, T1, "n"), c.fields));
  ASSERT_EQ(counts_of(applied("time_entry", rows)), counts(4, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(text(std::string("SELECT total_seconds || '/' || productive_seconds || '/' || idle_seconds FROM "
                               "time_entries WHERE id = '") +
                   c.id + "'"),
              c.copies);
  }

  HostReply range = host.call("get_time_entries_range_local", {{"startDate", "2025-12-31"}, {"endDate", "2026-01-02"}});
  ASSERT_TRUE(range.ok) << range.error;
  auto record = [&](const char* id) {
    for (const json& e : range.value)
      if (e["id"] == id) return e;
    return json();
  };
  EXPECT_EQ(record("parts")["total_seconds"], 150);
  EXPECT_EQ(record("parts")["productive_seconds"], 109);
  EXPECT_EQ(record("parts")["idle_seconds"], 41);

  HostReply exported =
      host.call("export_table_local", {{"table", "time_entries"}, {"format", "json"}, {"filePath", "e.json"}});
  ASSERT_TRUE(exported.ok) << exported.error;
  std::ifstream in(exported.value["file_path"].get<std::string>());
  json file = json::parse(in);
  auto exported_row = std::find_if(file.begin(), file.end(), [](const json& r) { return r["id"] == "parts"; });
  ASSERT_NE(exported_row, file.end());
  EXPECT_EQ((*exported_row)["total_seconds"], 150);
  EXPECT_EQ((*exported_row)["idle_seconds"], 41);

  // A newer copy of the same entry replaces the copies with its own figures.
  ASSERT_EQ(counts_of(applied("time_entry", {with(kEntities[2].row("parts", T2, "n"),
                                                  {{"productive_time", 200}, {"idle_time", 10}})})),
            counts(1, 0, 0));
  EXPECT_EQ(text("SELECT total_seconds || '/' || productive_seconds || '/' || idle_seconds FROM time_entries WHERE "
                 "id = 'parts'"),
            "210/200/10");
}

// The cloud stamps updated_at with its own clock when it stores a row and
// keeps the writer's stamp in client_updated_at: the newer test compares the
// writer's stamp, the cursor follows the cloud's.
TEST_F(SyncPull, TheWritersStampDecidesAndTheCloudsStampMovesTheCursor) {
  ASSERT_EQ(counts_of(applied("project", {with(base("p", T0), {{"name", "First"}})})), counts(1, 0, 0));
  profile_db().execute("UPDATE projects SET name = 'Edited here', updated_at = ?1 WHERE id = 'p'", T2);

  // Stored late by the cloud (T3) but written before the local edit (T1): skipped.
  json late = with(base("p", T3), {{"name", "Older elsewhere"}, {"client_updated_at", T1}});
  EXPECT_EQ(counts_of(applied("project", {late})), counts(0, 1, 0));
  EXPECT_EQ(text("SELECT name FROM projects WHERE id = 'p'"), "Edited here");
  EXPECT_EQ(cursor("project"), std::string(T3) + "|p");
  json late_delete = {
      {"id", "p"}, {"user_id", "acc-1"}, {"deleted", true}, {"updated_at", T3}, {"client_updated_at", T1}};
  EXPECT_EQ(counts_of(applied("project", {late_delete})), counts(0, 1, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects WHERE id = 'p'"), 1);

  // Written after the local edit: applied, keeping the writer's stamp.
  json newer = with(base("p", T3), {{"name", "Newer elsewhere"}, {"client_updated_at", T3}});
  EXPECT_EQ(counts_of(applied("project", {newer})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT name || '@' || updated_at FROM projects WHERE id = 'p'"),
            std::string("Newer elsewhere@") + T3);
}

TEST_F(SyncPull, RowsNamingAParentNotHereYetWaitForItAndTheCursorStaysBeforeThem) {
  auto entry = [](const std::string& id, const char* stamp, const char* project) {
    return with(kEntities[2].row(id, stamp, "n"), {{"project_id", project}});
  };
  auto app = [](const std::string& id, const char* stamp, const char* time_entry, const char* project) {
    return with(base(id, stamp),
                {{"time_entry_id", time_entry}, {"app_name", "Editor"}, {"start_time", T0}, {"project_id", project}});
  };
  ASSERT_EQ(counts_of(applied("project", {with(base("here", T0), {{"name", "Here"}})})), counts(1, 0, 0));

  // a (project here) is stored, b (project not here) waits, c after it is
  // stored; the cursor stays on a, so the next pull reads b and c again.
  json result = applied("time_entry", {entry("a", T1, "here"), entry("b", T2, "new"), entry("c", T3, "here")});
  EXPECT_EQ(counts_of(result), counts(2, 1, 0));
  EXPECT_EQ(cursor("time_entry"), std::string(T1) + "|a");
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'b'"), 0);
  EXPECT_NE(host.stderr_text().find("[SYNC_PULL] Deferring remote time_entries:b; its project new is not here yet"),
            std::string::npos);

  // Its app entry waits for b, keeping the cursor before it too.
  result = applied("app_entry", {app("x1", T2, "b", "new")});
  EXPECT_EQ(counts_of(result), counts(0, 1, 0));
  EXPECT_EQ(cursor("app_entry"), "null|null");

  // The project arrives; the next pull makes everything whole.
  ASSERT_EQ(counts_of(applied("project", {with(base("new", T2), {{"name", "New"}})})), counts(1, 0, 0));
  result = applied("time_entry", {entry("b", T2, "new"), entry("c", T3, "here")});
  EXPECT_EQ(counts_of(result), counts(2, 0, 0));
  EXPECT_EQ(cursor("time_entry"), std::string(T3) + "|c");
  EXPECT_EQ(text("SELECT project_id FROM time_entries WHERE id = 'b'"), "new");
  ASSERT_EQ(counts_of(applied("app_entry", {app("x1", T2, "b", "new")})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT project_id FROM app_entries WHERE id = 'x1'"), "new");
  EXPECT_EQ(cursor("app_entry"), std::string(T2) + "|x1");

  // An app entry keeps a project id that is not here (its column links no table).
  ASSERT_EQ(counts_of(applied("app_entry", {app("x2", T3, "b", "elsewhere")})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT project_id FROM app_entries WHERE id = 'x2'"), "elsewhere");

  // A parent that is gone here (its deletion pulled, never held) ends the
  // wait: the entry is stored without a project, as a local deletion leaves
  // it, and a child of a gone entry is skipped with the cursor passing it.
  ASSERT_EQ(
      counts_of(applied("project", {{{"id", "gone"}, {"user_id", "acc-1"}, {"deleted", true}, {"updated_at", T3}}})),
      counts(0, 1, 0));
  EXPECT_EQ(count("SELECT synced FROM sync_tombstones WHERE entity_type = 'project' AND entity_id = 'gone'"), 1);
  ASSERT_EQ(counts_of(applied("time_entry", {entry("d", T3, "gone")})), counts(1, 0, 0));
  EXPECT_EQ(count("SELECT project_id IS NULL FROM time_entries WHERE id = 'd'"), 1);
  ASSERT_EQ(
      counts_of(applied("time_entry", {{{"id", "d"}, {"user_id", "acc-1"}, {"deleted", true}, {"updated_at", T3}}})),
      counts(1, 0, 1));
  ASSERT_EQ(counts_of(applied("activity_entry", {with(base("y1", T3), {{"time_entry_id", "d"}})})), counts(0, 1, 0));
  EXPECT_EQ(cursor("activity_entry"), std::string(T3) + "|y1");
  EXPECT_EQ(open_events("time_entry", "d"), 0);
  EXPECT_EQ(open_events("project", "gone"), 0);
}

TEST_F(SyncPull, ARowWaitsForAParentThatNeverComesOnlyTenPullsAndTheParentArrivingLateMendsIt) {
  auto entry = [](const std::string& id, const char* stamp, const char* project) {
    return with(kEntities[2].row(id, stamp, "n"), {{"project_id", project}});
  };
  auto app = [](const std::string& id, const char* stamp, const char* time_entry) {
    return with(base(id, stamp), {{"time_entry_id", time_entry}, {"app_name", "Editor"}, {"start_time", T0}});
  };
  ASSERT_EQ(counts_of(applied("project", {with(base("here", T0), {{"name", "Here"}})})), counts(1, 0, 0));

  // Nine pulls hold the entry (and its app entry) back, the cursor before it.
  for (int pull = 1; pull < 10; ++pull) {
    SCOPED_TRACE(pull);
    EXPECT_EQ(counts_of(applied("time_entry", {entry("a", T1, "here"), entry("lost", T2, "never")})), counts(1, 1, 0));
    EXPECT_EQ(cursor("time_entry"), std::string(T1) + "|a");
    EXPECT_EQ(counts_of(applied("app_entry", {app("x1", T2, "lost"), app("x2", T3, "a")})), counts(1, 1, 0));
    EXPECT_EQ(cursor("app_entry"), "null|null");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM time_entries WHERE id = 'lost'"), 0);

  // The tenth stores it without its project and the cursor moves on.
  EXPECT_EQ(counts_of(applied("time_entry", {entry("a", T1, "here"), entry("lost", T2, "never")})), counts(2, 0, 0));
  EXPECT_EQ(cursor("time_entry"), std::string(T2) + "|lost");
  EXPECT_EQ(count("SELECT project_id IS NULL FROM time_entries WHERE id = 'lost'"), 1);
  EXPECT_NE(host.stderr_text().find(
                "[SYNC_PULL] Storing remote time_entries:lost without its project never: not here after 10 pulls"),
            std::string::npos);
  EXPECT_EQ(open_events("time_entry", "lost"), 0);
  // The app entry's entry is here now: it is stored on its own tenth pull.
  EXPECT_EQ(counts_of(applied("app_entry", {app("x1", T2, "lost"), app("x2", T3, "a")})), counts(2, 0, 0));
  EXPECT_EQ(cursor("app_entry"), std::string(T3) + "|x2");

  // A child whose time entry never comes is passed over after ten pulls.
  for (int pull = 1; pull <= 10; ++pull) {
    applied("activity_entry", {with(base("y1", T1), {{"time_entry_id", "nowhere"}, {"keystrokes", 7}})});
  }
  EXPECT_EQ(cursor("activity_entry"), std::string(T1) + "|y1");
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_entries WHERE id = 'y1'"), 0);

  // The project after all: the entry takes it, with its rollup, and nothing
  // travels back to the cloud; the passed-over child comes with its entry.
  ASSERT_EQ(counts_of(applied("project", {with(base("never", T3), {{"name", "Late"}})})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT project_id FROM time_entries WHERE id = 'lost'"), "never");
  EXPECT_EQ(open_events("time_entry", "lost"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM project_entries WHERE project_id = 'never'"), 1);
  ASSERT_EQ(counts_of(applied("time_entry", {entry("nowhere", T3, "here")})), counts(1, 0, 0));
  EXPECT_EQ(count("SELECT keystrokes FROM activity_entries WHERE id = 'y1'"), 7);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_pull_waits"), 0);
}

TEST_F(SyncPull, CursorFollowsTheLastRowAndTheRequestOnlyWhenNoRowGivesOne) {
  // An empty batch stores the request's cursor and echoes it.
  HostReply empty = batch("app_icon", {}, " 2026-01-05T00:00:00Z", "x");
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.value, json({{"entity_type", "app_icon"},
                               {"applied_count", 0},
                               {"skipped_count", 0},
                               {"deleted_count", 0},
                               {"cursor_updated_at", " 2026-01-05T00:00:00Z"},
                               {"cursor_id", "x"}}));
  EXPECT_EQ(cursor("app_icon"), " 2026-01-05T00:00:00Z|x");

  // Rows without any time and no request time: nothing stored.
  ASSERT_TRUE(applied("client", {{{"id", "k1"}, {"user_id", "acc-1"}, {"name", "K"}}}).is_object());
  EXPECT_EQ(cursor("client"), "null|null");

  // The time of the first row, the id of the second; the row's time trimmed.
  json result = applied("project", {with(base("a", "  2026-01-02T00:00:00Z  "), {{"name", "A"}}),
                                    {{"id", "b"}, {"user_id", "acc-1"}, {"name", "B"}}});
  EXPECT_EQ(result["cursor_updated_at"], "2026-01-02T00:00:00Z");
  EXPECT_EQ(result["cursor_id"], "b");
  EXPECT_EQ(cursor("project"), "2026-01-02T00:00:00Z|b");
}

TEST_F(SyncPull, OneBadRowRollsBackTheWholeBatch) {
  ASSERT_TRUE(applied("project", {with(base("p0", T0), {{"name", "Before"}})}).is_object());
  std::vector<json> rows = {with(base("p1", T1), {{"name", "One"}}), with(base("p2", T2), {{"name", "Two"}}),
                            with(base("p3", T3), {{"name", "Three"}, {"user_id", "acc-2"}})};
  HostReply refused = batch("project", rows);
  EXPECT_EQ(refused.error, "cloud sync row owner mismatch for `user_id`: expected acc-1, got acc-2");
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects WHERE id IN ('p1', 'p2')"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM project_entries WHERE project_id IN ('p1', 'p2')"), 0);
  EXPECT_EQ(cursor("project"), std::string(T0) + "|p0");

  struct Refusal {
    const char* type;
    std::vector<json> rows;
    const char* error;
  };
  const Refusal cases[] = {
      {"project", {with(base("p4", T1), {{"name", "x"}}), "not an object"}, "cloud sync row must be a JSON object"},
      {"projects", {base("p5", T1)}, "unsupported cloud sync entity type: projects"},
      {"project", {{{"user_id", "acc-1"}, {"name", "no id"}}}, "cloud sync row missing required field `id`"},
      {"project", {{{"id", "p6"}, {"name", "no owner"}}}, "cloud sync row missing required field `user_id`"},
      {"project", {base("p7", T1)}, "cloud sync row missing required field `name`"},
      {"time_entry", {base("e7", T1)}, "cloud sync row missing required field `start_time`"},
      {"project",
       {with(base("p8", T1), {{"name", "x"}, {"billing_method", "barter"}})},
       "CHECK constraint failed: billing_method IN ('hourly', 'fixed', 'none')"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.type);
    HostReply reply = batch(c.type, c.rows);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 1);
  EXPECT_EQ(cursor("project"), std::string(T0) + "|p0");

  // A row that loses the newer test is skipped even when incomplete.
  EXPECT_EQ(counts_of(applied("project", {base("p0", "2025-01-01T00:00:00Z")})), counts(0, 1, 0));
}

TEST_F(SyncPull, FieldRulesOfTheUpserts) {
  std::vector<json> clients = {with(base("k1", T1), {{"name", "Zero"}, {"default_rate", 0}, {"status", "Archived"}}),
                               with(base("k2", T1), {{"name", "Neg"}, {"default_rate", -5}, {"status", "archived"}}),
                               with(base("k3", T1), {{"name", "Text"}, {"default_rate", "lots"}}),
                               with(base("k4", T1), {{"name", "Fine"}, {"default_rate", "45.5"}})};
  ASSERT_EQ(counts_of(applied("client", clients)), counts(4, 0, 0));
  EXPECT_EQ(text("SELECT group_concat(id || ':' || COALESCE(default_rate, 'null') || ':' || status, ' ') FROM "
                 "(SELECT * FROM clients ORDER BY id)"),
            "k1:null:active k2:null:archived k3:null:active k4:45.5:active");

  // client_id: a null clears it, a missing key keeps it.
  ASSERT_TRUE(applied("project", {with(base("p1", T1), {{"name", "P"}, {"client_id", "k4"}})}).is_object());
  EXPECT_EQ(text("SELECT client_id FROM projects WHERE id = 'p1'"), "k4");
  ASSERT_TRUE(applied("project", {with(base("p1", T2), {{"name", "P"}})}).is_object());
  EXPECT_EQ(text("SELECT client_id FROM projects WHERE id = 'p1'"), "k4");
  ASSERT_TRUE(applied("project", {with(base("p1", T3), {{"name", "P"}, {"client_id", nullptr}})}).is_object());
  EXPECT_EQ(count("SELECT client_id IS NULL FROM projects WHERE id = 'p1'"), 1);

  // Durations: the parts when they sum above 0, else the row's own.
  std::vector<json> entries = {
      with(kEntities[2].row("d1", T1, "n"), {{"productive_time", 100}, {"idle_time", 20}, {"duration", 5}}),
      with(kEntities[2].row("d2", T1, "n"), {{"duration", 300}}),
      with(kEntities[2].row("d3", T1, "n"), {{"tags", {"a", "b"}}})};
  ASSERT_EQ(counts_of(applied("time_entry", entries)), counts(3, 0, 0));
  EXPECT_EQ(text("SELECT group_concat(COALESCE(duration, 'null'), ' ') FROM (SELECT * FROM time_entries WHERE id "
                 "LIKE 'd%' ORDER BY id)"),
            "120 300 null");
  EXPECT_EQ(text("SELECT tags FROM time_entries WHERE id = 'd3'"), R"(["a","b"])");
  EXPECT_EQ(text("SELECT tags FROM time_entries WHERE id = 'd2'"), "[]");

  // Children of a time entry that is not here are skipped; an app entry's
  // duration falls back to 0.
  std::vector<json> orphan = {
      with(base("x1", T1), {{"time_entry_id", "missing"}, {"app_name", "A"}, {"start_time", T0}})};
  EXPECT_EQ(counts_of(applied("app_entry", orphan)), counts(0, 1, 0));
  EXPECT_EQ(counts_of(applied("activity_entry", {with(base("x2", T1), {{"time_entry_id", "missing"}})})),
            counts(0, 1, 0));
  std::vector<json> app = {with(base("x3", T1), {{"time_entry_id", "d1"}, {"app_name", "A"}, {"start_time", T0}})};
  EXPECT_EQ(counts_of(applied("app_entry", app)), counts(1, 0, 0));
  EXPECT_EQ(count("SELECT duration FROM app_entries WHERE id = 'x3'"), 0);

  // A row without updated_at is stamped with the time of applying and wins.
  ASSERT_TRUE(applied("autostart_rule", {{{"id", "r1"}, {"user_id", "acc-1"}, {"app_name", "Tool"}}}).is_object());
  EXPECT_EQ(count("SELECT trigger_enabled FROM autostart_rules WHERE id = 'r1'"), 1);
  EXPECT_GT(text("SELECT updated_at FROM autostart_rules WHERE id = 'r1'").value_or(""), "2026-");
}

TEST_F(SyncPull, PulledAnswersCompleteOnboardingOnlyWhenTheProfileSaysSo) {
  auto progress = [&] { return text("SELECT current_screen || '/' || completed FROM onboarding_progress"); };
  json answer = {
      {"id", "r1"}, {"user_id", "acc-1"}, {"question_key", "goal"}, {"response_value", "focus"}, {"answered_at", T1}};
  // The profile is not completed: answers change nothing about onboarding.
  ASSERT_EQ(counts_of(applied("onboarding_response", {answer})), counts(1, 0, 0));
  EXPECT_EQ(progress(), std::nullopt);

  profile_db().execute("UPDATE user_profile SET onboarding_completed = 1 WHERE id = 'acc-1'");
  ASSERT_EQ(counts_of(applied("onboarding_response", {answer})), counts(1, 0, 0));
  EXPECT_EQ(progress(), "tracking/1");
  EXPECT_EQ(text("SELECT onboarding_step || '/' || synced FROM user_profile WHERE id = 'acc-1'"), "tracking/1");
  EXPECT_EQ(cursor("onboarding_response"), std::string(T1) + "|r1");
}

TEST_F(SyncPull, ACompletedCloudProfileWithoutLocalAnswersChangesNothingAboutOnboarding) {
  json profile = {{"auth_user_id", "acc-1"}, {"onboarding_completed", true}, {"updated_at", "2099-01-01T00:00:00Z"}};
  ASSERT_EQ(counts_of(applied("profile", {profile})), counts(1, 0, 0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM onboarding_progress"), 0);
  EXPECT_EQ(cursor("profile"), "2099-01-01T00:00:00Z|acc-1");
}

TEST_F(SyncPull, PullStateListsEveryCursorInNameOrder) {
  HostReply state = host.call("get_cloud_pull_state_local", {{"authUserId", "acc-1"}});
  ASSERT_TRUE(state.ok) << state.error;
  EXPECT_EQ(state.value["productUserId"], "acc-1");
  EXPECT_EQ(state.value["auth_user_id"], "acc-1");
  EXPECT_TRUE(state.value["generated_at"].is_string());
  std::vector<std::string> types;
  for (const json& c : state.value["cursors"]) {
    types.push_back(c["entity_type"]);
    EXPECT_EQ(c["last_pulled_at"], nullptr);
    EXPECT_EQ(c["last_pulled_id"], nullptr);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"activity_entry", "app_category", "app_entry", "app_icon",
                                             "autostart_rule", "client", "focus_template", "onboarding_response",
                                             "privacy_consent", "profile", "project", "time_entry", "tombstone"}));
  ASSERT_TRUE(applied("client", {with(base("k", T1), {{"name", "K"}})}).is_object());
  state = host.call("get_cloud_pull_state_local", {{"authUserId", "acc-1"}});
  EXPECT_EQ(state.value["cursors"][5],
            json({{"entity_type", "client"}, {"last_pulled_at", T1}, {"last_pulled_id", "k"}}));
}

TEST_F(SyncPull, APrivacyConsentIsKeptOncePerPolicyVersion) {
  json consent = {{"id", "pc-1"},
                  {"user_id", "acc-1"},
                  {"policy_version", "2026-10-01-v4"},
                  {"accepted_at", T1},
                  {"consent_text_hash", "abc"}};
  ASSERT_EQ(counts_of(applied("privacy_consent", {consent})), counts(1, 0, 0));
  consent["id"] = "pc-2";
  consent["accepted_at"] = T0;  // no newer test: the pulled copy replaces the local one
  consent["consent_text_hash"] = "def";
  ASSERT_EQ(counts_of(applied("privacy_consent", {consent})), counts(1, 0, 0));
  EXPECT_EQ(text("SELECT group_concat(id || '|' || accepted_at || '|' || consent_text_hash || '|' || synced) FROM "
                 "privacy_consents_local"),
            std::string("pc-2|") + T0 + "|def|1");
  EXPECT_EQ(open_events("privacy_consent", "pc-2"), 0);
  EXPECT_EQ(cursor("privacy_consent"), std::string(T0) + "|pc-2");
  consent.erase("consent_text_hash");
  EXPECT_EQ(batch("privacy_consent", {consent}).error, "cloud sync row missing required field `consent_text_hash`");
}

TEST_F(SyncPull, TheOwnerCheckRefusesEveryOtherAccount) {
  for (const char* command : {"get_cloud_pull_state_local", "apply_cloud_sync_batch"}) {
    SCOPED_TRACE(command);
    json args = {{"authUserId", "acc-2"}, {"entityType", "project"}, {"rows", json::array()}, {"cursorUpdatedAt", T1}};
    EXPECT_EQ(host.call(command, args).error,
              "active local auth user does not match pull request: expected acc-1, got acc-2");
    args["authUserId"] = " acc-1";
    EXPECT_EQ(host.call(command, args).error,
              "active local auth user does not match pull request: expected acc-1, got  acc-1");
  }
  EXPECT_EQ(cursor("project"), "null|null");

  // A linked id stored with a trailing space matches byte for byte but not
  // as the active user id.
  {
    auto root = store::open_database(dir.path() / "Vantory" / "vantory.db");
    root.execute("UPDATE canonical_identity SET auth_user_id = 'acc-1 ' WHERE is_active = 1");
  }
  ASSERT_TRUE(host.call("clear_identity_cache").ok);
  EXPECT_EQ(host.call("get_cloud_pull_state_local", {{"authUserId", "acc-1 "}}).error,
            "active product user does not match Supabase account: expected acc-1 , got acc-1");
}

TEST(SyncPullUnlinked, AProfileWithoutAnAccountIsRefused) {
  TempDir dir;
  HostProcess host(dir.path());
  EXPECT_EQ(host.call("get_cloud_pull_state_local", {{"authUserId", "acc-1"}}).error,
            "local profile is not linked to a Supabase account");
  HostReply reply = host.call("apply_cloud_sync_batch",
                              {{"authUserId", "acc-1"}, {"entityType", "project"}, {"rows", json::array()}});
  EXPECT_EQ(reply.error, "local profile is not linked to a Supabase account");
  EXPECT_NE(host.call("apply_cloud_sync_batch", {{"authUserId", "acc-1"}, {"entityType", "project"}})
                .error.find("command apply_cloud_sync_batch missing required key rows"),
            std::string::npos);
}

}  // namespace
}  // namespace vantory::test
