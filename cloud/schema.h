#pragma once
// The service's own schema (cloud/sql/schema.sql, compiled in).
#include "pg.h"

namespace vantory::cloud {

// Creates the schema when the database has none yet (true when it did); on a database made by an
// earlier version, adds what that version lacked (the schema's upgrade part).
bool ensure_schema(PgConnection& conn);
// Drops every account and row and creates the schema afresh (test reset).
void recreate_schema(PgConnection& conn);

}  // namespace vantory::cloud
