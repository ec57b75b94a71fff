#pragma once
// The account every benchmark's rows belong to.

inline constexpr const char* kBenchOwner = "bench-user";
