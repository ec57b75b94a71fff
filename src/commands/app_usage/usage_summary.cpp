// The usage summary: the segments of the filter folded into groups by
// (project, application[, window title]) inside the read itself.
//
// SQLite's GROUP BY sorts every segment before it sums a group; a month of a
// heavy year is tens of thousands of them. Here an aggregate function of the
// connection takes each segment as the scan reaches it (in index order, the
// order SQLite's stable sort keeps within a group) and adds it to its group
// through a hash table, so the sums, the counts, the largest icon key and
// peak, and the average to the bit are those of the grouped statement. A
// value the fold does not take (a count that is not an integer or overflows,
// a name or intensity of another kind) hands the read to the grouped
// statement itself, which answers such rows as it always did, errors included.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/app_usage/row_values.h"
#include "commands/app_usage/segment_reads.h"
#include "commands/app_usage/tables.h"

namespace vantory::commands::app_usage {

using nlohmann::json;

std::string app_usage_summary_sql(const SegmentFilter& filter, const SegmentWhere& where, bool group_by_window) {
  return fmt::format(
      "SELECT ae.project_id AS project_id, ae.app_name AS app_name, {} AS window_title, ae.icon_key AS icon_key,"
      " ae.duration AS duration, ae.productive_time AS productive_time, ae.idle_time AS idle_time,"
      " ae.break_time AS break_time, ae.avg_intensity AS avg_intensity, ae.peak_intensity AS peak_intensity,"
      " ae.start_time AS start_time FROM {} ae{}{}",
      group_by_window ? "ae.window_title" : "NULL", table_name(Table::AppEntries), time_entries_join(filter),
      where.sql());
}

std::string app_usage_grouped_summary_sql(const SegmentFilter& filter, const SegmentWhere& where,
                                          bool group_by_window) {
  const char* window_column = group_by_window ? "ae.window_title AS window_title" : "NULL AS window_title";
  const char* grouping = group_by_window ? "ae.project_id, ae.app_name, ae.window_title" : "ae.project_id, ae.app_name";
  // The category is looked up once per group rather than joined to every
  // segment: (user_id, app_name) is unique in the category map, so this is
  // the same as COALESCE(MAX(ac.category), 'Uncategorized') over a LEFT JOIN.
  return fmt::format(
      "SELECT g.project_id, g.app_name, g.window_title, g.icon_key, g.duration, g.productive_time, g.idle_time,"
      " g.break_time, g.open_count, COALESCE((SELECT ac.category FROM {} ac WHERE ac.user_id = :owner AND"
      " ac.app_name = g.app_name), 'Uncategorized') AS category, g.avg_intensity, g.peak_intensity FROM ("
      "SELECT ae.project_id AS project_id, ae.app_name AS app_name, {}, MAX(ae.icon_key) AS icon_key,"
      " COALESCE(SUM(ae.duration), 0) AS duration, COALESCE(SUM(ae.productive_time), 0) AS productive_time,"
      " COALESCE(SUM(ae.idle_time), 0) AS idle_time, COALESCE(SUM(ae.break_time), 0) AS break_time,"
      " COUNT(*) AS open_count, AVG(ae.avg_intensity) AS avg_intensity, MAX(ae.peak_intensity) AS peak_intensity"
      " FROM {} ae{}{} GROUP BY {}) g ORDER BY g.duration DESC",
      table_name(Table::AppCategoryMap), window_column, table_name(Table::AppEntries), time_entries_join(filter),
      where.sql(), grouping);
}

json read_app_usage_summary_grouped(db::Connection& conn, const SegmentFilter& filter, bool group_by_window) {
  SegmentWhere where(filter, SegmentWhere::DayTest::InSql);
  auto stmt = conn.prepare(app_usage_grouped_summary_sql(filter, where, group_by_window));
  where.bind(stmt);
  json out = json::array();
  while (stmt.step()) {
    json row;
    row["project_id"] = text_or_null(stmt, 0);
    row["app_name"] = required_text(stmt, 1);
    row["window_title"] = text_or_null(stmt, 2);
    row["icon_key"] = text_or_null(stmt, 3);
    row["duration"] = integer_or_zero(stmt, 4);
    row["productive_time"] = integer_or_zero(stmt, 5);
    row["idle_time"] = integer_or_zero(stmt, 6);
    row["break_time"] = integer_or_zero(stmt, 7);
    row["open_count"] = integer_or_zero(stmt, 8);
    row["category"] = stmt.column_type(9) == SQLITE_TEXT ? json(stmt.get_text(9)) : json("Uncategorized");
    row["avg_intensity"] = number_or_null(stmt, 10);
    row["peak_intensity"] = number_or_null(stmt, 11);
    out.push_back(std::move(row));
  }
  return out;
}

namespace {

// One group of the summary as its segments are folded in.
struct UsageGroup {
  std::optional<std::string> project_id;
  std::string app_name;
  std::optional<std::string> window_title;
  std::optional<std::string> icon_key;  // the largest seen
  int64_t duration = 0;
  int64_t productive = 0;
  int64_t idle = 0;
  int64_t breaks = 0;
  int64_t count = 0;
  double intensity_sum = 0;  // of the non-null average intensities, in reading order
  int64_t intensity_count = 0;
  std::optional<double> peak;
};

// A text value, or none for NULL.
using OptText = std::optional<std::string_view>;

bool same(const std::optional<std::string>& stored, OptText value) {
  return stored ? value && *stored == *value : !value;
}

uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0xff51afd7ed558ccdULL;
  return h ^ (h >> 32);
}

uint64_t hash_into(uint64_t h, OptText value) {
  if (!value) return mix(h, 0x9e3779b97f4a7c15ULL);
  h = mix(h, value->size());
  size_t i = 0;
  for (; i + 8 <= value->size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, value->data() + i, 8);
    h = mix(h, word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, value->data() + i, value->size() - i);
  return mix(h, tail);
}

// The last steps of MurmurHash3's 64-bit mix: every bit of the key reaches
// the low bits that pick a slot (the word mix above leaves them clustered:
// four probes a lookup at a quarter full instead of one).
uint64_t finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// The groups in the order they were first seen, found through an
// open-addressing table of their hashes. A slot holds the group's index and
// the high half of its hash, so a probe reads a group only when that matches.
class GroupTable {
 public:
  UsageGroup& find_or_add(OptText project, std::string_view app, OptText window) {
    uint64_t h = finish(hash_into(hash_into(hash_into(0, project), app), window));
    auto tag = static_cast<uint32_t>(h >> 32);
    if ((groups_.size() + 1) * 2 > slots_.size()) grow();
    size_t mask = slots_.size() - 1;
    for (size_t at = h & mask;; at = (at + 1) & mask) {
      Slot slot = slots_[at];
      if (slot.group == 0) {
        slots_[at] = {static_cast<uint32_t>(groups_.size() + 1), tag};
        hashes_.push_back(h);
        UsageGroup& g = groups_.emplace_back();
        if (project) g.project_id = std::string(*project);
        g.app_name = std::string(app);
        if (window) g.window_title = std::string(*window);
        return g;
      }
      if (slot.tag != tag) continue;
      UsageGroup& g = groups_[slot.group - 1];
      if (g.app_name == app && same(g.project_id, project) && same(g.window_title, window)) return g;
    }
  }

