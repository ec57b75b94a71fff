#pragma once
// Showing a window that was maximized while hidden. The window manager gives it
// the maximized size only once it is mapped, so GTK first lays it out at its
// made size: its view would draw the whole page there, and again at the
// maximized size a moment later. Such a window maps with its view held back;
// the view comes in once GTK has laid the window out at its maximized size (or
// after 400 ms without it), and the page is drawn once, at the size it keeps.
#include "shell/shell_window.h"

namespace vantory::shell {

// Notes a maximize (or unmaximize) request, made before or after mapping.
void note_maximize_request(ShellWindow& window, bool maximize);
// gtk_widget_show for the window, holding its view back as above when it applies.
void show_window(ShellWindow& window);

}  // namespace vantory::shell
