// The dashboard's modal side panel: a note, a session, today's applications or the updates.
import { useEffect, useRef } from 'react';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { DashIcon } from '../../../kit/controls/DashIcon';
import { Tooltip } from '../../../kit/controls/Tooltip';
import { drawerIntent } from '../../../kit/relay/intents';
import type { DrawerRequest } from '../../../kit/nav/drawerRequest';
import { AppActivityList } from './AppActivityList';
import { NoteComposer } from './NoteComposer';
import { SessionDetailPanel } from './SessionDetailPanel';
import { UpdatesList } from './UpdatesList';

const TITLES: Record<string, string> = {
  note: 'A note for today',
  session: 'Session details',
  projects: 'Your projects',
  apps: 'Application activity',
  notifications: 'Your updates',
};

export interface DrawerProps {
  data: DrawerRequest;
  close: () => void;
  closing: boolean;
  say: (text: string) => void;
}

export function DashboardDrawer({ data, close, closing, say }: DrawerProps) {
  const ref = useRef<HTMLDialogElement>(null);
  useEffect(() => {
    const d = ref.current;
    if (!d) return;
    try {
      d.showModal();
    } catch {
      d.setAttribute('open', '');
    }
    const first = d.querySelector<HTMLElement>('textarea[autofocus], #note-body');
    first?.focus();
    return () => {
      if (d.open) d.close();
    };
  }, []);
  const value = data.value as { date?: unknown } | null | undefined;
  const day = value && typeof value === 'object' && typeof value.date === 'string' ? value.date : Date.now();
  return (
    <dialog
      ref={ref}
      className={['nl-drawer', closing ? 'is-closing' : ''].filter(Boolean).join(' ')}
      aria-labelledby="nl-drawer-title"
      onCancel={(e) => {
        e.preventDefault();
        close();
      }}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) close();
      }}
    >
      <div className="nl-drawer-panel">
        <header className="nl-drawer-head">
          <div>
            <p className="nl-eyebrow">{formatDateLabel(day, 'en-US', { weekday: 'long', month: 'long', day: 'numeric' })}</p>
            <h2 id="nl-drawer-title">{TITLES[data.kind] ?? 'Details'}</h2>
          </div>
          <Tooltip label="Close">
            <button type="button" className="nl-icon-button" aria-label="Close panel" onClick={close}>
              <DashIcon name="x" size={18} />
            </button>
          </Tooltip>
        </header>
        <div className="nl-drawer-body">
          {data.kind === 'note' ? (
            <NoteComposer intent={drawerIntent(data.value)} close={close} closing={closing} say={say} />
          ) : data.kind === 'session' && data.value ? (
            <SessionDetailPanel value={data.value} />
          ) : data.kind === 'apps' ? (
            <AppActivityList value={(data.value as { id?: string; name?: string } | null) ?? null} />
          ) : (
            <UpdatesList />
          )}
        </div>
      </div>
    </dialog>
  );
}
