/*
 * Maps user_profile rows to records and back, driven by the column table of the record. Reads go
 * through one query helper that turns each row into a record by column name, with strict checks of
 * the stored types. Writes build their SQL from the same table, bind the members by type, and read
 * the row back before committing, so the caller gets what the database holds. The overloads
 * without a connection take the active profile's connection and pass it to those that have one; an
 * update runs the caller's edit between its load and its write.
 */
#include "commands/users/user_profile_store.h"

#include <fmt/format.h>

#include <limits>
#include <map>

#include "app/utf8_text.h"
#include "store/access.h"
#include "store/time_text.h"

namespace vantory::users {
namespace {

using P = UserProfile;

constexpr const char* kLockText = "Failed to lock database connection: poisoned lock: another task failed inside";

// Returns whatever `fn` returns. Code inside `fn` calls the overloads that take `conn`, so it
// stays on the connection and in the transaction already open instead of asking for the connection
// again.
template <typename F>
auto with_connection(F&& fn) {
  return store::active_profile_connection()->with(std::forward<F>(fn), kLockText);
}

// SQLite types each value, not just each column, so this names what one row really holds. The
// default branch covers SQLITE_NULL.
const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// Reads fields by column name, each under the storage-class rules of its type.
class RowReader {
 public:
  // Positions are looked up by name because SELECT * returns columns in table order, which need
  // not be the record's order. Extra columns such as privacy_consent_data are indexed but not
  // read.
  explicit RowReader(const db::Statement& row) : row_(row) {
    for (int i = 0; i < row.column_count(); ++i) index_.emplace(row.column_name(i), i);
  }

  void read(const ProfileColumn& column, UserProfile& out) const {
    int i = index_of(column.name);
    // The visit yields a typed member pointer, and the type of `out.*field` then selects the
    // read_into overload.
    std::visit([&](auto field) { read_into(i, column.name, out.*field); }, column.field);
  }

 private:
  int index_of(std::string_view name) const {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) throw AppError::database(fmt::format("Invalid column name: {}", name));
    return it->second;
  }

  [[noreturn]] void wrong_type(int i, std::string_view name) const {
    throw AppError::database(
        fmt::format("Invalid column type {} at index: {}, name: {}", storage_class_name(row_.column_type(i)), i, name));
  }

  std::string text(int i, std::string_view name) const {
    // Checked before the value is fetched, because SQLite converts on request: a stored number
    // would otherwise come back as its digits.
    if (row_.column_type(i) != SQLITE_TEXT) wrong_type(i, name);
    std::string value = row_.get_text(i);
    // SQLite does not verify the encoding of text it stores, and nlohmann throws by default when
    // it serializes invalid UTF-8, so a bad value is reported here with its column name.
    if (!is_valid_utf8(value))
      throw AppError::database(fmt::format("Invalid UTF-8 text at index: {}, name: {}", i, name));
    return value;
  }

  int32_t int32(int i, std::string_view name) const {
    if (row_.column_type(i) != SQLITE_INTEGER) wrong_type(i, name);
    int64_t v = row_.get_int64(i);
    // SQLite integers have 64 bits. A stored 2147483648 is refused here, where the bare cast below
    // would turn it into a negative number.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      throw AppError::database(fmt::format("Integer {} out of range at index: {}, name: {}", v, i, name));
    }
    return static_cast<int32_t>(v);
  }

