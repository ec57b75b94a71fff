// Today's applications, or the one asked for.
import { appIdFromName } from '../../../kit/services/knownApps';
import { AppIcon } from '../../../kit/controls/AppIcon';
import { useAppUsage } from '../../../kit/data/hooks';
import { formatMinutesShort } from '../../../kit/data/ranges';

export function AppActivityList({ value }: { value?: { id?: string; name?: string; minutes?: number } | null }) {
  const { apps, iconsDir, loading } = useAppUsage('today');
  const wanted = value ? value.id || appIdFromName(value.name ?? '') : null;
  const shown = wanted ? apps.filter((a) => a.id === wanted) : apps;
  const chosen = wanted ? (shown[0] ?? { name: value?.name ?? '', minutes: value?.minutes ?? 0 }) : null;
  const totalActive = apps.reduce((s, a) => s + a.minutes, 0);
  const intro = chosen
    ? `${chosen.name} · ${formatMinutesShort(chosen.minutes)} active today`
    : apps.length || loading
      ? 'All applications with active time today.'
      : 'No application activity yet today.';
  return (
    <div className="nl-app-activity">
      <p className="nl-drawer-intro">{intro}</p>
      {shown.map((a) => (
        <article key={a.id} className="nl-app-card">
          <AppIcon name={a.name} iconKey={a.iconKey} iconsDir={iconsDir} size={30} />
          <div>
            <h3>{a.name}</h3>
            <p>{a.category !== 'Uncategorized' ? a.category : totalActive > 0 ? `${Math.round((a.minutes / totalActive) * 100)}% of today's active time` : 'Opened today'}</p>
          </div>
          <span className="nl-app-minutes">{formatMinutesShort(a.minutes)}</span>
        </article>
      ))}
    </div>
  );
}
