// The debug overlay's database list: today's local entries or the hosted
// backend's, read again every few seconds while shown and on "🔄 Refresh".
import { useCallback, useEffect, useRef, useState } from 'react';
import { useAuth } from '../../cloud/authContext';
import { cloudClient, isCloudConfigured } from '../../cloud/cloudClient';
import { localData } from '../../data/localData';
import { getNotificationManager } from '../../nudges/notificationManager';
import { CLOUD_DISABLED, NOT_SIGNED_IN, readCloudEntries } from './cloudEntries';
import { entryRow, unsyncedCount, type EntryLike } from './entryRows';

const SOURCES = ['📁 Local', '☁️ Cloud'] as const;
type Source = (typeof SOURCES)[number];

interface Listing {
  entries: EntryLike[];
  unsynced: number;
  error: string | null;
}

function useEntries(source: Source, everyMs: number | null) {
  const { user } = useAuth();
  const accountId = user?.id ?? null;
  const [listing, setListing] = useState<Listing | null>(null);
  const [loading, setLoading] = useState(true);
  // Only the newest read is shown: a slow one may answer after a later one.
  const turn = useRef(0);

  const read = useCallback(async () => {
    const mine = ++turn.current;
    try {
      const local = await localData.getTodayTimeEntries();
      let entries: EntryLike[] = local;
      let error: string | null = null;
      if (source === '☁️ Cloud') {
        entries = [];
        if (!isCloudConfigured) error = CLOUD_DISABLED;
        else if (!accountId) error = NOT_SIGNED_IN;
        else {
          try {
            entries = await readCloudEntries(cloudClient, accountId, Date.now());
          } catch (err) {
            error = err instanceof Error ? err.message : String(err);
          }
        }
      }
      if (mine === turn.current) setListing({ entries, unsynced: unsyncedCount(local), error });
    } catch (err) {
      // The last list stays.
      console.error('[DEBUG_OVERLAY] entries:', err);
    } finally {
      if (mine === turn.current) setLoading(false);
    }
  }, [source, accountId]);

  useEffect(() => {
    void read();
    if (everyMs === null) return;
    const timer = setInterval(() => void read(), everyMs);
    return () => clearInterval(timer);
  }, [read, everyMs]);

  return { listing, loading, refresh: read };
}

function EntriesList({ source, everyMs }: { source: Source; everyMs: number | null }) {
  const { listing, loading, refresh } = useEntries(source, everyMs);
  const now = Date.now();
  const rows = (listing?.entries ?? []).map((e) => entryRow(e, now));
  return (
    <>
      <div className="dev-row">
        <span className="dev-tag">Entries: {rows.length}</span>
        <span className="dev-tag">Unsynced: {listing?.unsynced ?? 0}</span>
        <button type="button" onClick={() => void refresh()}>
          🔄 Refresh
        </button>
        <button type="button" onClick={() => void getNotificationManager().showSimple('Debug', 'Supabase disabled; local DB only', 'info')}>
          🔍 Debug Query
        </button>
      </div>
      {listing?.error && <p role="alert">{listing.error}</p>}
      {loading && !listing ? (
        <p>Loading...</p>
      ) : rows.length === 0 ? (
        !listing?.error && <p>No entries today</p>
      ) : (
        <ul aria-label="Entries" className="dev-entries">
          {rows.map((r) => (
            <li key={r.id}>
              <span title={r.type}>{r.icon}</span> {r.badges.map((b) => (
                <span key={b} className="dev-tag">
                  {b}
                </span>
              ))}{' '}
              {r.start} – {r.end} · {r.duration} · productive {r.productive} · idle {r.idle} · switches {r.switches}
            </li>
          ))}
        </ul>
      )}
    </>
  );
}

export function EntriesBrowser({ everyMs }: { everyMs: number | null }) {
  const [source, setSource] = useState<Source>('📁 Local');
  return (
    <div>
      <div role="tablist" aria-label="Entries source" className="dev-tabs">
        {SOURCES.map((s) => (
          <button key={s} type="button" role="tab" aria-selected={source === s} onClick={() => setSource(s)}>
            {s}
          </button>
        ))}
      </div>
      <EntriesList key={source} source={source} everyMs={everyMs} />
    </div>
  );
}
