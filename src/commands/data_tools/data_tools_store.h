#pragma once
// The rows the data tools read and remove: a table's export and the retention
// clean-up. All of it runs on the caller's locked connection; the caller owns
// the transaction.
#include <cstdint>
#include <string>

#include "commands/data_tools/export_format.h"
#include "store/db.h"

namespace vantory::data_tools {

// The export query of a table the export offers, bound to the owner as ?1;
// null for any other table. The SQL comes from this list only.
const char* export_query(const std::string& table);
// Every column and row the query returns, blobs by their size.
ExportRows read_export_rows(db::Connection& conn, const char* sql, const std::string& owner);

// Deletes the owner's finished entries that ended (or, without an end,
// started) before the cutoff; returns how many went.
int64_t delete_finished_entries_before(db::Connection& conn, const std::string& owner, const std::string& cutoff);
// Sums and reprices every project of the owner again; returns how many there are.
int64_t recalculate_owner_rollups(db::Connection& conn, const std::string& owner);

}  // namespace vantory::data_tools
