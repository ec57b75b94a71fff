// Today's applications with at least one active minute: the top three.
import { AppIcon } from '../../../kit/controls/AppIcon';
import type { AppUsageRow } from '../../../kit/data/loaders';
import { formatMinutesShort } from '../../../kit/data/ranges';

export function todayAppsModel(apps: readonly AppUsageRow[]) {
  const qualifying = apps.filter((a) => a.minutes >= 1);
  const totalActive = apps.reduce((s, a) => s + a.minutes, 0);
  const top = qualifying.slice(0, 3);
  const rest = qualifying.slice(3);
  const restMinutes = rest.reduce((s, a) => s + a.minutes, 0);
  let footer: string;
  if (rest.length === 1) footer = `+ ${rest[0].name} · ${formatMinutesShort(rest[0].minutes)}`;
  else if (rest.length > 1) footer = `+ ${rest.length} more · ${formatMinutesShort(restMinutes)}`;
  else {
    const n = qualifying.length || apps.length;
    footer = `${n} ${n === 1 ? 'application' : 'applications'} today`;
  }
  return { top, footer, totalActive };
}

export function TodayApps({ apps, loading, iconsDir, openApps }: { apps: readonly AppUsageRow[]; loading: boolean; iconsDir: string | null; openApps: (row?: AppUsageRow) => void }) {
  const { top, footer, totalActive } = todayAppsModel(apps);
  const empty = !apps.length && !loading;
  const max = Math.max(1, ...top.map((a) => a.minutes));
  return (
    <section className="nl-card nl-apps">
      <header className="nl-card-head">
        <h2>Applications</h2>
        <p className="nl-caption">Today</p>
      </header>
      {top.length ? (
        <ul className="nl-app-rows">
          {top.map((a) => (
            <li key={a.id}>
              <button type="button" onClick={() => openApps(a)}>
                <AppIcon name={a.name} iconKey={a.iconKey} iconsDir={iconsDir} size={24} />
                <span className="nl-row-name">{a.name}</span>
                <span className="nl-caption">
                  {a.category && a.category !== 'Uncategorized' ? a.category : totalActive > 0 ? `${Math.round((a.minutes / totalActive) * 100)}% of today's active time` : 'Opened today'}
                </span>
                <span className="nl-row-value">{formatMinutesShort(a.minutes)}</span>
                <span className="nl-bar">
                  <span style={{ width: `${(a.minutes / max) * 100}%` }} />
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : !loading ? (
        <p className="nl-empty">Apps you use while tracking will show here.</p>
      ) : null}
      <footer className="nl-card-foot">
        <span>{empty ? 'No applications yet today' : footer}</span>
        {empty ? null : (
          <button type="button" className="nl-link" onClick={() => openApps()}>
            All applications
          </button>
        )}
      </footer>
    </section>
  );
}
