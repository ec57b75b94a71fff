/*
 * Decides whether a redirect URL fits one of the configured globs. The URL is first cut to its
 * part before '?' or '#' and given a root slash if it has no path, then tried against each glob
 * until one matches. A glob must cover the whole of that form.
 */
#include "redirect_glob.h"

namespace vantory::cloud {
namespace {

bool match_at(const std::string& p, size_t pi, const std::string& t, size_t ti) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      const bool any = pi + 1 < p.size() && p[pi + 1] == '*';
      const size_t next = pi + (any ? 2 : 1);
      for (size_t k = ti;; ++k) {
        if (match_at(p, next, t, k)) return true;
        if (k >= t.size() || (!any && (t[k] == '/' || t[k] == '.'))) return false;
      }
    }
    if (ti >= t.size()) return false;
    if (p[pi] == '?') {
      if (t[ti] == '/' || t[ti] == '.') return false;
    } else if (p[pi] != t[ti]) {
      return false;
    }
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

}  // namespace

bool glob_match(const std::string& pattern, const std::string& text) { return match_at(pattern, 0, text, 0); }

std::string redirect_match_form(const std::string& url) {
  std::string base = url.substr(0, url.find_first_of("?#"));
  const auto scheme_end = base.find("://");
  if (scheme_end == std::string::npos) return base;
  if (base.find('/', scheme_end + 3) == std::string::npos) base += '/';
  return base;
}

bool redirect_allowed(const std::vector<std::string>& globs, const std::string& url) {
  if (url.find("://") == std::string::npos) return false;
  const std::string form = redirect_match_form(url);
  for (const auto& g : globs) {
    if (glob_match(g, form)) return true;
  }
  return false;
}

}  // namespace vantory::cloud
