#pragma once

#include <gtk/gtk.h>

namespace vantory::shell {

// What a fresh copy of the view leaves out of its window (logical pixels): the
// rows above what the page draws, and the columns after it (the end side).
struct RenewCut {
  int top = 0;
  int end = 0;
};

// A fresh copy of a see-through view, painted whole (see "repaint_whole"): the
// view's top margin steps to `cut.top` plus one of three sizes in turn, never
// the one it has, and its end margin is `cut.end`, while its window keeps its
// size.
void renew_view_copy(GtkWidget* view, RenewCut cut);

// The same every `every_ms` (a page that changes on a beat of its own, the lit
// candle's flame, is drawn in each of them); 0 stops. A later call with a new
// cut moves the next copies; the beat ends with the view.
void renew_view_copy_every(GtkWidget* view, RenewCut cut, int every_ms);

// What the beat's copies leave out now (after renew_view_copy_every).
void set_renew_cut(GtkWidget* view, RenewCut cut);

}  // namespace vantory::shell
