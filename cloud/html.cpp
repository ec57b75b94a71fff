/*
 * Builds the service's pages as strings: html_table_page assembles a heading and a table, then
 * hands them to html_page for the surrounding document and style. Both escape the title, but the
 * intro, column heads, rows and body go in as HTML, so callers must run plain text through
 * html_escape first.
 */
#include "html.h"

#include <fmt/format.h>

namespace vantory::cloud {

std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // One pass over the input means the ampersands of inserted entities are not escaped again.
    // Both quote marks are covered, so the result also fits inside a quoted attribute.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string url_encode(const std::string& text) {
  std::string out;
  // The unsigned type matters: isalnum is undefined for negative values, which bytes from 0x80 up
  // could otherwise be. "é" becomes %C3%A9 and a space %20.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string html_page(const std::string& title, const std::string& body) {
  // Doubled braces are literal CSS braces to fmt; only the two single pairs take arguments.
  return fmt::format(
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>{}</title>"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<style>body{{font-family:system-ui,sans-serif;max-width:46rem;margin:2rem auto;padding:0 1rem;color:#222}}"
      "table{{border-collapse:collapse;width:100%}}td,th{{border-bottom:1px solid #ddd;padding:.4rem;text-align:left;"
      "vertical-align:top}}code{{font-size:1.2em;font-weight:bold}}label{{display:block;margin:.6rem 0}}"
      "input{{width:100%;padding:.4rem}}button{{padding:.5rem 1rem;margin-right:.5rem}}</style></head>"
      "<body>{}</body></html>",
      html_escape(title), body);
}

std::string html_table_page(const std::string& title, const std::string& intro, const std::vector<std::string>& heads,
                            const std::vector<std::string>& rows, const std::string& none) {
  std::string body = fmt::format("<h1>{}</h1><p>{}</p><table><tr>", html_escape(title), intro);
  for (const std::string& head : heads) body += fmt::format("<th>{}</th>", head);
  body += "</tr>";
  for (const std::string& row : rows) body += row;
  if (rows.empty()) body += fmt::format("<tr><td colspan=\"{}\">{}</td></tr>", heads.size(), none);
  return html_page(title, body + "</table>");
}

}  // namespace vantory::cloud
