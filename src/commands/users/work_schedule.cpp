/*
 * Turns a weekly schedule into JSON and back, with one default to fall back on. Both directions
 * work day by day through day_json and read_day. Request values go straight to read_work_schedule,
 * which throws on a bad record; stored text goes through work_schedule_from_stored, which parses
 * it, calls the same reader and answers a parse or record failure with the default. That default
 * is itself read from the store's text by the same reader.
 */
#include "commands/users/work_schedule.h"

#include "app/json_text.h"
#include "ipc/record_reader.h"
#include "store/default_work_schedule.h"
#include "store/white_space.h"

namespace vantory::users {

using nlohmann::json;
using nlohmann::ordered_json;

// Parsed on the first call and copied out after that. It calls read_work_schedule directly: going
// through work_schedule_from_stored would lead back here on unreadable default text.
WorkSchedule default_work_schedule() {
  // The store's text is the one definition: it also seeds the first identity's profile.
  static const WorkSchedule schedule = read_work_schedule(json::parse(store::default_work_schedule_json()));
  return schedule;
}

DaySchedule default_day_schedule() { return default_work_schedule().monday; }

namespace {

// Both time keys are written even with no time, so an empty day reads
// {"enabled":false,"start":null,"end":null}.
ordered_json day_json(const DaySchedule& day) {
  ordered_json out = ordered_json::object();
  out["enabled"] = day.enabled;
  out["start"] = day.start ? ordered_json(*day.start) : ordered_json(nullptr);
  out["end"] = day.end ? ordered_json(*day.end) : ordered_json(nullptr);
  return out;
}

DaySchedule read_day(const json& value) {
  DaySchedule day;
  const ipc::RecordMember members[] = {
      {"enabled", true, [&](const json& v) { day.enabled = ipc::read_bool(v); }},
      {"start", false, [&](const json& v) { day.start = ipc::read_opt_string(v); }},
      {"end", false, [&](const json& v) { day.end = ipc::read_opt_string(v); }},
  };
  ipc::read_record(value, "DaySchedule", members);
  return day;
}

}  // namespace

ordered_json work_schedule_json(const WorkSchedule& s) {
  ordered_json out = ordered_json::object();
  out["monday"] = day_json(s.monday);
  out["tuesday"] = day_json(s.tuesday);
  out["wednesday"] = day_json(s.wednesday);
  out["thursday"] = day_json(s.thursday);
  out["friday"] = day_json(s.friday);
  out["saturday"] = day_json(s.saturday);
  out["sunday"] = day_json(s.sunday);
  return out;
}

std::string work_schedule_to_json(const WorkSchedule& schedule) { return work_schedule_json(schedule).dump(); }

WorkSchedule read_work_schedule(const json& value) {
  WorkSchedule s;
  // The inner lambda refers to the day inside s itself, so s must outlive read_record's use of
  // members.
  auto day = [](DaySchedule& slot) { return [&slot](const json& v) { slot = read_day(v); }; };
  const ipc::RecordMember members[] = {
      {"monday", true, day(s.monday)},     {"tuesday", true, day(s.tuesday)}, {"wednesday", true, day(s.wednesday)},
      {"thursday", true, day(s.thursday)}, {"friday", true, day(s.friday)},   {"saturday", true, day(s.saturday)},
      {"sunday", true, day(s.sunday)},
  };
  ipc::read_record(value, "WorkSchedule", members);
  return s;
}

WorkSchedule work_schedule_from_stored(std::string_view text) {
  if (store::is_blank(text)) return default_work_schedule();
  auto value = parse_json_text(text, {.max_depth = kJsonDepthLimit, .refuse_duplicates = true});
  if (!value) return default_work_schedule();
  try {
    return read_work_schedule(*value);
  } catch (const ipc::RecordError&) {
    return default_work_schedule();
  }
}

}  // namespace vantory::users
