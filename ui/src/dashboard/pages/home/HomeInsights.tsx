// The concept score of today and the peak hours of the past week.
import { formatHourRange, type TimeFormat } from '../../../kit/services/timeFormat';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { dailyBreakdown, hourlyActivity, peakHours } from '../../../kit/data/summaries';
import { dayScore } from '../shared/productivity';

/** `hours`: the active minutes per day and hour of the records' sessions, when worked out already. */
export function weekInsights(records: readonly SessionRecord[], range: { start: string; end: string }, goalMinutes: number, hours?: Readonly<Record<string, readonly number[]>>) {
  const days = dailyBreakdown(records, range);
  const todayKey = range.end;
  const today = dayScore(records.filter((r) => r.date === todayKey), goalMinutes);
  const profile = new Array<number>(24).fill(0);
  for (const day of Object.values(hours ?? hourlyActivity(records))) day.forEach((v, h) => (profile[h] += v));
  const tracked = days.filter((d) => d.total > 0).length;
  return { score: today.score, profile, peak: peakHours(profile, tracked) };
}

export function HomeInsights({ score, profile, peak, timeFormat, openAnalytics }: ReturnType<typeof weekInsights> & { timeFormat: TimeFormat; openAnalytics: () => void }) {
  const scored = score !== null;
  const arc = scored ? (score / 100) * 2 * Math.PI * 20 : 0;
  const max = Math.max(...profile, 1);
  const marked = peak ? [peak.hour, (peak.hour + 1) % 24] : [];
  return (
    <div className="nl-insights">
      <button type="button" className="nl-card nl-insight" onClick={openAnalytics}>
        <svg viewBox="0 0 48 48" className="nl-ring" role="img" aria-label={scored ? `Concept productivity score ${score} out of 100` : 'No concept productivity score yet today'}>
          <circle cx="24" cy="24" r="20" fill="none" className="nl-ring-track" strokeWidth="5" />
          {scored ? <circle cx="24" cy="24" r="20" fill="none" className="nl-ring-arc" strokeWidth="5" strokeDasharray={`${arc} 999`} transform="rotate(-90 24 24)" /> : null}
          <text x="24" y="28" textAnchor="middle">
            {scored ? score : '–'}
          </text>
        </svg>
        <span className="nl-eyebrow">Productivity · today</span>
        <strong>{scored ? 'A little more intentional.' : 'Nothing to score yet.'}</strong>
        <span className="nl-caption">{scored ? 'Concept score · explore what shapes it' : 'Concept score · starts with your first session'}</span>
      </button>
      <button type="button" className="nl-card nl-insight" onClick={openAnalytics}>
        <span className="nl-eyebrow">Peak focus hours · past 7 days</span>
        <strong>{peak ? formatHourRange(peak.hour, peak.hour + 2, timeFormat) : 'Still taking shape'}</strong>
        <span className="nl-caption">{peak ? 'Based on detected activity' : 'Track on three days to find it'}</span>
        <span className="nl-hour-bars" aria-hidden="true">
          {profile.map((v, h) => (
            <span key={h} className={marked.includes(h) ? 'is-peak' : undefined} style={{ height: `${Math.max(4, (v / max) * 100)}%` }} />
          ))}
        </span>
      </button>
    </div>
  );
}
