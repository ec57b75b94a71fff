#pragma once
// Running multi-statement SQL scripts one statement at a time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/db.h"

namespace vantory::store {

// The statements of a script in order (comments and blank text between them
// dropped); trigger bodies stay whole.
std::vector<std::string> split_statements(std::string_view script);

struct AddedColumn {
  std::string table;
  std::string column;
};
// The table and column of an "ALTER TABLE t ADD COLUMN c ..." statement.
std::optional<AddedColumn> added_column(std::string_view statement);

// Runs every statement of the script; an ALTER TABLE ... ADD COLUMN whose
// column already exists is skipped, so a script that failed part-way can run again.
void exec_guarded(db::Connection& conn, std::string_view script);

}  // namespace vantory::store
