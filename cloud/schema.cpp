/*
 * Creates or upgrades the database schema from the SQL text compiled into the program.
 * ensure_schema picks the whole script or only its repeatable tail, and recreate_schema drops
 * everything first; each runs its script inside in_transaction.
 */
#include "schema.h"

#include <span>
#include <stdexcept>

#include "app/embedded.h"

namespace vantory::embedded {
std::span<const EmbeddedFile> embedded_cloud_schema();
}

namespace vantory::cloud {
namespace {

std::string schema_text() {
  for (const auto& file : vantory::embedded::embedded_cloud_schema()) {
    if (std::string_view(file.path) == "schema.sql") return std::string(file.bytes());
  }
  throw std::logic_error("the cloud schema is not compiled in");
}

// The part of the schema that may run again, from its marker line on.
std::string upgrade_text() {
  const std::string text = schema_text();
  const auto at = text.find("\n-- upgrade:");
  if (at == std::string::npos) throw std::logic_error("the cloud schema has no upgrade part");
  // The tail starts at the newline before the marker, which is itself an SQL comment and so
  // harmless to execute.
  return text.substr(at);
}

}  // namespace

bool ensure_schema(PgConnection& conn) {
  auto row = conn.exec("SELECT to_regclass('auth.users') IS NULL");
  // The presence of auth.users alone decides whether the database counts as already set up.
  if (row.value(0, 0) != "t") {
    in_transaction(conn, [&] { conn.exec_script(upgrade_text()); });
    return false;
  }
  in_transaction(conn, [&] { conn.exec_script(schema_text()); });
  return true;
}

void recreate_schema(PgConnection& conn) {
  in_transaction(conn, [&] {
    conn.exec_script(
        "DROP SCHEMA IF EXISTS auth CASCADE; DROP SCHEMA IF EXISTS public CASCADE; "
        "DROP SCHEMA IF EXISTS service CASCADE;");
    conn.exec_script(schema_text());
  });
}

}  // namespace vantory::cloud
