/*
 * Builds the WHERE clause that picks usage segments by owner, project, days and template, and
 * finishes in C++ the part of the day test the SQL leaves open. The constructor settles how days
 * are tested: fully in SQL, in SQL with a shortcut for an inner range of texts, or in keeps() from
 * cached zone offsets. bind() then has to supply exactly the parameters that choice wrote, and
 * rows of the statement have to pass keeps(). Where the quick tests cannot be sure, SQLite's own
 * date() decides.
 */
#include "commands/app_usage/segment_filter.h"

#include <fmt/format.h>

#include <ctime>
#include <limits>

#include "commands/app_usage/row_values.h"
#include "commands/app_usage/tables.h"
#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

// Zone offsets are sampled once per quarter hour, in seconds.
constexpr int64_t kReadingStep = 15 * 60;
// Beyond the largest offset SQLite reads in a text (14:59).
constexpr int64_t kTextOffsetReach = 15 * 3600;
// Instants SQLite's 'localtime' reads without mapping the year: 1971 to 2036.
constexpr int64_t kReaderFrom = 365 * 86400;
constexpr int64_t kReaderBefore = 24472 * 86400;  // 2037-01-01
// The two lowest int64 values serve as marks no real offset can equal: not asked yet, and asked
// but localtime_r failed.
constexpr int64_t kUnread = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoReading = kUnread + 1;

// Rounds down for negative values too: floor_div(-1, 86400) is -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 of a "YYYY-MM-DD" key that start_time_bounds() took.
int64_t day_number(std::string_view key) {
  auto digits = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (key[i] - '0');
    return v;
  };
  return store::days_from_civil(digits(0, 4), static_cast<unsigned>(digits(5, 2)), digits(8, 2));
}

}  // namespace

std::string time_entries_join(const SegmentFilter& filter) {
  if (!filter.joins_time_entries()) return "";
  return fmt::format(" JOIN {} te ON te.id = ae.time_entry_id", table_name(Table::TimeEntries));
}

SegmentWhere::SegmentWhere(const SegmentFilter& filter, DayTest test) : filter_(filter) {
  // Without bounds neither the reader nor the inner range can be used, and the clause falls back
  // to date() on the rows.
  if (filter.prefilter) {
    if (filter.days == SegmentFilter::Days::Range) bounds_ = start_time_bounds(filter.start_date, filter.end_date);
    if (filter.days == SegmentFilter::Days::Today) bounds_ = start_time_bounds_today();
  }
  if (test == DayTest::InReader && filter.days == SegmentFilter::Days::Range && bounds_) {
    // A plain text inside the bounds names an instant within 15 hours of its
    // own day; the reader places only those outside the inner range.
    int64_t from = day_number(bounds_->from) * 86400 - kTextOffsetReach;
    int64_t before = day_number(bounds_->before) * 86400 + kTextOffsetReach;
    // Both ends must lie in the years that need no mapping. A lower bound of 1971-01-01 gives 365
    // * 86400 - 54000 = 31482000, below kReaderFrom, so the reader is not used.
    if (from >= kReaderFrom && before <= kReaderBefore) {
      reader_ = true;
      first_day_ = day_number(filter.start_date);
      last_day_ = day_number(filter.end_date);
      // Two readings more than the whole steps, so the last instant still has a right-hand
      // neighbour. Bounds one day apart span 24 + 30 = 54 hours: 194400 / 900 + 2 = 218 readings.
      auto span = [](int64_t start, int64_t end) {
        return OffsetReadings{start,
                              std::vector<int64_t>(static_cast<size_t>((end - start) / kReadingStep + 2), kUnread)};
      };
      if (bounds_->inner_from.empty()) {
        readings_[0] = span(from, before);
      } else {
        // Texts in the inner range are settled by comparison, so only the two edges need offsets,
        // each widened by the 15 hours a text's own offset can shift it.
        readings_[0] = span(from, day_number(bounds_->inner_from) * 86400 + kTextOffsetReach);
        readings_[1] = span(day_number(bounds_->inner_before) * 86400 - kTextOffsetReach, before);
      }
    } else {
      // SQL takes back the day test, still with the inner range as a shortcut if there is one.
      test = DayTest::OutsideInnerRange;
    }
  }
  inner_ = test == DayTest::OutsideInnerRange && filter.days == SegmentFilter::Days::Range && bounds_ &&
           !bounds_->inner_from.empty();
  sql_ = " WHERE ae.user_id = :owner";
  if (filter.project_id) sql_ += " AND ae.project_id = :project";
  if (bounds_) sql_ += " AND ae.start_time >= :from AND ae.start_time < :before";
  if (reader_) {
    // the local-day filter is all in keeps()
  } else if (inner_) {
    // AND binds tighter than OR, so a row passes by lying in the inner range or by date(). The
    // first branch also lets in texts that are not plain date-times, which keeps() tests again.
    sql_ +=
        " AND (ae.start_time >= :inner_from AND ae.start_time < :inner_before OR"
        " date(ae.start_time, 'localtime') BETWEEN :start AND :end)";
  } else if (filter.days == SegmentFilter::Days::Range) {
    sql_ += " AND date(ae.start_time, 'localtime') BETWEEN :start AND :end";
  } else if (filter.days == SegmentFilter::Days::Today) {
    sql_ += " AND date(ae.start_time, 'localtime') = date('now', 'localtime')";
  }
  // A template id takes precedence when template_is_null is set as well.
  if (filter.template_id) {
    sql_ += " AND te.template_id = :template";
  } else if (filter.template_is_null) {
    sql_ += " AND te.template_id IS NULL";
  }
}

