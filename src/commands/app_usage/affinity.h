#pragma once
// How an application's recent active time spreads over projects.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::commands::app_usage {

// No value gives 60; values are clamped to 1 ... 365.
int64_t clamp_lookback_days(std::optional<int64_t> days);

// `now` minus `days` whole days as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string affinity_cutoff(std::chrono::system_clock::time_point now, int64_t days);

struct AffinityQuery {
  std::string owner;
  std::string app_name;
  std::optional<std::string> current_project_id;
  std::optional<std::string> exclude_time_entry_id;
  std::optional<int64_t> lookback_days;
};

// `AppProjectAffinity`: {app_seconds_by_project, current_project_seconds, lookback_days}.
nlohmann::json query_app_project_affinity(db::Connection& conn, const AffinityQuery& query,
                                          std::chrono::system_clock::time_point now);

}  // namespace vantory::commands::app_usage
