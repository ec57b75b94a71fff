#pragma once
// Which of a user's usage segments a range read or a summary takes: the
// WHERE pieces both statements share, always fixed text with named values.
#include <optional>
#include <string>

#include "commands/app_usage/local_day_prefilter.h"
#include "store/db.h"

namespace vantory::commands::app_usage {

struct SegmentFilter {
  enum class Days { All, Range, Today };

  std::string owner;
  std::optional<std::string> project_id;  // the segment's own project
  Days days = Days::All;
  std::string start_date;  // Range: local days "YYYY-MM-DD", both included
  std::string end_date;
  std::optional<std::string> template_id;  // wins over template_is_null
  bool template_is_null = false;
  // Adds the start-time range of local_day_prefilter.h beside the local-day
  // filter so the (user_id, start_time) index serves the read. Off only to
  // measure or check the plain form.
  bool prefilter = true;

  bool joins_time_entries() const { return template_id.has_value() || template_is_null; }
};

// " JOIN time_entries te ..." when the filter needs the session's template, else "".
std::string time_entries_join(const SegmentFilter& filter);

// The WHERE clause and the values it names, for segments under the alias "ae".
class SegmentWhere {
 public:
  explicit SegmentWhere(const SegmentFilter& filter);
  const std::string& sql() const { return sql_; }
  void bind(db::Statement& stmt) const;

 private:
  const SegmentFilter& filter_;
  std::optional<StartTimeBounds> bounds_;
  std::string sql_;
};

}  // namespace vantory::commands::app_usage
