#pragma once
// Files compiled into the executable by tools/embed.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantory::embedded {

struct EmbeddedFile {
  const char* path;           // relative, "/"-separated
  const unsigned char* data;  // stored bytes (brotli when `compressed`)
  size_t size;                // stored size
  size_t raw_size;            // size once decompressed
  bool compressed;

  std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

// The numbered migration scripts, sorted by file name.
std::span<const EmbeddedFile> embedded_migrations();
// The built interface, brotli-compressed, sorted by path.
std::span<const EmbeddedFile> embedded_ui();

// Looks a file up by its relative path.
const EmbeddedFile* find(std::span<const EmbeddedFile> files, std::string_view path);
// The decompressed contents of a file; nullopt when the data is damaged.
std::optional<std::string> contents(const EmbeddedFile& file);

}  // namespace vantory::embedded
