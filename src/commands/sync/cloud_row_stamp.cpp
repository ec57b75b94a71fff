#include "commands/sync/cloud_row_stamp.h"

namespace vantory::commands::sync {
namespace {

// Reads exactly `count` digits at `pos`.
std::optional<int32_t> digits(std::string_view text, size_t pos, size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int32_t value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t days_in_month(int64_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, int32_t m, int32_t d) {
  y -= m <= 2 ? 1 : 0;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Parsed {
  Instant instant;
  size_t end = 0;  // first character after the time of day and its fraction
};

// "YYYY-MM-DD" + one separator from `separators` + "HH:MM:SS" [ "." digits+ ].
std::optional<Parsed> parse_date_time(std::string_view text, std::string_view separators) {
  auto year = digits(text, 0, 4);
  auto month = digits(text, 5, 2);
  auto day = digits(text, 8, 2);
  auto hour = digits(text, 11, 2);
  auto minute = digits(text, 14, 2);
  auto second = digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || separators.find(text[10]) == std::string_view::npos || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  Parsed out;
  out.end = 19;
  if (out.end < text.size() && text[out.end] == '.') {
    size_t pos = out.end + 1;
    int32_t nanos = 0;
    size_t count = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (count < 9) nanos = nanos * 10 + (text[pos] - '0');
      ++count;
      ++pos;
    }
    if (count == 0) return std::nullopt;
    for (size_t i = count; i < 9; ++i) nanos *= 10;
    out.instant.nanoseconds = nanos;
    out.end = pos;
  }
  out.instant.seconds = days_from_civil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
  return out;
}

std::optional<Instant> parse_rfc3339(std::string_view text) {
  auto parsed = parse_date_time(text, "Tt ");
  if (!parsed) return std::nullopt;
  std::string_view offset = text.substr(parsed->end);
  if (offset == "Z" || offset == "z") return parsed->instant;
  if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || offset[3] != ':') return std::nullopt;
  auto hours = digits(offset, 1, 2);
  auto minutes = digits(offset, 4, 2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  int64_t shift = *hours * 3600 + *minutes * 60;
  Instant out = parsed->instant;
  out.seconds -= offset[0] == '+' ? shift : -shift;
  return out;
}

std::optional<Instant> parse_sql_clock(std::string_view text) {
  auto parsed = parse_date_time(text, " ");
  if (!parsed || parsed->end != text.size()) return std::nullopt;
  return parsed->instant;
}

}  // namespace

std::optional<Instant> parse_stamp_instant(std::string_view text) {
  if (auto instant = parse_rfc3339(text)) return instant;
  return parse_sql_clock(text);
}

bool local_stamp_wins(std::string_view local, std::string_view remote) {
  auto local_instant = parse_stamp_instant(local);
  auto remote_instant = parse_stamp_instant(remote);
  if (local_instant && remote_instant) return *local_instant > *remote_instant;
  return local > remote;
}

}  // namespace vantory::commands::sync
