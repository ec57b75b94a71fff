// Texts of the rail's session widget.
import type { Technique } from '../../kit/data/dashboardStores';

/** 45s, 90m, 2h, 2h 5m. */
export function shortDuration(seconds: number): string {
  if (seconds < 60) return `${Math.round(seconds)}s`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 120) return `${minutes}m`;
  const h = Math.floor(minutes / 60);
  return minutes % 60 ? `${h}h ${minutes % 60}m` : `${h}h`;
}

const spelled = (t: string) => t.replace(/(\d)m\b/g, '$1 min').replace(/(\d)s\b/g, '$1 s').replace(/(\d)h\b/g, '$1 h');

export function techniqueShort(t: Technique, onBreak: boolean): string {
  if (onBreak) return t.breakSeconds ? `${shortDuration(t.breakSeconds)} break` : 'Break';
  if (t.workSeconds && t.breakSeconds) return `${shortDuration(t.workSeconds)} focus · ${shortDuration(t.breakSeconds)} break`;
  if (t.workSeconds) return `${shortDuration(t.workSeconds)} focus`;
  return 'Freeform';
}

export function techniqueLong(t: Technique): string {
  const parts = [t.workSeconds ? `${spelled(shortDuration(t.workSeconds))} focus` : '', t.breakSeconds ? `${spelled(shortDuration(t.breakSeconds))} break` : ''].filter(Boolean);
  if (!parts.length) return t.name || 'Freeform';
  const text = parts.join(', ');
  return /^\d+\s*\/\s*\d+$/.test(t.name.trim()) ? text : `${t.name}: ${text}`;
}

const hm = (minutes: number) => {
  const h = Math.floor(minutes / 60);
  return h ? `${h}h ${minutes % 60}m` : `${minutes}m`;
};

export function timeLeftText(leftSeconds: number, t: Technique, onBreak: boolean): string {
  const minutes = Math.max(1, Math.ceil(leftSeconds / 60));
  return `${hm(minutes)}${onBreak || t.workSeconds ? ' left' : ' to goal'}`;
}

/** Candle stage 1..9 from the share of the day's goal. */
export function candleStage(totalSeconds: number, goalSeconds: number): number {
  const goal = goalSeconds > 0 ? goalSeconds : 1;
  return Math.min(9, Math.max(1, Math.floor((totalSeconds / goal) * 12) + 1));
}

export function miniClock(seconds: number): string {
  const m = Math.floor(seconds / 60);
  const h = Math.floor(m / 60);
  if (h >= 10) return `${h}h`;
  return h ? `${h}h ${m % 60}m` : `${m}m`;
}

export function longClock(seconds: number): string {
  const s = Math.floor(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = String(s % 60).padStart(2, '0');
  return h ? `${h}h ${m}m ${sec}s` : `${m}m ${sec}s`;
}
