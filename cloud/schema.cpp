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

}  // namespace

bool ensure_schema(PgConnection& conn) {
  auto row = conn.exec("SELECT to_regclass('auth.users') IS NULL");
  if (row.value(0, 0) != "t") return false;
  in_transaction(conn, [&] { conn.exec_script(schema_text()); });
  return true;
}

void recreate_schema(PgConnection& conn) {
  in_transaction(conn, [&] {
    conn.exec_script("DROP SCHEMA IF EXISTS auth CASCADE; DROP SCHEMA IF EXISTS public CASCADE;");
    conn.exec_script(schema_text());
  });
}

}  // namespace vantory::cloud
