// An application's icon: the extracted file through the icon scheme, else the
// built-in mark of a known application, else a letter tile.
import { useState, type CSSProperties } from 'react';
import { appDisplayName, appIdFromName, knownAppMark } from '../services/knownApps';
import { useCachedQuery } from '../data/cache';
import { iconsDirLoader } from '../data/loaders';
import { useViewer } from '../data/hooks';
import { iconFileAddress } from '../services/iconAddress';

export function iconAddress(iconKey: string | null | undefined, iconsDir: string | null | undefined): string | null {
  if (!iconKey || !iconsDir) return null;
  return iconFileAddress(iconKey);
}

export interface AppIconProps {
  name: string;
  label?: string;
  iconKey?: string | null;
  iconsDir?: string | null;
  size?: number;
  className?: string;
}

export function AppIcon({ name, label, iconKey, iconsDir, size = 30, className }: AppIconProps) {
  const { showAppIcons } = useViewer();
  const dir = useCachedQuery('icons-dir', iconsDirLoader, { enabled: iconsDir === undefined });
  const id = appIdFromName(name);
  const alt = label || appDisplayName(id, name);
  const [failed, setFailed] = useState<string | null>(null);
  const src = showAppIcons ? iconAddress(iconKey, iconsDir ?? dir.data) : null;
  const mark = showAppIcons ? knownAppMark(id) : undefined;
  const chosen = src && failed !== src ? src : mark;
  if (chosen) {
    return (
      <img
        className={['app-icon', className].filter(Boolean).join(' ')}
        src={chosen}
        alt={alt}
        width={size}
        height={size}
        draggable={false}
        onError={() => setFailed(src)}
      />
    );
  }
  return (
    <span className={['app-icon', 'app-icon-letter', className].filter(Boolean).join(' ')} role="img" aria-label={alt} style={{ '--app-icon-size': `${size}px` } as CSSProperties}>
      {(alt.trim()[0] ?? '?').toUpperCase()}
    </span>
  );
}
