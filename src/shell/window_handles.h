#pragma once
// What command bodies may do to the shell's windows by label: read the X
// window behind one, and make one see-through again.
#include "app/app_context.h"
#include "shell/windows.h"

namespace vantory::shell {

// Main thread; the registry must outlive the operations or be detached first.
void attach_window_handles(ShellOperations& shell, WindowRegistry& windows);
void detach_window_handles(ShellOperations& shell);

}  // namespace vantory::shell
