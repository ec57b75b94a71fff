#include "app/app_error.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace vantory {
namespace {

const char* prefix(AppError::Kind kind) {
  switch (kind) {
    case AppError::Kind::Database: return "Database error: ";
    case AppError::Kind::Io: return "IO error: ";
    case AppError::Kind::Serialization: return "Serialization error: ";
    case AppError::Kind::NotFound: return "Not found: ";
    case AppError::Kind::Validation: return "Validation error: ";
    case AppError::Kind::Internal: return "Internal error: ";
  }
  return "Internal error: ";
}

}  // namespace

AppError::AppError(Kind kind, std::string inner) : kind_(kind), inner_(std::move(inner)) {
  text_ = prefix(kind_);
  text_ += inner_;
}

AppError AppError::from_errno(int error_number) {
  char buffer[256];
  // GNU strerror_r returns the message pointer, which may or may not be buffer.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  return io(std::string(message) + " (os error " + std::to_string(error_number) + ")");
}

bool current_exception_as_app_error(AppError& out) {
  try {
    throw;
  } catch (const AppError& e) {
    out = e;
  } catch (const nlohmann::json::exception& e) {
    out = AppError::serialization(e.what());
  } catch (const std::filesystem::filesystem_error& e) {
    out = e.code().category() == std::system_category() || e.code().category() == std::generic_category()
              ? AppError::io(e.code().message() + " (os error " + std::to_string(e.code().value()) + ")")
              : AppError::io(e.what());
  } catch (const std::system_error& e) {
    out = AppError::io(e.code().message() + " (os error " + std::to_string(e.code().value()) + ")");
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace vantory
