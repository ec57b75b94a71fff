#pragma once
// Small helpers for the service's own pages (mailbox, identity page).
#include <string>
#include <vector>

namespace vantory::cloud {

std::string html_escape(const std::string& text);
std::string url_encode(const std::string& text);
// A whole page with the service's plain style around `body`.
std::string html_page(const std::string& title, const std::string& body);
// A page listing what the service keeps: the title as its heading, `intro` (HTML) under it, and a
// table with these column heads and rows (HTML), or `none` across one row when there are no rows.
std::string html_table_page(const std::string& title, const std::string& intro, const std::vector<std::string>& heads,
                            const std::vector<std::string>& rows, const std::string& none);

}  // namespace vantory::cloud
