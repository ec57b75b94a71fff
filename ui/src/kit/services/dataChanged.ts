// Cross-window notice that stored data changed. The writer announces the kind
// it touched; every window showing that kind reloads it. No data travels.
import { emit, isInsideShell, listen } from '../shell';

export const DATA_CHANGED_EVENT = 'vantory:data-changed';

export type DataKind =
  | 'time-entries'
  | 'projects'
  | 'clients'
  | 'app-rules'
  | 'plan'
  | 'workbook-notes'
  | 'profile';

export interface DataChangedPayload {
  kind: DataKind;
}

/** Default filter of listeners that only care about tracked time and projects. */
export const DATA_KINDS: readonly DataKind[] = ['time-entries', 'projects'];

export function broadcastDataChanged(kind: DataKind): void {
  if (!isInsideShell()) return;
  emit(DATA_CHANGED_EVENT, { kind } satisfies DataChangedPayload).catch(() => {});
}

function kindOf(payload: unknown): DataKind {
  if (payload && typeof payload === 'object') {
    const kind = (payload as { kind?: unknown }).kind;
    if (typeof kind === 'string' && kind) return kind as DataKind;
  }
  return 'time-entries';
}

export function listenDataChanged(
  callback: (kind: DataKind) => void,
  kinds?: readonly DataKind[],
): () => void {
  if (!isInsideShell()) return () => {};
  let cancelled = false;
  let release: (() => void) | undefined;
  listen(DATA_CHANGED_EVENT, (payload) => {
    if (cancelled) return;
    const kind = kindOf(payload);
    if (kinds && !kinds.includes(kind)) return;
    callback(kind);
  }).then(
    (unlisten) => {
      if (cancelled) unlisten();
      else release = unlisten;
    },
    () => {},
  );
  return () => {
    cancelled = true;
    release?.();
    release = undefined;
  };
}

export const dataChanged = { broadcastDataChanged, listenDataChanged, DATA_KINDS, DATA_CHANGED_EVENT };
