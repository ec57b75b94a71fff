// The older Dashboard's panels: the notification centre behind the bell, the
// release notes of a new version, the week's allocation and today's donut.
import { useEffect, useRef, useState } from 'react';
import { Icon } from '../kit/components/icons';
import { getNotificationManager, type NotificationLogEntry } from '../kit/notices/notificationManager';
import { openExternalUrl } from '../kit/services/openExternalUrl';
import type { ReleaseNote } from '../user/releaseNotes';
import { getAppVersion } from '../user/appVersion';
import { localVersionStore, whatsNewAtLaunch } from '../user/whatsNew';
import { notificationRows, type WeekAllocation } from './dashboardFigures';
import { legacyDuration } from './legacyFigures';
import { RELEASE_NOTES_URL } from './links';
import { barSeconds, StackedColumns } from './StackedColumns';
import type { DonutPart } from './reportFigures';
import { clockOf, useLegacyTimeFormat } from './timeFormat';

export function NotificationBell({ enabled, onSettings }: { enabled: boolean; onSettings: () => void }) {
  const manager = getNotificationManager();
  const format = useLegacyTimeFormat();
  const [open, setOpen] = useState(false);
  const [log, setLog] = useState<NotificationLogEntry[]>(() => manager.getEventLog());
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => manager.onLogUpdate(setLog), [manager]);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (box.current && !box.current.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);
  const rows = notificationRows(log);
  return (
    <div className="legacy-bell" ref={box}>
      <button type="button" aria-label="Notifications" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <Icon name="bell" size={18} strokeWidth={2} />
      </button>
      {open && (
        <section className="legacy-popover" role="dialog" aria-label="Notification centre">
          <header>
            <div>
              <strong>Notifications</strong>
              <small>{enabled ? 'Desktop notifications are on' : 'Desktop notifications are off'}</small>
            </div>
            <button type="button" onClick={() => manager.clearEventLog()}>
              Clear
            </button>
          </header>
          {rows.length === 0 ? (
            <p className="legacy-muted">No notification activity yet.</p>
          ) : (
            <ul className="legacy-notices">
              {rows.map((r) => (
                <li key={r.id}>
                  <span>{r.title}</span>
                  <span className="legacy-chip" data-status={r.status}>
                    {r.status}
                  </span>
                  <small>
                    {clockOf(r.time, format)} · {r.shortId}
                  </small>
                </li>
              ))}
            </ul>
          )}
          <footer>
            <button
              type="button"
              className="legacy-link"
              onClick={() => {
                setOpen(false);
                onSettings();
              }}
            >
              Notification settings
            </button>
          </footer>
        </section>
      )}
    </div>
  );
}

/** The running version's notes, once per version; the first launch ever only remembers the version. */
export function ReleaseNotesPanel() {
  const [shown, setShown] = useState<{ version: string; note: ReleaseNote } | null>(null);
  useEffect(() => {
    let live = true;
    void getAppVersion()
      .then((version) => {
        const note = whatsNewAtLaunch(version, localVersionStore);
        if (live && note) setShown({ version, note });
      })
      .catch((err: unknown) => console.error('[DASHBOARD] version:', err));
    return () => {
      live = false;
    };
  }, []);
  if (!shown) return null;
  const { version, note } = shown;
  return (
    <section className="legacy-card legacy-release" aria-label="Release notes">
      <h3>What&apos;s new in {version}</h3>
      <p className="legacy-eyebrow">{note.label}</p>
      <p>{note.description}</p>
      <ul>
        {note.changes.map((c) => (
          <li key={c.label}>
            <strong>{c.label}</strong> {c.description}
          </li>
        ))}
      </ul>
      <div className="legacy-row-actions">
        <button type="button" onClick={() => void openExternalUrl(RELEASE_NOTES_URL)}>
          All updates
        </button>
        <button
          type="button"
          onClick={() => {
            localVersionStore.set(version);
            setShown(null);
          }}
        >
          Got it
        </button>
      </div>
    </section>
  );
}

export function WeekAllocationCard({ week }: { week: WeekAllocation }) {
  const empty = week.bars.every((b) => barSeconds(b) <= 0);
  return (
    <section className="legacy-card" aria-label="Daily Allocation">
      <div className="legacy-card-head">
        <div>
          <h3>Daily Allocation</h3>
          <p className="legacy-muted">How your time was allocated each day.</p>
        </div>
        <span className="legacy-chip">Stacked by Project</span>
      </div>
      {empty ? (
        <p className="legacy-muted">No allocation data in this range.</p>
      ) : (
        <>
          <StackedColumns bars={week.bars} />
          <ul className="legacy-legend legacy-legend-row">
            {week.legend.map((p) => (
              <li key={p.name}>
                <span className="legacy-dot" style={{ background: p.color }} /> {p.name}
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}

const RADIUS = 52;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

/** Today's seconds per project as a ring; hovering a segment names it with its share. */
export function ProjectDonut({ parts }: { parts: readonly DonutPart[] }) {
  const [hover, setHover] = useState<number | null>(null);
  const total = parts.reduce((s, p) => s + p.seconds, 0);
  const share = (p: DonutPart) => (total > 0 ? Math.round((p.seconds / total) * 100) : 0);
  let at = 0;
  const focused = hover !== null ? parts[hover] : undefined;
  return (
    <div className="legacy-donut-box">
      <svg viewBox="0 0 128 128" width="128" height="128" role="img" aria-label={parts.map((p) => `${p.label} ${share(p)}%`).join(', ')}>
        <circle cx="64" cy="64" r={RADIUS} fill="none" stroke="color-mix(in srgb, currentColor 8%, transparent)" strokeWidth="14" />
        {parts.map((p, i) => {
          const length = total > 0 ? (p.seconds / total) * CIRCUMFERENCE : 0;
          const offset = at;
          at += length;
          return (
            <circle
              key={p.label}
              data-project={p.label}
              cx="64"
              cy="64"
              r={RADIUS}
              fill="none"
              stroke={p.color}
              strokeWidth={hover === i ? 18 : 14}
              strokeDasharray={`${length} ${CIRCUMFERENCE - length}`}
              strokeDashoffset={-offset}
              transform="rotate(-90 64 64)"
              onMouseEnter={() => setHover(i)}
              onMouseLeave={() => setHover(null)}
            />
          );
        })}
      </svg>
      <div className="legacy-donut-centre" aria-live="polite">
        {focused ? (
          <>
            <strong>{share(focused)}%</strong>
            <small>{focused.label}</small>
          </>
        ) : (
          <>
            <strong>{legacyDuration(total)}</strong>
            <small>today</small>
          </>
        )}
      </div>
    </div>
  );
}
