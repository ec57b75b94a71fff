// Top apps: active minutes per application over the records' sessions.
import type { ComponentType } from 'react';
import { AppIcon, type AppIconProps } from '../../../kit/controls/AppIcon';
import { useCachedQuery } from '../../../kit/data/cache';
import { iconsDirLoader } from '../../../kit/data/loaders';
import { formatMinutesShort } from '../../../kit/data/ranges';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { appTotals } from '../../../kit/data/summaries';
import { PanelHeader } from '../shared/analyticsKit';

export function topAppsModel(records: readonly SessionRecord[], limit = 5) {
  const apps = appTotals(records);
  const total = apps.reduce((s, a) => s + a.minutes, 0);
  const rows = apps.slice(0, limit).map((a) => ({ ...a, share: total > 0 ? Math.round((a.minutes / total) * 100) : 0 }));
  const rest = apps.slice(limit);
  const more = rest.length ? `+ ${rest.length} more · ${formatMinutesShort(rest.reduce((s, a) => s + a.minutes, 0))}` : null;
  return { rows, more, max: Math.max(1, ...rows.map((r) => r.minutes)) };
}

export function TopApps({
  records,
  icon: Icon = AppIcon,
  caption = 'Detected activity, across all projects.',
  limit = 5,
}: {
  records: readonly SessionRecord[];
  icon?: ComponentType<AppIconProps>;
  caption?: string;
  limit?: number;
}) {
  const icons = useCachedQuery('icons-dir', iconsDirLoader);
  const { rows, more, max } = topAppsModel(records, limit);
  return (
    <section className="nl-card nl-top-apps">
      <PanelHeader title="Top apps" subtitle={caption} />
      {rows.length ? (
        <ul className="nl-app-rows">
          {rows.map((a) => (
            <li key={a.id}>
              <span className="nl-app-row">
                <Icon name={a.name} iconKey={a.iconKey} iconsDir={icons.data ?? null} size={24} />
                <span className="nl-row-name">{a.name}</span>
                <span className="nl-row-value">
                  {formatMinutesShort(a.minutes)} · {a.share}%
                </span>
                <span className="nl-bar">
                  <span style={{ width: `${(a.minutes / max) * 100}%` }} />
                </span>
              </span>
            </li>
          ))}
        </ul>
      ) : (
        <p className="nl-empty">No tracked time in this period.</p>
      )}
      {more ? <p className="nl-caption">{more}</p> : null}
    </section>
  );
}
