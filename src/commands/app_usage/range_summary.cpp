/*
 * Builds a date range's summary on one of two paths that end in the same JSON shape.
 * read_range_summary first tries from_parts, which joins one part per session; if a finished
 * session has no kept part, or a part cannot answer for a session, from_segments folds the usage
 * rows instead. Both run inside one ReadSnapshot, or the caller's own transaction, so the ids
 * reported missing by the first match the sessions seen by the second. In the missing case the
 * folded totals are also gathered, and keep_gathered writes them through that same snapshot.
 */
#include "commands/app_usage/range_summary.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/row_values.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/app_usage/session_summary.h"
#include "commands/app_usage/text_index.h"
#include "commands/tracking/time_entry_store.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

// Callers index the texts of their rows before this call; the strips' ids are added here, and only
// then is the table taken.
json summary_json(json entries, TextIndex& texts, json rows, const std::vector<SessionStrip>& strips) {
  json pieces = json::array();
  for (const SessionStrip& strip : strips) {
    // A session with a strip but no application rows gets its id into the texts here, so this loop
    // has to run before texts.take().
    const int64_t session_at = texts.index(strip.id);
    for (const StripPiece& p : strip.pieces)
      pieces.push_back(json::array({session_at, p.start, p.minutes, static_cast<int>(p.kind)}));
  }
  // The hours are derived from the same strips that are sent, so the two cannot disagree.
  json hours = json::array();
  for (const auto& day : hours_of_strips(strips)) hours.push_back({{"date", day.date}, {"hours", day.hours}});
  json out = json::object();
  out["entries"] = std::move(entries);
  out["apps"] = {{"texts", texts.take()}, {"rows", std::move(rows)}, {"strips", std::move(pieces)}};
  out["hours"] = std::move(hours);
  return out;
}

// NaN stands for a start that is absent, not a string or not parseable; from_parts tests for it
// with isfinite before sorting.
double start_ms_of(const json& entry) {
  const json& v = entry.value("start_time", json());
  if (!v.is_string()) return std::nan("");
  auto ms = store::parse_rfc3339_ms(v.get_ref<const std::string&>());
  return ms ? static_cast<double>(*ms) : std::nan("");
}

enum class Outcome { Done, Missing, Raw };

// The summary from each session's part; Missing (with the finished sessions
// that have no kept part) or Raw when an open session's segments reach past
// the days its part covers.
Outcome from_parts(db::Connection& conn, const std::string& owner, const std::string& start_date,
                   const std::string& end_date, double now_ms, json& out,
                   std::unordered_set<std::string>& missing_ids) {
  json entries = time_entries_between(conn, owner, start_date, end_date);
  const std::string zone = zone_name();
  struct Held {
    double start_ms;
    SessionPart part;
  };
  // One element per entry in the same order, as long as no session was missing or raw. The loops
  // below rely on this when they use one index for both held and entries.
  std::vector<Held> held;
  held.reserve(entries.size());
  bool raw = false;
  for (const json& entry : entries) {
    bool missing = false;
    std::optional<SessionPart> part = session_part(conn, owner, entry, now_ms, zone, missing);
    if (missing) {
      // A session whose id is not a string is recorded as "", which still makes the outcome
      // Missing; keep_gathered later skips such an entry.
      missing_ids.insert(entry.value("id", json()).is_string() ? entry["id"].get<std::string>() : "");
    } else if (!part) {
      // The loop goes on after a raw session so that the ids of all missing ones are still
      // collected.
      raw = true;
    } else if (missing_ids.empty() && !raw) {
      // Once one session has failed this path, the parts would be thrown away, so they are no
      // longer held.
      held.push_back({start_ms_of(entry), std::move(*part)});
    }
  }
  // Missing is tested before Raw: both lead to the read of every segment, but only Missing has its
  // parts gathered and kept.
  if (!missing_ids.empty()) return Outcome::Missing;
  if (raw) return Outcome::Raw;
  // Oldest start first, as the strips are laid (entries come newest first).
  std::vector<size_t> order;
  // NaN starts are left out because comparing them would break the strict ordering
  // std::stable_sort requires.
  for (size_t i = 0; i < held.size(); ++i)
    if (std::isfinite(held[i].start_ms)) order.push_back(i);
  // Sorts indexes rather than the parts, so held stays aligned with entries; sessions with equal
  // starts keep their order in entries.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return held[a].start_ms < held[b].start_ms; });
  TextIndex texts;
  json rows = json::array();
  std::vector<SessionStrip> strips;
  auto add_apps = [&](const Held& h, const std::string& session) {
    const int64_t session_at = texts.index(session);
    for (const AppTotals& a : h.part.apps)
      rows.push_back(json::array(
          {session_at, texts.index(a.app), a.icon ? texts.index(*a.icon) : int64_t{-1}, a.minutes, a.tracked}));
  };
  for (size_t i : order) {
    if (!held[i].part.strip) continue;
    add_apps(held[i], held[i].part.strip->id);
    strips.push_back(held[i].part.strip.value());
  }
  // Sessions without a readable start have no strip but keep their applications.
  for (size_t i = 0; i < held.size(); ++i) {
    // Skips exactly the sessions the loop above has added. What remains has no finite start or no
    // strip, and its rows follow the others; a strip without a finite start is not sent.
    if (std::isfinite(held[i].start_ms) && held[i].part.strip) continue;
    if (held[i].part.apps.empty()) continue;
    add_apps(held[i], entries[i].value("id", json()).is_string() ? entries[i]["id"].get<std::string>() : "");
  }
  out = summary_json(std::move(entries), texts, std::move(rows), strips);
  return Outcome::Done;
}

