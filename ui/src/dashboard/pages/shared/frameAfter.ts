// A page's ticking figures are drawn a frame after the rail's. Painted without
// compositing, WebKit draws one changed box of a frame as that box, but two
// changed boxes of one frame (the rail's session clock and the home page's
// total, changed by the same live snapshot) as the whole view from the higher
// one down: about 1.8 Mpx a second instead of 20 kpx. Each in a frame of its
// own, every second paints only the two small boxes.
/** Calls `fn` once the frame being drawn now is on the screen (two animation frames on); answers the cancel. */
export function afterNextFrame(fn: () => void): () => void {
  if (typeof requestAnimationFrame !== 'function') {
    const timer = setTimeout(fn, 32);
    return () => clearTimeout(timer);
  }
  let inner = 0;
  const outer = requestAnimationFrame(() => {
    inner = requestAnimationFrame(fn);
  });
  return () => {
    cancelAnimationFrame(outer);
    if (inner) cancelAnimationFrame(inner);
  };
}
