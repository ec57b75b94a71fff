// The sync queue's line for a diagnostics fold, asked of the shell each time the fold opens:
// "unavailable" until that opening's answer comes (no figure of an earlier opening shows), when the
// call fails and outside the shell.
import { useEffect, useState } from 'react';
import { invoke, isInsideShell } from '../../kit/shell';
import { syncQueueLine } from './feedback';

export function useSyncQueueLine(open: boolean): string {
  const [line, setLine] = useState('unavailable');
  useEffect(() => {
    if (!open) {
      setLine('unavailable');
      return;
    }
    if (!isInsideShell()) return;
    let live = true;
    invoke('get_sync_outbox_status')
      .then((s) => live && setLine(syncQueueLine(s)))
      .catch(() => live && setLine('unavailable'));
    return () => {
      live = false;
    };
  }, [open]);
  return line;
}
