/*
 * Turns the time, date and text arguments of planning commands into checked values and one stored
 * form. Instants are parsed to epoch milliseconds plus the nanoseconds below them, compared at
 * that precision, then written back as UTC text with three fraction digits. Calendar days take
 * another path: their shape is checked, then the date itself, and only then are they converted
 * through the machine's time zone. Bad input ends in commands::refuse, and the code after it
 * dereferences the parsed values, so it relies on that call not returning.
 */
#include "commands/planning/planning_text.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "commands/store_call.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::planning {
namespace {

// Byte count of a UTF-8 character, read from its first byte. A stray continuation or invalid byte
// counts as 1, so scanning loops still move forward.
size_t char_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xe0) == 0xc0) return 2;
  if ((lead & 0xf0) == 0xe0) return 3;
  if ((lead & 0xf8) == 0xf0) return 4;
  return 1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Nanoseconds below the millisecond written in the fraction of an RFC 3339 text.
int32_t sub_millisecond_nanos(std::string_view text) {
  // Index 19 is where the fraction's dot stands after "YYYY-MM-DDTHH:MM:SS"; without it there is
  // nothing below the second.
  if (text.size() < 20 || text[19] != '.') return 0;
  int32_t nanos = 0;
  int digits = 0;
  for (size_t i = 20; i < text.size() && is_digit(text[i]); ++i, ++digits) {
    // The first three digits are the milliseconds already held in Instant::ms, and digits past the
    // ninth are ignored.
    if (digits >= 3 && digits < 9) nanos = nanos * 10 + (text[i] - '0');
  }
  // Pads to nanoseconds: ".1234567" collects 4567, then two rounds of times ten give 456700.
  for (int d = std::max(digits, 3); d < 9; ++d) nanos *= 10;
  return digits > 3 ? nanos : 0;
}

struct Civil {
  int year;
  int month;
  int day;
};

std::optional<Civil> parse_date(std::string_view text) {
  // The shape check guarantees that std::stoi below sees digits only and so cannot throw.
  if (!has_day_shape(text)) return std::nullopt;
  Civil c{std::stoi(std::string(text.substr(0, 4))), std::stoi(std::string(text.substr(5, 2))),
          std::stoi(std::string(text.substr(8, 2)))};
  // The month has to be in range before it is handed to days_in_month.
  if (c.month < 1 || c.month > 12 || c.day < 1) return std::nullopt;
  if (c.day > static_cast<int>(store::days_in_month(c.year, static_cast<unsigned>(c.month)))) return std::nullopt;
  return c;
}

Civil next_day(Civil c) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  // timegm normalizes an overflowing day, so 2026-12-31 becomes December 32 and comes back as
  // 2027-01-01. Working in UTC keeps daylight saving out of the step.
  tm.tm_mday = c.day + 1;
  tm.tm_hour = 12;
  std::time_t t = timegm(&tm);
  std::tm out{};
  gmtime_r(&t, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday};
}

// The earliest instant whose local time is the given day at `hour`:00:00.
std::optional<int64_t> local_time_utc(Civil c, int hour) {
  std::optional<std::time_t> best;
  // An hour repeated when clocks go back has two instants, one for each tm_isdst value, so both
  // are tried and the earlier is kept.
  for (int dst : {0, 1}) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = hour;
    tm.tm_isdst = dst;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) continue;
    std::tm back{};
    localtime_r(&t, &back);
    // mktime shifts a local time that does not exist instead of failing. Converting back and
    // comparing the fields rejects such a shifted result.
    bool same = back.tm_year == c.year - 1900 && back.tm_mon == c.month - 1 && back.tm_mday == c.day &&
                back.tm_hour == hour && back.tm_min == 0 && back.tm_sec == 0;
    if (same && (!best || t < *best)) best = t;
  }
  if (!best) return std::nullopt;
  return static_cast<int64_t>(*best) * 1000;
}

std::string local_day_start_utc(Civil c) {
  auto at = local_time_utc(c, 0);
  // Where clocks jump from 00:00 to 01:00 the day has no midnight, and its first instant is 01:00.
  if (!at) at = local_time_utc(c, 1);
  if (!at) commands::refuse("Invalid date.");
  return iso_ms_text(*at);
}

}  // namespace

