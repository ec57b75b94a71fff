#pragma once
// The moment before which finished entries are old enough to delete.
#include <cstdint>
#include <optional>

namespace vantory::data_tools {

// max(1, days) days before `now_ms`, in Unix milliseconds; nullopt when that
// moment cannot be written as RFC 3339 text (before the year 0000), with no
// overflow on the way for any `days`.
std::optional<int64_t> retention_cutoff_ms(int64_t now_ms, int64_t days);

}  // namespace vantory::data_tools
