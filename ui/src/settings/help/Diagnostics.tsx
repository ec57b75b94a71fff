// The Help page's diagnostics: the profile, account and onboarding of this
// device, and how its sync queue stands.
import { useEffect, useRef, useState } from 'react';
import { Row } from '../controls';
import type { TabProps } from '../tabs/tabParts';
import { shortId } from './feedback';
import { useSyncQueueLine } from './useSyncQueueLine';

// Mounted afresh at every opening, so that no figure of an earlier opening
// shows while the queue is read again.
function DiagnosticsList({ model }: Pick<TabProps, 'model'>) {
  const sync = useSyncQueueLine(true);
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