  void read_into(int i, std::string_view name, std::string& out) const { out = text(i, name); }
  // The one overload that accepts NULL; a NULL under any other member type ends in wrong_type.
  void read_into(int i, std::string_view name, std::optional<std::string>& out) const {
    if (row_.column_type(i) == SQLITE_NULL)
      out.reset();
    else
      out = text(i, name);
  }
  void read_into(int i, std::string_view name, int32_t& out) const { out = int32(i, name); }
  // Any nonzero integer counts as true, so 2 reads as true, but the range and type checks of int32
  // still apply.
  void read_into(int i, std::string_view name, bool& out) const { out = int32(i, name) != 0; }
  void read_into(int i, std::string_view name, double& out) const {
    int type = row_.column_type(i);
    // An integer is accepted too, so a stored 8 reads as 8.0.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) wrong_type(i, name);
    out = row_.get_double(i);
  }
  // The leniency covers the content alone: NULL, a non-text value or invalid UTF-8 still throws in
  // text().
  void read_into(int i, std::string_view name, WorkSchedule& out) const {
    out = work_schedule_from_stored(text(i, name));
  }

  // A reference to the statement's current row, so a reader serves one row and must not outlive
  // the statement.
  const db::Statement& row_;
  std::map<std::string, int, std::less<>> index_;
};

std::string schedule_text(const WorkSchedule& schedule) {
  try {
    return work_schedule_to_json(schedule);
  } catch (const nlohmann::json::exception& e) {
    throw AppError::serialization(e.what());
  }
}

// Binds one field of the record as its column stores it.
struct FieldBinder {
  db::Statement& stmt;
  const UserProfile& p;
  // Serialized by the caller beforehand, so a schedule that cannot be written fails before the
  // first bind.
  const std::string& schedule;
  int index;
  void operator()(std::string P::*f) const { stmt.bind(index, p.*f); }
  void operator()(std::optional<std::string> P::*f) const { stmt.bind(index, p.*f); }
  void operator()(bool P::*f) const { stmt.bind(index, p.*f); }
  void operator()(int32_t P::*f) const { stmt.bind(index, static_cast<int64_t>(p.*f)); }
  void operator()(double P::*f) const { stmt.bind(index, p.*f); }
  void operator()(WorkSchedule P::*) const { stmt.bind(index, schedule); }
};

// `param` is null for a statement without a placeholder. One row that cannot be mapped throws out
// of the loop, so the caller gets an error and no partial list.
std::vector<UserProfile> query_profiles(db::Connection& conn, std::string_view sql, const std::string* param) {
  auto stmt = conn.prepare(sql);
  if (param) stmt.bind(1, *param);
  std::vector<UserProfile> out;
  while (stmt.step()) out.push_back(map_user_profile_row(stmt));
  return out;
}

}  // namespace

UserProfile map_user_profile_row(const db::Statement& row) {
  RowReader reader(row);
  UserProfile p;
  // Read ahead of the others, so when several columns are bad the schedule's error is the one
  // reported. The lookup cannot give null, as the name is in the table.
  reader.read(*find_profile_column("work_schedule"), p);
  for (const auto& column : profile_columns()) {
    if (column.name != "work_schedule") reader.read(column, p);
  }
  return p;
}

UserProfile find_user_by_id(db::Connection& conn, const std::string& id) {
  auto rows = query_profiles(conn, "SELECT * FROM user_profile WHERE id = ?1", &id);
  if (rows.empty()) throw AppError::not_found(fmt::format("User with id {} not found", id));
  return std::move(rows.front());
}

UserProfile find_user_by_email(db::Connection& conn, const std::string& email) {
  auto rows = query_profiles(conn, "SELECT * FROM user_profile WHERE email = ?1", &email);
  if (rows.empty()) throw AppError::not_found(fmt::format("User with email {} not found", email));
  return std::move(rows.front());
}

UserProfile find_user_by_id(const std::string& id) {
  return with_connection([&](db::Connection& conn) { return find_user_by_id(conn, id); });
}

UserProfile find_user_by_email(const std::string& email) {
  return with_connection([&](db::Connection& conn) { return find_user_by_email(conn, email); });
}

std::vector<UserProfile> list_user_profiles() {
  return with_connection([](db::Connection& conn) {
    // created_at is stored as text and compared as text, which follows time order as long as the
    // stored times share one format and offset.
    return query_profiles(conn, "SELECT * FROM user_profile ORDER BY created_at DESC", nullptr);
  });
}

