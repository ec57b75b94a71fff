// The order of the apps recorded in a range's sessions, as visits: a change of
// project is a context change, a change of app inside one project a supporting
// handoff. The store folds the range's rows into visits of one app name each
// (`localData.getAppVisits`); here the names become apps, so two names of one
// app in a row are one visit and never a handoff.
import type { AppVisits } from '../../../kit/data/records';
import { appDisplayName } from '../../../kit/services/knownApps';
import { appIdOf } from '../../../kit/data/sessionAdapter';

/**
 * The visits of two runs of days, `later` all after `earlier`, as one read of them all answers
 * them: visits never run from one day into the next, so the counts add up, each pair of names
 * keeps the place and the icons of its first handoff, and the latest day is the later run's when
 * it has one.
 */
export function joinVisits(earlier: AppVisits, later: AppVisits): AppVisits {
  const handoffs = earlier.handoffs.map((h) => ({ ...h }));
  const at = new Map(handoffs.map((h, i) => [`${h.from}\n${h.to}`, i]));
  for (const h of later.handoffs) {
    const i = at.get(`${h.from}\n${h.to}`);
    if (i === undefined) handoffs.push({ ...h });
    else handoffs[i].count += h.count;
  }
  return {
    contextChanges: earlier.contextChanges + later.contextChanges,
    handoffs,
    latest: later.latest.date ? later.latest : earlier.latest,
  };
}

export type VisitKind = 'start' | 'context' | 'supporting';

export interface Visit {
  app: string;
  name: string;
  iconKey?: string;
  context: string;
  minute: number;
  date: string;
  kind: VisitKind;
  previous: Visit | null;
}

export interface AppSide {
  app: string;
  name: string;
  iconKey?: string;
}

/**
 *   visits (names)  Code/A  VS Code/A  Slack/A  Slack/B
 *   visits (apps)   vscode/A           slack/A  slack/B
 *   kind            start              supporting context
 */
export function latestTrace(visits: AppVisits): Visit[] {
  const day: Visit[] = [];
  const date = visits.latest.date;
  if (!date) return day;
  for (const v of visits.latest.visits) {
    const app = appIdOf(v.app);
    const last = day[day.length - 1];
    if (last && last.app === app && last.context === v.context) continue;
    const previous = last ?? null;
    const kind: VisitKind = !previous ? 'start' : previous.context === v.context ? 'supporting' : 'context';
    day.push({ app, name: appDisplayName(app, v.app), iconKey: v.iconKey, context: v.context, minute: v.minute, date, kind, previous });
  }
  return day;
}

/** The supporting handoffs between two apps, and the most frequent pair (the first met wins a tie). */
export function appHandoffs(visits: AppVisits) {
  type Pair = { from: AppSide; to: AppSide; count: number; order: number };
  const pairs = new Map<string, Pair>();
  let count = 0;
  visits.handoffs.forEach((h, order) => {
    const from = appIdOf(h.from);
    const to = appIdOf(h.to);
    if (from === to) return;
    count += h.count;
    const key = `${from}\n${to}`;
    const p = pairs.get(key);
    if (p) p.count += h.count;
    else pairs.set(key, { from: side(from, h.from, h.fromIcon), to: side(to, h.to, h.toIcon), count: h.count, order });
  });
  let best: Pair | null = null;
  for (const p of pairs.values()) if (!best || p.count > best.count || (p.count === best.count && p.order < best.order)) best = p;
  return { count, top: best ? { from: best.from, to: best.to, count: best.count } : null };
}

function side(app: string, name: string, iconKey: string | undefined): AppSide {
  return { app, name: appDisplayName(app, name), iconKey };
}

// A range's visits keep their identity while the page shows them: their facts
// are worked out once.
const facts = new WeakMap<AppVisits, ReturnType<typeof factsOf>>();

function factsOf(visits: AppVisits) {
  const handoffs = appHandoffs(visits);
  return { contextChanges: visits.contextChanges, appHandoffs: handoffs.count, latestTrace: latestTrace(visits), handoff: handoffs.top, hasVisits: true };
}

export function visitFacts(visits: AppVisits | null | undefined) {
  if (!visits) return { contextChanges: 0, appHandoffs: 0, latestTrace: [] as Visit[], handoff: null, hasVisits: false };
  let got = facts.get(visits);
  if (!got) facts.set(visits, (got = factsOf(visits)));
  return got;
}
