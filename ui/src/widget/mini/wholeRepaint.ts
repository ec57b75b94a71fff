// The widget's page is drawn again whole whenever it changes. Painted without
// compositing, WebKitGTK lays each changed box of a see-through page over its
// copy of the view, so what an earlier frame drew (a card that went, a longer
// pill, the same box under a ticking figure) stayed under the new one. After
// any change of the page's nodes, texts or classes the shell gives the view a
// fresh copy, painted whole (`repaint_whole`; nothing to do where it composites).
// There the surfaces are drawn opaque too (`mini-flat` on the document): inside
// a card's box, an opaque surface is all that hides what was under it.
import { invoke } from '../../kit/shell';
import { FLAME_STEP_MS } from '../../kit/candle/flameSteps';

// WebKit may take two new sizes asked close together as one: once the page
// has been still for this long it asks once more. Longer than a step of the
// lit candle's flame: while it sways, each step asks once (the next step's ask
// comes after this one has been taken), and the settling ask waits for the
// flame to rest; a whole repaint costs the page and the shell a fresh copy of
// the window each time.
export const SETTLED_MS = FLAME_STEP_MS + 50;

export function repaintWholeOnChange(root: HTMLElement, ask: () => Promise<unknown> = () => invoke('plugin:window|repaint_whole')): () => void {
  let queued = false;
  let needed = true;
  let settle: ReturnType<typeof setTimeout> | null = null;
  const repaint = () => {
    // A shell that composites answers false: the page stops asking.
    void ask().then(
      (done) => {
        needed = done !== false;
        document.documentElement.classList.toggle('mini-flat', needed);
      },
      () => undefined,
    );
  };
  const observer = new MutationObserver(() => {
    if (!needed) return;
    if (settle) clearTimeout(settle);
    settle = setTimeout(() => {
      settle = null;
      if (needed) repaint();
    }, SETTLED_MS);
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      repaint();
    });
  });
  observer.observe(root, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class', 'style'] });
  return () => {
    observer.disconnect();
    if (settle) clearTimeout(settle);
  };
}