UserProfile insert_user_profile(const UserProfile& profile) {
  std::string schedule = schedule_text(profile.work_schedule);
  std::string names, params;
  int n = 0;
  for (const auto& column : profile_columns()) {
    // `n` is raised here, before the placeholder is written: the first pass gives "id" and "?1",
    // the second ", auth_user_id" and ", ?2".
    const char* comma = n++ ? ", " : "";
    names += fmt::format("{}{}", comma, column.name);
    params += fmt::format("{}?{}", comma, n);
  }
  std::string sql = fmt::format("INSERT INTO user_profile ({}) VALUES ({})", names, params);
  return with_connection([&](db::Connection& conn) {
    db::Transaction tx(conn);
    auto stmt = conn.prepare(sql);
    int index = 0;
    // Walks the table in the same order as the loop that wrote the placeholders, so value k meets
    // ?k.
    for (const auto& column : profile_columns())
      std::visit(FieldBinder{stmt, profile, schedule, ++index}, column.field);
    stmt.exec();
    // Read before the commit, so a row that cannot be read back throws and the commit is not
    // reached.
    UserProfile stored = find_user_by_id(conn, profile.id);
    tx.commit();
    return stored;
  });
}

void delete_user_profile(const std::string& id) {
  with_connection([&](db::Connection& conn) {
    if (conn.execute("DELETE FROM user_profile WHERE id = ?1", id) == 0) {
      throw AppError::not_found(fmt::format("User with id {} not found", id));
    }
  });
}

UserProfile update_user_profile(const std::string& id, const ProfileEdit& edit) {
  return with_connection([&](db::Connection& conn) {
    db::Transaction tx(conn);
    // Loaded inside the transaction, so the edit works on the row as it stands now and not on an
    // earlier copy.
    UserProfile profile = find_user_by_id(conn, id);
    std::vector<std::string_view> named = edit(profile, conn);

    // Only the record's own column names reach the statement text.
    std::vector<const ProfileColumn*> columns;
    for (auto name : named) {
      const ProfileColumn* column = find_profile_column(name);
      // Column names cannot be bound as parameters, so they are spliced into the SQL and must come
      // from the table. The listed ones are refused because id selects the row, created_at stays
      // fixed, and the statement sets the other three itself.
      if (!column || name == "id" || name == "created_at" || name == "updated_at" || name == "synced" ||
          name == "sync_version") {
        throw AppError::internal(fmt::format("{} is not a writable profile column", name));
      }
      columns.push_back(column);
    }
    // Made even when the edit does not name work_schedule, since the binder takes it in every
    // case.
    std::string schedule = schedule_text(profile.work_schedule);
    std::string sets;
    int index = 0;
    // Each piece ends in a comma that leads on to updated_at. Two names take ?1 and ?2, which
    // leaves ?3 for updated_at and ?4 for the id. With no names the statement is still valid and
    // still raises sync_version.
    for (const auto* column : columns) sets += fmt::format("{} = ?{}, ", column->name, ++index);
    std::string sql = fmt::format(
        "UPDATE user_profile SET {}updated_at = ?{}, sync_version = sync_version + 1, synced = 0 WHERE id = ?{}", sets,
        index + 1, index + 2);
    auto stmt = conn.prepare(sql);
    // Restarted so that the binding counts through the same numbers as the text above.
    index = 0;
    for (const auto* column : columns) std::visit(FieldBinder{stmt, profile, schedule, ++index}, column->field);
    stmt.bind(index + 1, store::now_rfc3339());
    stmt.bind(index + 2, profile.id);
    if (stmt.exec() == 0) throw AppError::not_found(fmt::format("User with id {} not found", profile.id));
    // `profile` still has the old updated_at, sync_version and synced, which the statement changed
    // in the database, so the answer is read anew.
    UserProfile stored = find_user_by_id(conn, profile.id);
    tx.commit();
    return stored;
  });
}

}  // namespace vantory::users
