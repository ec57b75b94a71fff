#pragma once
// The statements of one pull batch, each prepared once and reused for every
// row: a first pull of a long history runs the same few statements tens of
// thousands of times inside one transaction.
#include <map>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::commands::sync {

class StatementCache {
 public:
  explicit StatementCache(db::Connection& conn) : conn_(conn) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A statement in use; reset (bindings cleared) when the lease ends, so no
  // cached statement stays open across the batch's commit or rollback.
  class Lease {
   public:
    explicit Lease(db::Statement& stmt) : stmt_(&stmt) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { stmt_->reset(); }
    db::Statement& operator*() const { return *stmt_; }
    db::Statement* operator->() const { return stmt_; }

   private:
    db::Statement* stmt_;
  };

  // The statement of this text, prepared on first use. One lease per text at a time.
  Lease get(std::string_view sql);

  // Runs the statement to completion with the arguments; the changed row count.
  template <typename... Args>
  int64_t execute(std::string_view sql, const Args&... args) {
    Lease stmt = get(sql);
    stmt->bind_all(args...);
    return stmt->exec();
  }

  db::Connection& connection() { return conn_; }

 private:
  db::Connection& conn_;
  std::map<std::string, db::Statement, std::less<>> statements_;
};

}  // namespace vantory::commands::sync