std::optional<Instant> parse_instant(std::string_view text) {
  auto ms = store::parse_rfc3339_ms(text);
  if (!ms) return std::nullopt;
  return Instant{*ms, sub_millisecond_nanos(text)};
}

std::string iso_ms_text(int64_t unix_ms) {
  // Rounds down for times before 1970 too, so the millisecond part stays within 0 to 999: -1 gives
  // second -1 and millisecond 999, while plain division would give second 0 and millisecond -1.
  int64_t seconds = unix_ms >= 0 ? unix_ms / 1000 : -((-unix_ms + 999) / 1000);
  int64_t millis = unix_ms - seconds * 1000;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
}

int64_t now_unix_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string now_iso_ms() { return iso_ms_text(now_unix_ms()); }

bool has_day_shape(std::string_view text) {
  if (text.size() != 10) return false;
  for (size_t i = 0; i < 10; ++i) {
    if (i == 4 || i == 7) {
      if (text[i] != '-') return false;
    } else if (!is_digit(text[i])) {
      return false;
    }
  }
  return true;
}

std::string trimmed(std::string_view text) { return std::string(store::trim_white_space(text)); }

std::string first_chars(std::string_view text, size_t max_chars) {
  size_t pos = 0;
  // A character cut off at the end of the text can push pos past its size, which is why the substr
  // below clamps it.
  for (size_t n = 0; n < max_chars && pos < text.size(); ++n) pos += char_length(static_cast<unsigned char>(text[pos]));
  return std::string(text.substr(0, std::min(pos, text.size())));
}

std::string collapse_words(std::string_view text, size_t max_chars) {
  std::string out;
  bool pending_blank = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t len = std::min(char_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
    std::string_view ch = text.substr(pos, len);
    pos += len;
    if (store::is_blank(ch)) {
      // A blank is only remembered here and written before the next visible character. Leading and
      // trailing runs therefore leave nothing: "  a \t b " becomes "a b".
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out += ' ';
    pending_blank = false;
    out += ch;
  }
  return first_chars(out, max_chars);
}

std::pair<std::string, std::string> validate_plan_times(std::string_view start_text, std::string_view end_text) {
  auto start = parse_instant(store::trim_white_space(start_text));
  if (!start) commands::refuse("The start is not a valid time.");
  auto end = parse_instant(store::trim_white_space(end_text));
  if (!end) commands::refuse("The end is not a valid time.");
  if (!(*end > *start)) commands::refuse("A block has to end after it starts.");
  constexpr int64_t kDayMs = 86'400'000;
  int64_t ms = end->ms - start->ms;
  // With the milliseconds exactly 24 hours apart, the nanoseconds decide: a start at .000 and an
  // end at .0000001 a day later is 100 ns too long and is refused.
  if (ms > kDayMs || (ms == kDayMs && end->sub_ms > start->sub_ms))
    commands::refuse("A block can be at most 24 hours long.");
  return {iso_ms_text(start->ms), iso_ms_text(end->ms)};
}

std::pair<std::string, std::string> plan_range_bounds(std::string_view start_date, std::string_view end_date) {
  if (!has_day_shape(start_date) || !has_day_shape(end_date)) commands::refuse("Date range must be YYYY-MM-DD.");
  auto start = parse_date(start_date);
  auto end = parse_date(end_date);
  if (!start || !end) commands::refuse("Invalid date.");
  if (std::tie(end->year, end->month, end->day) < std::tie(start->year, start->month, start->day)) {
    commands::refuse("The range ends before it starts.");
  }
  // The upper bound is the start of the day after the end, not the start plus 24 hours, so days of
  // 23 or 25 hours are covered whole. At UTC+1, 2026-03-05 alone gives 2026-03-04T23:00:00.000Z to
  // 2026-03-05T23:00:00.000Z.
  Civil after = next_day(*end);
  // 9999-12-31 is refused here, because its following day would need a five-digit year.
  if (after.year > 9999) commands::refuse("Invalid date.");
  return {local_day_start_utc(*start), local_day_start_utc(after)};
}

std::string local_day_of(int64_t unix_ms) {
  // Rounds down as iso_ms_text does, so an instant just before 1970 does not slip into the next
  // second and possibly the next day.
  std::time_t t = static_cast<std::time_t>(unix_ms >= 0 ? unix_ms / 1000 : -((-unix_ms + 999) / 1000));
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace vantory::planning
