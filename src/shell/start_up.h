#pragma once
namespace vantory::shell {
// The desktop application's whole life; returns the process exit code.
int run(int argc, char** argv);
}  // namespace vantory::shell