// What the read of every segment gathers of each session to keep its part:
// its applications, its strip and its segments' start texts.
struct Gathered {
  // The strip stays unset until session_strips has run, and a part without one is not kept. app_at
  // maps an application name to its position in part.apps.
  SessionPart part;
  std::unordered_map<std::string, size_t> app_at;
  std::vector<std::string> starts;
};
using GatheredSessions = std::unordered_map<std::string, Gathered>;

// A read-only transaction, rolled back when it leaves its scope unless committed.
class ReadSnapshot {
 public:
  // A plain BEGIN takes no lock yet: SQLite fixes the snapshot at the first read, and a write asks
  // for the write lock only when it comes.
  explicit ReadSnapshot(db::Connection& conn) : conn_(conn) { conn_.exec("BEGIN"); }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  ~ReadSnapshot() {
    if (done_) return;
    // An exception must not leave a destructor, least of all while another one is unwinding, so a
    // failed ROLLBACK is swallowed.
    try {
      conn_.exec("ROLLBACK");
    } catch (...) {
    }
  }
  void commit() {
    conn_.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back and the
    // connection is not left in a transaction.
    done_ = true;
  }

 private:
  db::Connection& conn_;
  bool done_ = false;
};

json from_segments(db::Connection& conn, const std::string& owner, const std::string& start_date,
                   const std::string& end_date, double now_ms, GatheredSessions* gather);

// Keeps the finished sessions' parts gathered by the read of every segment,
// in the read's own transaction, when the write lock is free at once and no
// one wrote since the read began; else keeps none (the next read tries again).
void keep_gathered(db::Connection& conn, const std::string& owner, const json& entries, GatheredSessions& gathered,
                   const std::unordered_set<std::string>& missing_ids, ReadSnapshot& snapshot) {
  // The connection's own timeout is remembered and put back at the end, also after a failed write,
  // since the connection is used again afterwards.
  const int64_t timeout = conn.query_int64("PRAGMA busy_timeout");
  sqlite3_busy_timeout(conn.raw(), 0);
  try {
    const std::string zone = zone_name();
    for (const json& entry : entries) {
      // Only sessions from_parts reported are written, so open sessions and those with a kept part
      // are left alone.
      if (!entry.value("id", json()).is_string() || !missing_ids.count(entry["id"].get<std::string>())) continue;
      auto found = gathered.find(entry["id"].get<std::string>());
      // Without a strip the session's part is incomplete, so it stays missing.
      if (found == gathered.end() || !found->second.part.strip) continue;
      keep_part(conn, owner, entry, zone, found->second.part, found->second.starts);
    }
    // The parts are kept together or not at all: if any keep_part throws, this is not reached and
    // the snapshot's destructor undoes those already written.
    snapshot.commit();
  } catch (const std::exception&) {
    // Another writer holds the lock or wrote since: nothing kept this time.
  }
  sqlite3_busy_timeout(conn.raw(), static_cast<int>(timeout));
}

}  // namespace