  std::vector<UsageGroup>& groups() { return groups_; }

 private:
  struct Slot {
    uint32_t group;  // the group's index + 1; 0 is a free slot
    uint32_t tag;    // the high half of its hash
  };

  void grow() {
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), Slot{0, 0});
    size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < groups_.size(); ++i) {
      size_t at = hashes_[i] & mask;
      while (slots_[at].group != 0) at = (at + 1) & mask;
      slots_[at] = {static_cast<uint32_t>(i + 1), static_cast<uint32_t>(hashes_[i] >> 32)};
    }
  }

  std::vector<UsageGroup> groups_;
  std::vector<uint64_t> hashes_;  // of each group, for growing
  std::vector<Slot> slots_;
};

bool add_to(int64_t& sum, sqlite3_value* value) {
  return !__builtin_add_overflow(sum, sqlite3_value_int64(value), &sum);
}

// What one read folds into, handed to the aggregate as a bound pointer.
struct SummaryFold {
  SummaryFold(db::Connection& c, SegmentWhere& w) : conn(c), where(w) {}

  // One segment: the columns of app_usage_summary_sql, in order.
  void add(sqlite3_value** v) {
    if (!where.keeps(conn, v[10])) return;
    int types[10];
    for (int i = 0; i < 10; ++i) types[i] = sqlite3_value_type(v[i]);
    auto text_or_null = [&](int i) { return types[i] == SQLITE_TEXT || types[i] == SQLITE_NULL; };
    auto real_or_null = [&](int i) { return types[i] == SQLITE_FLOAT || types[i] == SQLITE_NULL; };
    if (!text_or_null(0) || types[1] != SQLITE_TEXT || !text_or_null(2) || !text_or_null(3) ||
        types[4] != SQLITE_INTEGER || types[5] != SQLITE_INTEGER || types[6] != SQLITE_INTEGER ||
        types[7] != SQLITE_INTEGER || !real_or_null(8) || !real_or_null(9)) {
      declined = true;
      return;
    }
    auto opt_text = [&](int i) { return types[i] == SQLITE_TEXT ? OptText(text_of(v[i])) : std::nullopt; };
    UsageGroup& g = table.find_or_add(opt_text(0), text_of(v[1]), opt_text(2));
    if (types[3] == SQLITE_TEXT) {
      std::string_view icon = text_of(v[3]);
      if (!g.icon_key || icon > *g.icon_key) g.icon_key = std::string(icon);
    }
    if (!add_to(g.duration, v[4]) || !add_to(g.productive, v[5]) || !add_to(g.idle, v[6]) || !add_to(g.breaks, v[7])) {
      declined = true;  // SQLite's SUM fails with "integer overflow"
      return;
    }
    ++g.count;
    if (types[8] == SQLITE_FLOAT) {
      g.intensity_sum += sqlite3_value_double(v[8]);
      ++g.intensity_count;
    }
    if (types[9] == SQLITE_FLOAT) {
      double peak = sqlite3_value_double(v[9]);
      if (!g.peak || peak > *g.peak) g.peak = peak;
    }
  }

