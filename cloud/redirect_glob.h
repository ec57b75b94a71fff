#pragma once
// The redirect allow-list: a sign-in may send the browser back only to an address that matches
// one of the globs, compared on scheme://host[:port]/path (query and fragment left out).
//   "*" matches within one part (no "/" or "."), "**" matches anything, "?" one character.
//   http://localhost:*/**  matches  http://localhost:17865/cb/n0nce?x=1  and  http://localhost:17865
#include <string>
#include <vector>

namespace vantory::cloud {

bool glob_match(const std::string& pattern, const std::string& text);
// The address as it is matched: without query and fragment, with "/" for an empty path.
std::string redirect_match_form(const std::string& url);
bool redirect_allowed(const std::vector<std::string>& globs, const std::string& url);

}  // namespace vantory::cloud
