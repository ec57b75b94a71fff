#pragma once
// The headless command host behind vantory-host.
namespace vantory::host {
int run(int argc, char** argv);
}
