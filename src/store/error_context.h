#pragma once
// Contexts for the steps of the store's multi-step operations. A failed step
// becomes an Internal error: "<context>: <inner error's full text>", or, for a
// statement of the step itself, "<context>: <SQLite's message>".
#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "app/app_error.h"

namespace vantory::store {

template <typename F>
auto wrap_step(std::string_view context, F&& fn) -> decltype(fn()) {
  try {
    return std::forward<F>(fn)();
  } catch (const AppError& error) {
    throw AppError::internal(fmt::format("{}: {}", context, error.text()));
  }
}

template <typename F>
auto with_sqlite_message(std::string_view context, F&& fn) -> decltype(fn()) {
  try {
    return std::forward<F>(fn)();
  } catch (const AppError& error) {
    if (error.kind() != AppError::Kind::Database) throw;
    throw AppError::internal(fmt::format("{}: {}", context, error.inner()));
  }
}

}  // namespace vantory::store
