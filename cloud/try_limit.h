#pragma once
// Limits on wrong tries (codes, passwords): token buckets kept per address and per client, as the
// hosted backend keeps them per client: a burst of tries, then one more each refill interval. A try
// takes one token from every bucket it names before it is checked; a right try gives them back, so
// only wrong tries count against an address.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantory::cloud {

class TryLimit {
 public:
  using Clock = std::chrono::steady_clock;
  TryLimit(int burst, std::chrono::milliseconds refill) : burst_(burst), refill_(refill) {}

  // Takes a try from each key's bucket; false (and nothing taken) when one of them has none left.
  bool take(const std::vector<std::string>& keys);
  // Gives back the tries a right answer took.
  void give_back(const std::vector<std::string>& keys);
  void clear();

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  Bucket& bucket(const std::string& key, Clock::time_point now);
  void prune(Clock::time_point now);

  const int burst_;
  const std::chrono::milliseconds refill_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace vantory::cloud
