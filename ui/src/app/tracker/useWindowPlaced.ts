// Whether the tracker window has been placed once: what its first frame does not
// need starts then (or after PLACEMENT_WAIT_MS, should a set-up step never answer).
import { useEffect, useState } from 'react';
import { windowFirstPlaced } from '../../windows/popupWindowMode';

const PLACEMENT_WAIT_MS = 5_000;

export function useWindowPlaced(): boolean {
  const [placed, setPlaced] = useState(false);
  useEffect(() => {
    let live = true;
    const late = setTimeout(() => live && setPlaced(true), PLACEMENT_WAIT_MS);
    void windowFirstPlaced().then(() => live && setPlaced(true));
    return () => {
      live = false;
      clearTimeout(late);
    };
  }, []);
  return placed;
}
