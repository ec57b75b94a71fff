#pragma once
// Ids made by code: UUID version 4 texts from the operating system's random source.
#include <string>

namespace vantory::store {

// 36 characters, lowercase hex in groups 8-4-4-4-12.
std::string new_uuid_v4();
// A device id made by code: two UUIDs joined by "-" (73 characters).
std::string new_device_id();

}  // namespace vantory::store
