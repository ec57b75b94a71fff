#pragma once

#include <gtk/gtk.h>

namespace vantory::shell {

// A fresh copy of a see-through view, painted whole (see "repaint_whole"): the
// view's top margin steps to `top` plus one of three sizes in turn, never the
// one it has, while its window keeps its size. `top`: the window's rows above
// what the page draws (logical pixels).
void renew_view_copy(GtkWidget* view, int top);

// The same every `every_ms` (a page that changes on a beat of its own, the lit
// candle's flame, is drawn in each of them); 0 stops. A later call with a new
// `top` moves the next copies; the beat ends with the view.
void renew_view_copy_every(GtkWidget* view, int top, int every_ms);

// The rows the beat's copies leave out now (after renew_view_copy_every).
void set_renew_top(GtkWidget* view, int top);

}  // namespace vantory::shell
