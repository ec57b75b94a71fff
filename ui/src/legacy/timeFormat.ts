// The older shell's clock: the profile's 12- or 24-hour setting.
import { formatTime, normalizeTimeFormat, type TimeFormat } from '../kit/services/timeFormat';
import { useUser } from '../user/UserProvider';

export function useLegacyTimeFormat(): TimeFormat {
  return normalizeTimeFormat(useUser().currentUser?.time_format);
}

/** A stored instant as a clock time in the setting's format, or `fallback` without one. */
export function clockOf(iso: string | null | undefined, format: TimeFormat, fallback = '—'): string {
  const t = iso ? Date.parse(iso) : NaN;
  return Number.isFinite(t) ? formatTime(t, format) : fallback;
}

/** A stored instant as its local date and clock time. */
export function dateTimeOf(iso: string | null | undefined, format: TimeFormat): string {
  const t = iso ? Date.parse(iso) : NaN;
  return Number.isFinite(t) ? `${new Date(t).toLocaleDateString()} ${formatTime(t, format)}` : '—';
}