  db::Connection& conn;
  SegmentWhere& where;
  GroupTable table;
  bool declined = false;     // a value the fold does not take: the grouped statement answers
  std::exception_ptr error;  // what add() threw; the statement fails and this is rethrown
};

constexpr const char* kFoldFunction = "vantory_usage_fold";
constexpr const char* kFoldPointer = "vantory-usage-fold";
constexpr int kFoldArguments = 12;  // the fold's pointer and the 11 columns

// The aggregate's own context: the read's fold, looked up from the first
// row's pointer argument (the same for every row) and kept.
struct FoldSlot {
  SummaryFold* fold;
};

void fold_step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* slot = static_cast<FoldSlot*>(sqlite3_aggregate_context(ctx, sizeof(FoldSlot)));
  if (slot && !slot->fold && argc == kFoldArguments) {
    slot->fold = static_cast<SummaryFold*>(sqlite3_value_pointer(argv[0], kFoldPointer));
  }
  SummaryFold* fold = slot ? slot->fold : nullptr;
  if (!fold) {
    sqlite3_result_error(ctx, "vantory_usage_fold needs the read's fold", -1);
    return;
  }
  if (fold->declined || fold->error) return;
  try {
    fold->add(argv + 1);
  } catch (...) {
    fold->error = std::current_exception();
    sqlite3_result_error(ctx, "usage summary fold failed", -1);
  }
}

void fold_final(sqlite3_context* ctx) { sqlite3_result_null(ctx); }

