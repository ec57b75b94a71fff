#include "app/embedded.h"

#include <brotli/decode.h>

#include <algorithm>

namespace vantory::embedded {

const EmbeddedFile* find(std::span<const EmbeddedFile> files, std::string_view path) {
  auto it = std::lower_bound(files.begin(), files.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return std::string_view(f.path) < p; });
  if (it == files.end() || std::string_view(it->path) != path || it->data == nullptr) return nullptr;
  return &*it;
}

std::optional<std::string> contents(const EmbeddedFile& file) {
  if (!file.compressed) return std::string(file.bytes());
  std::string out(file.raw_size, '\0');
  size_t size = out.size();
  if (BrotliDecoderDecompress(file.size, file.data, &size, reinterpret_cast<uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != file.raw_size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace vantory::embedded
