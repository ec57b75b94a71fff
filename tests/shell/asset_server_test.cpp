// What the app:// and vantory-icon:// schemes answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/asset_server.h"
#include "shell/cloud/cloud_config.h"
#include "support/host_process.h"

namespace vantory::shell {
namespace {

// The array ends in a zero byte that is not part of the page, which is why the table below takes
// sizeof minus one.
const unsigned char kIndex[] = "<!doctype html><div id=root></div>";
const unsigned char kScript[] = "console.log(1)";

// Sorted by path, as the embedder writes them.
const embedded::EmbeddedFile kFiles[] = {
    {"assets/app.js", kScript, sizeof kScript - 1, sizeof kScript - 1, false},
    {"assets/broken.css", kScript, 3, 99, true},
    {"index.html", kIndex, sizeof kIndex - 1, sizeof kIndex - 1, false},
};

// Paths are percent-decoded once and then looked up exactly. %61 is "a" and finds the script,
// while %2e%2e is ".." and is refused like the plain form. Dot segments are not resolved:
// "/assets/../index.html" answers 404 although index.html exists. An empty segment, a decoded zero
// byte and a malformed escape are 404 too, and an entry whose data cannot be delivered answers
// 500.
TEST(AssetServer, ServesEmbeddedFilesWithTheirTypes) {
  struct Case {
    const char* path;
    int status;
    const char* mime;
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/index.html", 200, "text/html; charset=utf-8"},
      {"/assets/app.js", 200, "text/javascript; charset=utf-8"},
      {"/assets/%61pp.js", 200, "text/javascript; charset=utf-8"},
      {"/missing.js", 404, "text/plain; charset=utf-8"},
      {"/assets/../index.html", 404, "text/plain; charset=utf-8"},
      {"/assets/%2e%2e/index.html", 404, "text/plain; charset=utf-8"},
      {"/assets//app.js", 404, "text/plain; charset=utf-8"},
      {"/index.html%00", 404, "text/plain; charset=utf-8"},
      {"/bad%zz", 404, "text/plain; charset=utf-8"},
      {"/assets/broken.css", 500, "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    AssetResponse r = serve_embedded(kFiles, c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.mime, c.mime) << c.path;
  }
  // The comparison stops at the array's zero byte, so a body that included that byte would be one
  // longer and fail.
  EXPECT_EQ(serve_embedded(kFiles, "/").body, reinterpret_cast<const char*>(kIndex));
}

// The extension is compared without regard to case and is taken from the last path segment only,
// so the ".js" of a folder name does not count.
TEST(AssetServer, MimeTypesByExtension) {
  EXPECT_EQ(mime_type_for("a/B.SVG"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("x.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("noext"), "application/octet-stream");
  EXPECT_EQ(mime_type_for("dir.js/file"), "application/octet-stream");
}

TEST(AssetServer, ThePolicyKeepsThePageToItsOwnFiles) {
  std::string policy = content_security_policy(CloudConfig{"http://127.0.0.1:54321", "key"});
  // The view points into policy, so that string has to outlive it.
  std::string_view csp = policy;
  // The semicolon after script-src 'self' is part of the search, so a further script source in
  // that directive would fail the test.
  for (const char* part : {"default-src 'self'", "script-src 'self';", "object-src 'none'", "frame-ancestors 'self'",
                           "img-src 'self' vantory-icon:"}) {
    EXPECT_NE(csp.find(part), std::string_view::npos) << part;
  }
  EXPECT_EQ(csp.find("unsafe-eval"), std::string_view::npos);
}

TEST(IconScheme, ServesOnlyPlainFilesOfTheIconFolder) {
  test::TempDir dir;
  namespace fs = std::filesystem;
  fs::path icons = dir.path() / "app_icons";
  fs::create_directories(icons / "sub");
  std::ofstream(icons / "code.png") << "png";
  std::ofstream(icons / ".hidden.png") << "png";
  std::ofstream(icons / "sub" / "x.png") << "png";
  // The file really exists, so the refusals of "../secret.txt" and of the link below cannot be
  // mistaken for a missing file.
  std::ofstream(dir.path() / "secret.txt") << "secret";
  fs::create_symlink(dir.path() / "secret.txt", icons / "link.png");

  auto ok = icon_file_for(icons, "/code.png");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->filename(), "code.png");
  EXPECT_TRUE(icon_file_for(icons, "/co%64e.png"));
  // Besides traversal, the list refuses subfolders, even with the slash written as %2f, hidden
  // files, symbolic links, folders, backslashes and a trailing zero byte.
  for (const char* refused : {"/", "/../secret.txt", "/%2e%2e/secret.txt", "/sub/x.png", "/sub%2fx.png", "/.hidden.png",
                              "/link.png", "/missing.png", "/sub", "/a\\b.png", "/code.png%00"}) {
    EXPECT_FALSE(icon_file_for(icons, refused)) << refused;
  }
  // A missing icon folder is a plain refusal, not an exception.
  EXPECT_FALSE(icon_file_for(dir.path() / "no_such_folder", "/code.png"));
}

}  // namespace
}  // namespace vantory::shell
