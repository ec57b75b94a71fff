#pragma once
// A refusal of the row interface, answered as {code, details, hint, message} with its status.
#include <optional>
#include <stdexcept>
#include <string>

namespace vantory::cloud {

struct RestError : std::runtime_error {
  RestError(int status, std::string code, const std::string& message, std::optional<std::string> details = {},
            std::optional<std::string> hint = {})
      : std::runtime_error(message),
        status(status),
        code(std::move(code)),
        details(std::move(details)),
        hint(std::move(hint)) {}
  int status;
  std::string code;
  std::optional<std::string> details;
  std::optional<std::string> hint;
};

}  // namespace vantory::cloud
