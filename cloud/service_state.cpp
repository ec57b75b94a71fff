/*
 * Keeps the mutable state that request handlers share: faults, the request log, queued identities
 * and recovery mail times, all behind one mutex. Each method takes that mutex itself and it is not
 * recursive, so none may call another while holding it. The atomics and try limits are used
 * outside it.
 */
#include "service_state.h"

namespace vantory::cloud {
namespace {
constexpr size_t kLogLimit = 10000;
// Above this many addresses, those whose interval is over are forgotten.
constexpr size_t kRecoveryMailsKept = 4096;
}  // namespace

// Members initialise in declaration order, config first; the later ones read the member because c
// has been moved from by then.
ServiceState::ServiceState(Config c, std::string url)
    : config(std::move(c)),
      base_url(std::move(url)),
      pool(config.database, config.connections),
      access_token_seconds(config.access_token_seconds),
      mail_interval_seconds(config.mail_interval_seconds) {}

int ServiceState::take_recovery_mail(const std::string& email) {
  const auto now = std::chrono::steady_clock::now();
  const auto interval = std::chrono::seconds(mail_interval_seconds.load());
  std::lock_guard lock(mutex_);
  if (recovery_mails_.size() > kRecoveryMailsKept) {
    // An entry whose interval is over would allow a mail anyway, so forgetting it changes no
    // answer.
    std::erase_if(recovery_mails_, [&](const auto& entry) { return now - entry.second >= interval; });
  }
  // try_emplace keeps an existing time, so a refused request does not lengthen the wait.
  auto [it, fresh] = recovery_mails_.try_emplace(email, now);
  if (!fresh) {
    const auto left = interval - (now - it->second);
    if (left > std::chrono::steady_clock::duration::zero()) {
      // Rounded up: 47.2 s left is reported as 48. Rounding down could turn the last fraction of a
      // second into 0, which means a mail may go now.
      return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
    }
    it->second = now;
  }
  return 0;
}

std::optional<Fault> ServiceState::take_fault(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (path.rfind(it->path, 0) != 0 || (!it->method.empty() && it->method != method)) continue;
    // Copied before the erase, which would invalidate the entry. The first match in insertion
    // order wins; with remaining at 2 the second hit removes it, while -1 is never counted down.
    Fault hit = *it;
    if (it->remaining > 0 && --it->remaining == 0) faults_.erase(it);
    return hit;
  }
  return std::nullopt;
}

void ServiceState::add_fault(Fault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void ServiceState::clear_faults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void ServiceState::log_request(LoggedRequest entry) {
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(entry));
  if (log_.size() > kLogLimit) log_.pop_front();
}

nlohmann::json ServiceState::request_log() {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : log_) {
    // A negative row count marks a request that was not a row call and is shown as null, distinct
    // from 0 rows.
    out.push_back({{"method", e.method},
                   {"path", e.path},
                   {"query", e.query},
                   {"prefer", e.prefer},
                   {"status", e.status},
                   {"rows", e.rows < 0 ? nlohmann::json(nullptr) : nlohmann::json(e.rows)}});
  }
  return out;
}

void ServiceState::clear_request_log() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

void ServiceState::push_google(nlohmann::json next) {
  std::lock_guard lock(mutex_);
  google_.push_back(std::move(next));
}

std::optional<nlohmann::json> ServiceState::pop_google() {
  std::lock_guard lock(mutex_);
  if (google_.empty()) return std::nullopt;
  auto next = google_.front();
  google_.pop_front();
  return next;
}

void ServiceState::reset_switches() {
  access_token_seconds = config.access_token_seconds;
  mail_interval_seconds = config.mail_interval_seconds;
  stamp_updated_at = true;
  missing_table_as_42p01 = false;
  code_tries.clear();
  password_tries.clear();
  feedback_tries.clear();
  std::lock_guard lock(mutex_);
  faults_.clear();
  log_.clear();
  google_.clear();
  recovery_mails_.clear();
}

}  // namespace vantory::cloud
