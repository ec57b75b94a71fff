#pragma once
// A small freedesktop data folder for icon tests: desktop entries and an
// icon theme, to be named in XDG_DATA_DIRS of the process under test.
#include <filesystem>
#include <string>

namespace vantory::test {

class FakeDesktopApps {
 public:
  explicit FakeDesktopApps(std::filesystem::path root);
  // "<root>/share", for XDG_DATA_DIRS.
  std::filesystem::path data_dir() const { return root_ / "share"; }
  // An executable file (a stub script) under "<root>/bin".
  std::filesystem::path add_executable(const std::string& name) const;
  // A desktop entry `id`.desktop with these Name, Exec and Icon values.
  void add_entry(const std::string& id, const std::string& name, const std::string& exec,
                 const std::string& icon) const;
  // A w x h PNG icon `name` in the hicolor theme (apps, 48x48), or at `file` when given.
  void add_theme_icon(const std::string& name, int w = 48, int h = 48) const;
  static void write_png(const std::filesystem::path& file, int w, int h);

 private:
  std::filesystem::path root_;
};

}  // namespace vantory::test