// The fold over the segments, registered on the connection the first time
// one of its reads needs it. Direct only: no view or trigger can call it.
db::Statement prepare_fold(db::Connection& conn, const std::string& sql) {
  for (bool registered = false;; registered = true) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(conn.raw(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc == SQLITE_OK) return db::Statement(conn.raw(), raw);
    if (registered || std::string_view(sqlite3_errmsg(conn.raw())).find(kFoldFunction) == std::string_view::npos) {
      db::throw_error(conn.raw(), rc);
    }
    rc = sqlite3_create_function_v2(conn.raw(), kFoldFunction, kFoldArguments, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                    nullptr, fold_step, fold_final, nullptr);
    if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
  }
}

// NULL first, then by bytes (SQLite's BINARY order for texts).
int compare_opt(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return a->compare(*b);
}

// The owner's categories by application name; a category that is not text
// reads as "Uncategorized", as the grouped statement reads it.
std::unordered_map<std::string, std::string> categories_of(db::Connection& conn, const std::string& owner) {
  auto stmt = conn.prepare(
      fmt::format("SELECT app_name, category FROM {} WHERE user_id = ?1", table_name(Table::AppCategoryMap)));
  stmt.bind(1, owner);
  std::unordered_map<std::string, std::string> out;
  while (stmt.step()) {
    if (stmt.column_type(0) != SQLITE_TEXT) continue;  // never equal to a text name
    out.emplace(stmt.get_text(0), stmt.column_type(1) == SQLITE_TEXT ? stmt.get_text(1) : "Uncategorized");
  }
  return out;
}

json opt_json(std::optional<std::string>&& text) { return text ? json(std::move(*text)) : json(nullptr); }

}  // namespace

json read_app_usage_summary(db::Connection& conn, const SegmentFilter& filter, bool group_by_window) {
  SegmentWhere where(filter, SegmentWhere::DayTest::InReader);
  SummaryFold fold(conn, where);
  {
    auto stmt = prepare_fold(
        conn, fmt::format("SELECT {}(:fold, s.project_id, s.app_name, s.window_title, s.icon_key, s.duration,"
                          " s.productive_time, s.idle_time, s.break_time, s.avg_intensity, s.peak_intensity,"
                          " s.start_time) FROM ({}) s",
                          kFoldFunction, app_usage_summary_sql(filter, where, group_by_window)));
    where.bind(stmt);
    int rc = sqlite3_bind_pointer(stmt.raw(), stmt.parameter_index(":fold"), &fold, kFoldPointer, nullptr);
    if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
    try {
      stmt.step();
    } catch (const AppError&) {
      if (fold.error) std::rethrow_exception(fold.error);
      throw;
    }
  }
  if (fold.declined) return read_app_usage_summary_grouped(conn, filter, group_by_window);

  // Largest duration first; equal durations in the order of their keys, as
  // the grouped statement answers them (no two groups have the same key).
  std::vector<UsageGroup*> order;
  order.reserve(fold.table.groups().size());
  for (UsageGroup& g : fold.table.groups()) order.push_back(&g);
  std::sort(order.begin(), order.end(), [](const UsageGroup* a, const UsageGroup* b) {
    if (a->duration != b->duration) return a->duration > b->duration;
    if (int c = compare_opt(a->project_id, b->project_id)) return c < 0;
    if (int c = a->app_name.compare(b->app_name)) return c < 0;
    return compare_opt(a->window_title, b->window_title) < 0;
  });
  auto categories = categories_of(conn, filter.owner);
  json out = json::array();
  for (UsageGroup* group : order) {
    UsageGroup& g = *group;
    auto category = categories.find(g.app_name);
    json row;
    row["project_id"] = opt_json(std::move(g.project_id));
    row["app_name"] = std::move(g.app_name);
    row["window_title"] = opt_json(std::move(g.window_title));
    row["icon_key"] = opt_json(std::move(g.icon_key));
    row["duration"] = g.duration;
    row["productive_time"] = g.productive;
    row["idle_time"] = g.idle;
    row["break_time"] = g.breaks;
    row["open_count"] = g.count;
    row["category"] = category == categories.end() ? "Uncategorized" : category->second;
    row["avg_intensity"] =
        g.intensity_count ? finite_or_null(g.intensity_sum / static_cast<double>(g.intensity_count)) : json(nullptr);
    row["peak_intensity"] = finite_or_null(g.peak);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace vantory::commands::app_usage
