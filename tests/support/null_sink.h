#pragma once
// An event sink that drops everything, for tests and benchmarks that do not
// look at events.
#include <nlohmann/json.hpp>

#include <string_view>

#include "ipc/events.h"

namespace vantory::test {

class NullSink final : public ipc::EventSink {
 public:
  void emit(std::string_view, const nlohmann::json&) override {}
  void emit_to(std::string_view, std::string_view, const nlohmann::json&) override {}
};

}  // namespace vantory::test
