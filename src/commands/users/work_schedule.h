#pragma once
// A profile's weekly work schedule: for each day whether it is a working day
// and, as wall-clock text ("09:00"), when work starts and ends. The backend
// stores, returns and replaces it whole; it never interprets the days or times.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vantory::users {

struct DaySchedule {
  bool enabled = false;
  std::optional<std::string> start;
  std::optional<std::string> end;
  bool operator==(const DaySchedule&) const = default;
};

struct WorkSchedule {
  DaySchedule monday, tuesday, wednesday, thursday, friday, saturday, sunday;
  bool operator==(const WorkSchedule&) const = default;
};

// Enabled, "09:00" to "17:00".
DaySchedule default_day_schedule();
// Monday to Friday the default day; Saturday and Sunday off with no times.
WorkSchedule default_work_schedule();

// JSON form: the seven days in order, each {enabled, start, end}, null for no time.
nlohmann::ordered_json work_schedule_json(const WorkSchedule& schedule);
// The compact text stored in user_profile.work_schedule.
std::string work_schedule_to_json(const WorkSchedule& schedule);

// Reads a schedule from a JSON value (a request member): an object naming all
// seven days or an array of seven days. Throws ipc::RecordError in the JSON
// reader's words.
WorkSchedule read_work_schedule(const nlohmann::json& value);

// Reads the stored column text. Blank or unreadable text of any kind gives the
// default schedule, silently and whole; the stored text is never rewritten.
WorkSchedule work_schedule_from_stored(std::string_view text);

}  // namespace vantory::users
