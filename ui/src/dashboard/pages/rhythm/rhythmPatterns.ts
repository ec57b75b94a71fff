// The twelve named patterns, each with its published rule, and how one is
// chosen: the rule cleared most widely names the portrait, up to two more that
// also hold are listed. A margin of 0 or more means the rule holds; null means
// it cannot be judged.
import { formatMinutesShort } from '../../../kit/data/ranges';
import { DEEP_STRETCH, PATTERN_DAYS } from './rhythmDay';
import type { RhythmFacts } from './rhythmFacts';

type Margin = number | null;

const above = (v: number | null, t: number, s: number): Margin => (v === null ? null : (v - t) / s);
const below = (v: number | null, t: number, s: number): Margin => (v === null ? null : (t - v) / s);
const strictlyBelow = (v: number | null, t: number, s: number): Margin => (v === null || !(v < t) ? null : (t - v) / s);
const all = (...parts: Margin[]): Margin => (parts.some((p) => p === null || p < 0) ? null : Math.min(...(parts as number[])));
const ratio = (a: number, b: number) => (b === 0 ? 0 : a / b);

/** Two-digit hours and minutes, rounded to five minutes. */
export function clockText(minutes: number): string {
  const m = ((Math.round(minutes / 5) * 5) % 1440 + 1440) % 1440;
  return `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
}
const pct = (f: number) => `${Math.round(f * 100)}%`;

export interface RhythmPattern {
  id: string;
  name: string;
  signature: string;
  rule: string | null;
  margin: (f: RhythmFacts) => Margin;
  evidence: (f: RhythmFacts) => string;
}

export const RHYTHM_PATTERNS: readonly RhythmPattern[] = [
  {
    id: 'early-riser',
    name: 'Early Riser',
    signature: 'First light, first work.',
    rule: 'Your typical first start is before 08:00.',
    margin: (f) => strictlyBelow(f.medianStart, 480, 120),
    evidence: (f) => `Your days usually begin around ${clockText(f.medianStart ?? 0)}.`,
  },
  {
    id: 'night-owl',
    name: 'Night Owl',
    signature: 'The quiet hours are yours.',
    rule: 'At least 30% of your active time falls between 20:00 and 04:00.',
    margin: (f) => above(f.nightShare, 0.3, 0.3),
    evidence: (f) => `${pct(f.nightShare)} of your active time falls between 20:00 and 04:00.`,
  },
  {
    id: 'late-starter',
    name: 'Late Starter',
    signature: 'A slow start, a strong afternoon.',
    rule: 'Your typical first start is 11:00 or later, and at least 55% of your active time comes after 14:00.',
    margin: (f) => all(above(f.medianStart, 660, 120), above(f.afternoonShare, 0.55, 0.45)),
    evidence: (f) => `You usually begin around ${clockText(f.medianStart ?? 0)}, and ${pct(f.afternoonShare)} of your active time comes after 14:00.`,
  },
  {
    id: 'morning-peaker',
    name: 'Morning Peaker',
    signature: 'Most of the work before noon.',
    rule: 'At least 55% of your active time comes between 04:00 and 12:00.',
    margin: (f) => above(f.morningShare, 0.55, 0.45),
    evidence: (f) => `${pct(f.morningShare)} of your active time comes before 12:00.`,
  },
  {
    id: 'split-shifter',
    name: 'Split-Shifter',
    signature: 'Two halves, with room in between.',
    rule: 'On at least half your tracked days, your work comes in two parts with two hours or more between them, each part at least a quarter of the day.',
    margin: (f) => above(ratio(f.splitDays, f.days.length), 0.5, 0.5),
    evidence: (f) => `On ${f.splitDays} of ${f.days.length} days your work came in two parts, with two hours or more between them.`,
  },
  {
    id: 'deep-diver',
    name: 'Deep Diver',
    signature: 'One thing, all the way down.',
    rule: `Your typical stretch runs ${DEEP_STRETCH} minutes or more, and ${DEEP_STRETCH}-minute stretches show up on at least 60% of your days.`,
    margin: (f) => all(above(f.medianStretch, 45, 45), above(ratio(f.deepDays, f.days.length), 0.6, 0.4)),
    evidence: (f) => `Your typical stretch runs ${formatMinutesShort(f.medianStretch ?? 0)}, and ${f.deepDays} of ${f.days.length} days held one of ${DEEP_STRETCH} minutes or more.`,
  },
  {
    id: 'sprinter',
    name: 'Sprinter',
    signature: 'Short bursts, many of them.',
    rule: 'Your typical stretch runs 25 minutes or less, with at least 4 stretches on a typical day.',
    margin: (f) => all(below(f.medianStretch, 25, 25), above(f.stretchesPerDay, 4, 4)),
    evidence: (f) => `Your typical stretch runs ${formatMinutesShort(f.medianStretch ?? 0)}, about ${Math.round(f.stretchesPerDay ?? 0)} of them a day.`,
  },
  {
    id: 'pacer',
    name: 'Pacer',
    signature: 'Work, pause, repeat.',
    rule: 'Your typical stretch runs 30 to 75 minutes, and on at least 70% of your days no stretch runs past 90 minutes.',
    margin: (f) => all(above(f.medianStretch, 30, 45), below(f.medianStretch, 75, 45), above(ratio(f.pacedDays, f.days.length), 0.7, 0.3)),
    evidence: (f) => `You pause about every ${formatMinutesShort(f.medianStretch ?? 0)}, and on ${f.pacedDays} of ${f.days.length} days no stretch ran past 90 minutes.`,
  },
  {
    id: 'steady-keeper',
    name: 'Steady Keeper',
    signature: 'Same fire, most days.',
    rule: 'You track on at least 80% of weekdays, and at least 80% of those days land within 90 minutes of your usual day.',
    margin: (f) => all(above(ratio(f.weekdaysTracked, f.weekdaysPossible), 0.8, 0.2), above(ratio(f.steadyWeekdays, f.weekdaysTracked), 0.8, 0.2)),
    evidence: (f) =>
      `You tracked ${f.weekdaysTracked} of ${f.weekdaysPossible} weekdays, and ${f.steadyWeekdays} of them landed within 90 minutes of your usual ${formatMinutesShort(f.medianWeekdayTotal ?? 0)}.`,
  },
  {
    id: 'clockwork',
    name: 'Clockwork',
    signature: 'Same start, give or take.',
    rule: 'Over at least 7 tracked days, half your days begin within 30 minutes of each other.',
    margin: (f) => below(f.startSpread, 30, 30),
    evidence: (f) => `Half your days begin within ${Math.max(1, Math.round(f.startSpread ?? 0))} minutes of each other, around ${clockText(f.medianStart ?? 0)}.`,
  },
  {
    id: 'juggler',
    name: 'Juggler',
    signature: 'Many projects, one day.',
    rule: 'A typical day holds 3 projects or more, or 4 project changes or more.',
    margin: (f) => {
      const m = Math.max(above(f.projectsPerDay, 3, 3) ?? -1, above(f.projectChangesPerDay, 4, 4) ?? -1);
      return m < 0 ? null : m;
    },
    evidence: (f) => `A typical day holds ${(Math.round(f.projectsPerDay * 10) / 10).toFixed(1)} projects and ${Math.round(f.projectChangesPerDay ?? 0)} project changes.`,
  },
  {
    id: 'single-tracker',
    name: 'Single-Tracker',
    signature: 'One project, front and centre.',
    rule: 'One project holds at least 75% of your tracked time, with about one project a day.',
    margin: (f) => all(above(f.topProject?.share ?? null, 0.75, 0.25), below(f.projectsPerDay, 1.2, 1.2)),
    evidence: (f) => `${f.topProject?.name ?? 'One project'} holds ${pct(f.topProject?.share ?? 0)} of your tracked time.`,
  },
];

export interface ChosenPattern {
  id: string;
  name: string;
  signature: string;
  rule: string | null;
  evidence: string;
  margin: number | null;
}

export const OWN_RHYTHM: ChosenPattern = {
  id: 'own',
  name: 'Your own rhythm',
  signature: 'No single pattern stands out yet.',
  rule: null,
  evidence: 'None of the twelve patterns holds over your last 28 days. That is a rhythm too.',
  margin: null,
};

export interface PatternChoice {
  main: ChosenPattern;
  also: ChosenPattern[];
  enoughDays: boolean;
}

export function choosePattern(facts: RhythmFacts): PatternChoice {
  if (facts.days.length < PATTERN_DAYS) return { main: OWN_RHYTHM, also: [], enoughDays: false };
  const held = RHYTHM_PATTERNS.map((p, order) => ({ p, order, m: p.margin(facts) }))
    .filter((x): x is typeof x & { m: number } => x.m !== null && Number.isFinite(x.m))
    .map((x) => ({ ...x, m: Math.round(Math.min(1, x.m) * 1e6) / 1e6 }))
    .filter((x) => x.m >= 0)
    .sort((a, b) => b.m - a.m || a.order - b.order);
  const chosen = held.map(({ p, m }) => ({ id: p.id, name: p.name, signature: p.signature, rule: p.rule, evidence: p.evidence(facts), margin: m }));
  if (!chosen.length) return { main: OWN_RHYTHM, also: [], enoughDays: true };
  return { main: chosen[0], also: chosen.slice(1, 3), enoughDays: true };
}
