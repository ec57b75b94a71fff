// Loading a page's data again whenever the data-changed bus announces a change.
import { useCallback, useEffect, useState } from 'react';
import { DATA_KINDS, listenDataChanged } from '../kit/services/dataChanged';

export type Load<T> = { kind: 'loading'; data: T | null } | { kind: 'failed'; data: T | null } | { kind: 'ready'; data: T };

export function useLegacyData<T>(read: () => Promise<T>, tag: string): [Load<T>, () => void] {
  const [state, setState] = useState<Load<T>>({ kind: 'loading', data: null });
  const [version, setVersion] = useState(0);
  const reload = useCallback(() => setVersion((v) => v + 1), []);
  useEffect(() => listenDataChanged(reload, DATA_KINDS), [reload]);
  useEffect(() => {
    let live = true;
    setState((s) => ({ kind: 'loading', data: s.data }));
    read()
      .then((data) => live && setState({ kind: 'ready', data }))
      .catch((err: unknown) => {
        console.error(tag, err);
        if (live) setState((s) => ({ kind: 'failed', data: s.data }));
      });
    return () => {
      live = false;
    };
  }, [read, tag, version]);
  return [state, reload];
}