namespace {

json from_segments(db::Connection& conn, const std::string& owner, const std::string& start_date,
                   const std::string& end_date, double now_ms, GatheredSessions* gather) {
  json entries = time_entries_between(conn, owner, start_date, end_date);
  SegmentFilter filter;
  filter.owner = owner;
  filter.days = SegmentFilter::Days::Range;
  // The extra day on either side brings in segments of sessions that cross midnight: for
  // 2024-03-10 to 2024-03-12 the rows of 2024-03-09 to 2024-03-13 are read.
  filter.start_date = add_days_to_key(start_date, -1);
  filter.end_date = add_days_to_key(end_date, 1);
  SegmentWhere where(filter);
  auto stmt = conn.prepare(usage_rows_sql(filter, where));
  where.bind(stmt);

  TextIndex texts;
  std::vector<SegmentTimes> segments;
  struct Fold {
    int64_t session;
    AppTotals totals;
  };
  // The vector keeps the folds in the order their first segment was read, which the ordered map
  // would lose; the map only finds a fold's position. Rows for (s, a), (s, b), (s, a) go to folds
  // 0, 1 and 0 again.
  std::vector<Fold> folds;
  std::map<std::pair<int64_t, int64_t>, size_t> fold_of;
  while (stmt.step()) {
    // The SQL clause may leave part of the day test to keeps(), so a row must pass it before
    // anything is added up.
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 3))) continue;
    std::string session = required_text(stmt, 0);
    // A negative duration counts as 0, so it cannot take time away from the application's total.
    const int64_t duration = std::max<int64_t>(0, integer_or_zero(stmt, 5));
    const int64_t productive = integer_or_zero(stmt, 6);
    const int64_t idle = integer_or_zero(stmt, 7);
    const int64_t breaks = integer_or_zero(stmt, 8);
    segments.push_back({session, required_text(stmt, 3), productive, idle, breaks});

    const int64_t session_at = texts.index(session);
    std::string app = required_text(stmt, 1);
    const int64_t app_at = texts.index(app);
    // try_emplace leaves an existing position untouched; folds.size() is used only when the pair
    // is new, and is then where the push_back below puts it.
    auto [found, added] = fold_of.try_emplace({session_at, app_at}, folds.size());
    if (added) folds.push_back({session_at, {std::move(app)}});
    folds[found->second].totals.add(duration, productive, idle, breaks, text_or_null(stmt, 2));
    if (gather) {
      Gathered& g = (*gather)[session];
      // The name is taken from the fold because app has been moved away if the fold was just
      // added.
      auto [at, fresh] = g.app_at.try_emplace(folds[found->second].totals.app, g.part.apps.size());
      if (fresh) g.part.apps.push_back({folds[found->second].totals.app});
      g.part.apps[at->second].add(duration, productive, idle, breaks, text_or_null(stmt, 2));
      g.starts.push_back(segments.back().start_time);
    }
  }

  json rows = json::array();
  for (const Fold& f : folds)
    rows.push_back(
        json::array({f.session, texts.index(f.totals.app), f.totals.icon ? texts.index(*f.totals.icon) : int64_t{-1},
                     f.totals.minutes, f.totals.tracked}));
  const std::vector<SessionStrip> strips = session_strips(entries, segments, now_ms);
  // operator[] also creates an entry for a session that has a strip but no segments, so its part
  // can be kept with no applications. Sessions that appear only through rows of the extra days get
  // no strip here.
  if (gather)
    for (const SessionStrip& strip : strips) (*gather)[strip.id].part.strip = strip;
  return summary_json(std::move(entries), texts, std::move(rows), strips);
}

}  // namespace

json read_range_summary_from_segments(db::Connection& conn, const std::string& owner, const std::string& start_date,
                                      const std::string& end_date, double now_ms) {
  return from_segments(conn, owner, start_date, end_date, now_ms, nullptr);
}

json read_range_summary(db::Connection& conn, const std::string& owner, const std::string& start_date,
                        const std::string& end_date, double now_ms, bool* made_missing) {
  json out;
  // SQLite refuses a BEGIN inside an open transaction, so ReadSnapshot cannot be used here; the
  // caller's transaction gives the consistent view.
  if (conn.in_transaction()) {
    // Inside another's transaction nothing is kept: the parts kept already, else every segment.
    std::unordered_set<std::string> missing_ids;
    if (from_parts(conn, owner, start_date, end_date, now_ms, out, missing_ids) == Outcome::Done) return out;
    if (made_missing && !missing_ids.empty()) *made_missing = true;
    return from_segments(conn, owner, start_date, end_date, now_ms, nullptr);
  }
  // One snapshot of the sessions and their parts, or of every segment of the range.
  ReadSnapshot snapshot(conn);
  std::unordered_set<std::string> missing_ids;
  const Outcome outcome = from_parts(conn, owner, start_date, end_date, now_ms, out, missing_ids);
  // The snapshot's destructor ends the transaction with a ROLLBACK, which loses nothing after
  // reads alone.
  if (outcome == Outcome::Done) return out;
  if (made_missing && outcome == Outcome::Missing) *made_missing = true;
  GatheredSessions gathered;
  // For Raw no finished session lacks its part, so there is nothing to gather.
  out = from_segments(conn, owner, start_date, end_date, now_ms, outcome == Outcome::Missing ? &gathered : nullptr);
  // The answer is complete before the parts are written, so failing to keep them does not change
  // what is returned.
  if (outcome == Outcome::Missing) keep_gathered(conn, owner, out["entries"], gathered, missing_ids, snapshot);
  return out;
}

}  // namespace vantory::commands::app_usage
