// The Help page's diagnostics: the profile, account and onboarding of this
// device, and how its sync queue stands.
import { useEffect, useRef, useState } from 'react';
import { invoke } from '../../kit/shell';
import { Row } from '../controls';
import type { TabProps } from '../tabs/tabParts';
import { shortId, syncQueueLine } from './feedback';

/** The sync queue line of one opening: "unavailable" until this opening's read answers. */
function useSyncQueueLine(): string {
  const [line, setLine] = useState('unavailable');
  useEffect(() => {
    let live = true;
    invoke('get_sync_outbox_status')
      .then((s) => live && setLine(syncQueueLine(s)))
      .catch(() => live && setLine('unavailable'));
    return () => {
      live = false;
    };
  }, []);
  return line;
}

// Mounted afresh at every opening, so that no figure of an earlier opening
// shows while the queue is read again.
function DiagnosticsList({ model }: Pick<TabProps, 'model'>) {
  const sync = useSyncQueueLine();
  // Opened at the foot of the panel, the list is scrolled into sight.
  const list = useRef<HTMLDListElement>(null);
  useEffect(() => {
    list.current?.scrollIntoView({ block: 'nearest' });
  }, []);
  const p = model.currentUser;
  return (
    <dl ref={list} className="st-diagnostics">
      <dt>Profile</dt>
      <dd>{shortId(p?.id)}</dd>
      <dt>Account</dt>
      <dd>{shortId(p?.auth_user_id)}</dd>
      <dt>Onboarding</dt>
      <dd>{p?.onboarding_completed === true || p?.onboarding_completed === 1 ? 'Complete' : 'Incomplete'}</dd>
      <dt>Sync queue</dt>
      <dd>{sync}</dd>
    </dl>
  );
}

export function Diagnostics({ model }: Pick<TabProps, 'model'>) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Row title="Diagnostics" description="For support: this device’s profile, account and sync queue.">
        <button type="button" className="st-button is-quiet" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
          {open ? 'Hide' : 'Show'}
        </button>
      </Row>
      {open ? <DiagnosticsList model={model} /> : null}
    </>
  );
}
