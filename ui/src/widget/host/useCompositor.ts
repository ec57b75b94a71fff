// Whether the desktop lacks a compositing manager, kept current from the
// shell's word: without one the widget stays hidden, and a screen that offers
// it says why.
import { useEffect, useState } from 'react';
import { FROM_BACKEND, isInsideShell } from '../../kit/shell';
import { shellTransport } from '../protocol/transport';
import { COMPOSITOR_CHANGED, isComposited } from './hostServices';

export function useCompositorMissing(): boolean {
  const [missing, setMissing] = useState(false);
  useEffect(() => {
    if (!isInsideShell()) return;
    let live = true;
    const release = shellTransport.listen(COMPOSITOR_CHANGED, FROM_BACKEND, (p) => {
      if (live) setMissing((p as { composited?: unknown } | null)?.composited !== true);
    });
    void isComposited().then((composited) => live && setMissing(!composited));
    return () => {
      live = false;
      void release.then((u) => u());
    };
  }, []);
  return missing;
}
