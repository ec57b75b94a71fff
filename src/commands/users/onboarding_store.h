#pragma once
// The onboarding rows of the active profile (onboarding_progress,
// onboarding_responses_local, privacy_consents_local, and the profile's own
// onboarding and consent columns) as the onboarding commands read and write
// them. All of it runs on the caller's locked connection.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "store/db.h"

namespace vantory::users {

// Saving any screen, also after completion, marks onboarding as not done.
void save_progress_screen(db::Connection& conn, const std::string& user, const std::string& screen,
                          const std::string& now);
// The answer as JSON text, unsynced, for onboarding version "v1".
void save_response(db::Connection& conn, const std::string& user, const std::string& key, const std::string& value,
                   const std::string& now);
// {current_screen, completed, responses: [{question_key, response_value, answered_at}]}, the
// earliest answer first; text that is not JSON comes back as a string holding it unchanged.
nlohmann::json load_progress(db::Connection& conn, const std::string& user);

int64_t count_responses(db::Connection& conn, const std::string& user);
// Progress at "tracking", completed; the profile's onboarding columns too (its
// new updated_at queues it for upload).
void mark_complete(db::Connection& conn, const std::string& user, const std::string& now);
// The user's progress, answers and consents gone; the profile's columns back to their start.
void reset_onboarding(db::Connection& conn, const std::string& user);

// The profile's current consent or a history row names this policy version.
bool has_consent(db::Connection& conn, const std::string& user, const std::string& version);
// A history row, and the profile's current consent (without a profile row of
// this id only the history row is written).
void save_consent(db::Connection& conn, const std::string& user, const std::string& version, const std::string& digest,
                  const std::string& accepted_at);

}  // namespace vantory::users
