/*
 * Builds the schedule as an insertion-ordered JSON object, so the dumped text keeps the order of
 * the days and of the fields in each day, which a plain key-sorted json object would lose.
 */
#include "store/default_work_schedule.h"

#include <nlohmann/json.hpp>

namespace vantory::store {

std::string default_work_schedule_json() {
  using nlohmann::ordered_json;
  auto day = [](bool enabled) {
    ordered_json d;
    d["enabled"] = enabled;
    d["start"] = enabled ? ordered_json("09:00") : ordered_json(nullptr);
    d["end"] = enabled ? ordered_json("17:00") : ordered_json(nullptr);
    return d;
  };
  ordered_json schedule;
  for (const char* name : {"monday", "tuesday", "wednesday", "thursday", "friday"}) schedule[name] = day(true);
  schedule["saturday"] = day(false);
  schedule["sunday"] = day(false);
  return schedule.dump();
}

}  // namespace vantory::store
