// vantory: the desktop application.
#include "shell/start_up.h"

int main(int argc, char** argv) { return vantory::shell::run(argc, argv); }
