#pragma once
// Client rows as the client commands read and edit them. All of it runs on the
// caller's locked connection; the caller owns the transaction.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::projects {

// The editable fields of create and update, already trimmed and cut.
struct ClientFields {
  std::string name;
  std::optional<std::string> contact_name, email, notes;
  std::optional<double> default_rate;
};

// The user's client; "client not found" when there is none.
nlohmann::json load_client(db::Connection& conn, const std::string& owner, const std::string& id);
// The user's clients by name (case folded), the older first among equal names.
nlohmann::json list_clients(db::Connection& conn, const std::string& owner);

// A new active client.
void insert_client(db::Connection& conn, const std::string& owner, const std::string& id, const ClientFields& fields,
                   const std::string& now);
void update_client(db::Connection& conn, const std::string& owner, const std::string& id, const ClientFields& fields,
                   const std::string& now);
void set_client_notes(db::Connection& conn, const std::string& owner, const std::string& id,
                      const std::optional<std::string>& notes, const std::string& now);
// Archived (stamped now) or active again.
void set_client_status(db::Connection& conn, const std::string& owner, const std::string& id, bool archived,
                       const std::string& now);

// The client goes and its projects lose it; returns how many projects did.
// Its queued uploads go with it.
int64_t delete_client(db::Connection& conn, const std::string& owner, const std::string& id);

// The project's client, or none; the number of project rows changed.
int64_t set_project_client(db::Connection& conn, const std::string& owner, const std::string& project_id,
                           const std::optional<std::string>& client_id, const std::string& now);

}  // namespace vantory::projects