// The conditions mirror those in the constructor and must change with them: SQLite treats an
// unbound parameter as NULL, and a comparison with NULL matches no row.
void SegmentWhere::bind(db::Statement& stmt) const {
  stmt.bind_named(":owner", filter_.owner);
  if (filter_.project_id) stmt.bind_named(":project", *filter_.project_id);
  if (bounds_) {
    stmt.bind_named(":from", bounds_->from);
    stmt.bind_named(":before", bounds_->before);
    if (inner_) {
      stmt.bind_named(":inner_from", bounds_->inner_from);
      stmt.bind_named(":inner_before", bounds_->inner_before);
    }
  }
  if (filter_.days == SegmentFilter::Days::Range && !reader_) {
    stmt.bind_named(":start", filter_.start_date);
    stmt.bind_named(":end", filter_.end_date);
  }
  if (filter_.template_id) stmt.bind_named(":template", *filter_.template_id);
}

bool SegmentWhere::keeps(db::Connection& conn, sqlite3_value* start_time) {
  if (reader_) return keeps_by_reader(conn, start_time);
  if (!inner_) return true;
  // Only a text compares inside two texts; any other value met the local-day filter in SQL.
  if (sqlite3_value_type(start_time) != SQLITE_TEXT) return true;
  std::string_view text = text_of(start_time);
  // A plain text kept by either branch of the clause lies in the days; the range test only for the others.
  if (reads_as_plain_date_time(text)) return true;
  // Outside the inner range the row can only have come through the date() branch, so its day is
  // already tested.
  if (text < bounds_->inner_from || text >= bounds_->inner_before) return true;
  return sqlite_local_day(conn, start_time);
}

bool SegmentWhere::keeps_by_reader(db::Connection& conn, sqlite3_value* start_time) {
  if (sqlite3_value_type(start_time) != SQLITE_TEXT) return sqlite_local_day(conn, start_time);
  std::string_view text = text_of(start_time);
  // The inner range holds plain texts of the days only, whatever their offset.
  if (!bounds_->inner_from.empty() && text >= bounds_->inner_from && text < bounds_->inner_before) {
    return reads_as_plain_date_time(text) || sqlite_local_day(conn, start_time);
  }
  if (auto plain = read_plain_date_time(text)) {
    auto in = instant_in_days(plain->unix_seconds);
    // With a fraction the instant lies between two whole seconds. If these differ, as for
    // 23:59:59.7 on the last day, or the second has no answer, the question goes to SQLite.
    if (in && plain->fraction && instant_in_days(plain->unix_seconds + 1) != in) in.reset();
    if (in) return *in;
  }
  return sqlite_local_day(conn, start_time);
}

std::optional<bool> SegmentWhere::instant_in_days(int64_t unix_seconds) {
  for (OffsetReadings& span : readings_) {
    if (unix_seconds < span.from) continue;
    auto at = static_cast<size_t>((unix_seconds - span.from) / kReadingStep);
    // Past this span's readings the other one is tried; a span that was never set up has none and
    // is passed over too.
    if (at + 1 >= span.offsets.size()) continue;
    auto offset = offset_reading(span, at);
    // Unequal neighbours mean the offset changes within this quarter hour, so no quick answer is
    // given.
    if (!offset || offset_reading(span, at + 1) != offset) return std::nullopt;
    // With an offset of 3600, 1710027000 (2024-03-09 23:30 UTC) becomes 1710030600, which is day
    // 19792 or 2024-03-10.
    int64_t day = floor_div(unix_seconds + *offset, 86400);
    return day >= first_day_ && day <= last_day_;
  }
  return std::nullopt;
}

std::optional<int64_t> SegmentWhere::offset_reading(OffsetReadings& span, size_t index) {
  // A reference, so the reading is stored in the span and localtime_r runs at most once per slot,
  // failures included.
  int64_t& reading = span.offsets[index];
  if (reading == kUnread) {
    auto at = static_cast<time_t>(span.from + static_cast<int64_t>(index) * kReadingStep);
    std::tm local{};
    reading = localtime_r(&at, &local) ? static_cast<int64_t>(local.tm_gmtoff) : kNoReading;
  }
  if (reading == kNoReading) return std::nullopt;
  return reading;
}

// The clause's own test, date(start_time, 'localtime') BETWEEN start AND end, on the row's value.
bool SegmentWhere::sqlite_local_day(db::Connection& conn, sqlite3_value* start_time) {
  // Prepared on first use and reused for later rows; SQLite needs the reset before new values can
  // be bound.
  if (!local_day_check_) local_day_check_ = conn.prepare("SELECT date(?1, 'localtime') BETWEEN ?2 AND ?3");
  db::Statement& check = *local_day_check_;
  check.reset();
  // Binds the value with its stored type, so date() sees what it would see in the clause.
  int rc = sqlite3_bind_value(check.raw(), 1, start_time);
  if (rc != SQLITE_OK) db::throw_error(conn.raw(), rc);
  check.bind(2, filter_.start_date);
  check.bind(3, filter_.end_date);
  // A value date() cannot read makes the result NULL, not an integer, so the row is dropped as the
  // clause would drop it.
  return check.step() && check.column_type(0) == SQLITE_INTEGER && check.get_int64(0) == 1;
}

}  // namespace vantory::commands::app_usage
