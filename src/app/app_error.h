#pragma once
// The one error type of the backend. Command bodies throw it; the dispatcher
// turns it into the text the interface sees. Its text is the fixed prefix of
// the variant, ": " and the inner text, nothing more.
#include <exception>
#include <string>

namespace vantory {

class AppError : public std::exception {
 public:
  enum class Kind { Database, Io, Serialization, NotFound, Validation, Internal };

  AppError(Kind kind, std::string inner);

  static AppError database(std::string inner) { return {Kind::Database, std::move(inner)}; }
  static AppError io(std::string inner) { return {Kind::Io, std::move(inner)}; }
  static AppError serialization(std::string inner) { return {Kind::Serialization, std::move(inner)}; }
  static AppError not_found(std::string message) { return {Kind::NotFound, std::move(message)}; }
  static AppError validation(std::string message) { return {Kind::Validation, std::move(message)}; }
  static AppError internal(std::string message) { return {Kind::Internal, std::move(message)}; }
  // An operating-system error number: "<system message> (os error N)".
  static AppError from_errno(int error_number);

  Kind kind() const noexcept { return kind_; }
  const std::string& inner() const noexcept { return inner_; }
  const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Kind kind_;
  std::string inner_;
  std::string text_;
};

// Maps the exception in flight to an AppError when it is one of the kinds that
// convert on their own (AppError itself, JSON errors, I/O and filesystem
// errors). Returns false for anything else: that is a programming fault.
bool current_exception_as_app_error(AppError& out);

}  // namespace vantory
