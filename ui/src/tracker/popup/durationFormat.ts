// Durations as the tracker and other screens write them.

export function splitSeconds(s: number): { h: number; m: number; s: number } {
  const t = Math.max(0, Math.floor(Number.isFinite(s) ? s : 0));
  return { h: Math.floor(t / 3600), m: Math.floor((t % 3600) / 60), s: t % 60 };
}

const two = (n: number) => String(n).padStart(2, '0');

export function formatDuration(seconds: number, opts: { withSeconds?: boolean } = {}): string {
  const { h, m, s } = splitSeconds(seconds);
  const base = h > 0 ? `${h}h ${m}m` : `${m}m`;
  return opts.withSeconds ? `${base} ${two(s)}s` : base;
}

export function formatClock(seconds: number): string {
  const { h, m, s } = splitSeconds(seconds);
  return h > 0 ? `${h}:${two(m)}:${two(s)}` : `${two(m)}:${two(s)}`;
}

export function formatDurationCompact(seconds: number): string {
  const t = Math.max(0, Math.round(Number.isFinite(seconds) ? seconds : 0));
  const h = Math.floor(t / 3600);
  const m = Math.floor((t % 3600) / 60);
  if (h > 0) return m > 0 ? `${h}h ${m}m` : `${h}h`;
  return `${Math.max(1, m)}m`;
}

export function formatMinutesCompact(seconds: number): string {
  const minutes = Math.max(0, Math.floor((Number.isFinite(seconds) ? seconds : 0) / 60));
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  if (h > 0) return m > 0 ? `${h}h ${m}m` : `${h}h`;
  return `${m}m`;
}

export function formatCountdown(seconds: number): string {
  const t = Math.max(0, Math.ceil(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(t / 60)}:${two(t % 60)}`;
}

export function formatClockTime(ms: number = Date.now()): string {
  const d = new Date(ms);
  return `${two(d.getHours())}:${two(d.getMinutes())}`;
}

export function formatHms(seconds: number): string {
  const { h, m, s } = splitSeconds(seconds);
  return `${two(h)}:${two(m)}:${two(s)}`;
}
