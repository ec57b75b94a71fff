// The debug overlay's database list: today's local entries or the hosted
// backend's, read again every few seconds while shown and on "Refresh".
import { useCallback, useEffect, useRef, useState } from 'react';
import { useAuth } from '../../cloud/authContext';
import { cloudClient, isCloudConfigured } from '../../cloud/cloudClient';
import { localData } from '../../kit/data/localData';
import { getNotificationManager } from '../../kit/notices/notificationManager';
import { CLOUD_DISABLED, NOT_SIGNED_IN, readCloudEntries } from './cloudEntries';
import { entryRow, unsyncedCount, type EntryLike } from './entryRows';
import { TabStrip } from './TabStrip';
import { Glyph, WithGlyph, type GlyphName } from './devGlyphs';
import { errorMessage } from '../../kit/services/errorMessage';

const SOURCES = ['Local', 'Cloud'] as const;
type Source = (typeof SOURCES)[number];
const SOURCE_GLYPHS: Record<Source, GlyphName> = { Local: 'folder', Cloud: 'cloud' };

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

  // A failed read is written to the console and leaves the last list; a
  // failed hosted read also shows its message.
  const read = useCallback(async () => {
    const mine = ++turn.current;
    const local = await localData.getTodayTimeEntries().catch((err: unknown) => {
      console.error('[DEBUG_OVERLAY] local entries:', err);
      return null;
    });
    let cloud: { entries: EntryLike[] | null; error: string | null } = { entries: null, error: null };
    if (source === 'Cloud') {
      if (!isCloudConfigured) cloud = { entries: [], error: CLOUD_DISABLED };
      else if (!accountId) cloud = { entries: [], error: NOT_SIGNED_IN };
      else {
        try {
          cloud = { entries: await readCloudEntries(cloudClient, accountId, Date.now()), error: null };
        } catch (err) {
          console.error('[DEBUG_OVERLAY] cloud entries:', err);
          cloud = { entries: null, error: errorMessage(err) };
        }
      }
    }
    if (mine !== turn.current) return;
    setListing((last) => ({
      entries: (source === 'Cloud' ? cloud.entries : local) ?? last?.entries ?? [],
      unsynced: local ? unsyncedCount(local) : (last?.unsynced ?? 0),
      error: cloud.error,
    }));
    setLoading(false);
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
          <WithGlyph name="refresh">Refresh</WithGlyph>
        </button>
        <button type="button" onClick={() => void getNotificationManager().showSimple('Debug', 'Supabase disabled; local DB only', 'info')}>
          <WithGlyph name="search">Debug Query</WithGlyph>
        </button>
      </div>
      {listing?.error && <p role="alert">{listing.error}</p>}
      {loading && !listing ? (
        <p>Loading...</p>
      ) : rows.length === 0 ? (
        !listing?.error && <p>No entries today</p>
      ) : (
        <ul aria-label="Entries">
          {rows.map((r) => (
            <li key={r.id}>
              <span title={r.type} role="img" aria-label={r.type}>
                <Glyph name={r.icon} />
              </span> {r.badges.map((b) => (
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
  const [source, setSource] = useState<Source>('Local');
  return (
    <div>
      <TabStrip tabs={SOURCES} chosen={source} onChoose={setSource} label="Entries source" glyphs={SOURCE_GLYPHS} />
      <EntriesList key={source} source={source} everyMs={everyMs} />
    </div>
  );
}
