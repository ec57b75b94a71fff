// The message slot's layers: when what it shows changes (a card, a chip, the
// menu, a note), the old layer fades out over 200 ms while the new one comes
// in. The leaving layer takes no pointer, no focus and no click-through region.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

export const LAYER_FADE_MS = 200;
/** Marks the layer on its way out: the click-through regions leave it aside. */
export const LEAVING_LAYER = 'mini-layer--leaving';

interface Layer {
  key: string;
  node: ReactNode;
}

export function LayerFade({ layerKey, children }: { layerKey: string | null; children: ReactNode }) {
  const last = useRef<Layer | null>(layerKey === null ? null : { key: layerKey, node: children });
  const [leaving, setLeaving] = useState<Layer | null>(null);
  // A new key: what the old one showed at its last render fades out.
  useLayoutEffect(() => {
    const before = last.current;
    if (before && before.key !== layerKey) setLeaving(before);
  }, [layerKey]);
  // After every render, the node the current key shows (the one to fade once it changes).
  useLayoutEffect(() => {
    last.current = layerKey === null ? null : { key: layerKey, node: children };
  });
  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => setLeaving((now) => (now === leaving ? null : now)), LAYER_FADE_MS);
    return () => clearTimeout(timer);
  }, [leaving]);
  const old = leaving && leaving.key !== layerKey ? leaving : null;
  return (
    <>
      {layerKey === null ? null : <div key={layerKey} className="mini-layer mini-layer--in">{children}</div>}
      {old ? <div key={old.key} className={`mini-layer ${LEAVING_LAYER}`} aria-hidden="true" inert>{old.node}</div> : null}
    </>
  );
}
