#pragma once
// The texts list of a folded reply: each distinct text once, in the order first
// met, so the rows of the reply name a text by its index instead of repeating it.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace vantory::commands::app_usage {

class TextIndex {
 public:
  // The index of `text`, added at the end the first time it is met.
  int64_t index(const std::string& text) {
    auto [it, added] = index_.try_emplace(text, static_cast<int64_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return it->second;
  }
  // The texts in order; the index is spent after.
  nlohmann::json take() { return std::move(texts_); }

 private:
  nlohmann::json texts_ = nlohmann::json::array();
  std::unordered_map<std::string, int64_t> index_;
};

}  // namespace vantory::commands::app_usage
