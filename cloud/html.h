#pragma once
// Small helpers for the service's own pages (mailbox, identity page).
#include <string>

namespace vantory::cloud {

std::string html_escape(const std::string& text);
std::string url_encode(const std::string& text);
// A whole page with the service's plain style around `body`.
std::string html_page(const std::string& title, const std::string& body);

}  // namespace vantory::cloud
