// vantory: the desktop application.
#include <cstdio>

int main() {
  std::fputs("vantory: the desktop shell is not part of this build yet; use vantory-host\n", stderr);
  return 1;
}
