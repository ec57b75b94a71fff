// Replies of the application-usage folds (commands/app_usage/): compact rows
// that name each text (a session id, an application name, an icon key, a
// context) by its index into the reply's `texts`. The readers check every
// index points into them, so a mapper can look the texts up without guessing.
import { boolean, integer, listOf, nullable, number, record, reply, row, rowWith, ShapeError, text, tuple, type Read } from './read';

/** An index into the reply's texts. */
type TextAt = number;
/** An index into the reply's texts, or -1 for none (a segment without an icon). */
type TextAtOrNone = number;

/** [session, application, icon, start, end or null, duration, productive, idle, break] (seconds). */
export type UsageRowTuple = [TextAt, TextAt, TextAtOrNone, string, string | null, number, number, number, number];
/** [session, application, icon, active minutes, tracked minutes]. */
export type AppFoldTuple = [TextAt, TextAt, TextAtOrNone, number, number];
/** [session, clock minute of the session's day it starts at, minutes, kind: 0 active, 1 idle, 2 break]. */
export type StripTuple = [TextAt, number, number, number];
/** [from application, to application, count, from icon, to icon]. */
export type HandoffTuple = [TextAt, TextAt, number, TextAtOrNone, TextAtOrNone];
/** [application, icon, context, clock minute of its start]. */
export type VisitTuple = [TextAt, TextAtOrNone, TextAt, number];

/** get_usage_rows_local: the segments of the days, oldest start first. */
export interface UsageRowsReply {
  texts: string[];
  rows: UsageRowTuple[];
}

/** Each session's applications, in the order their first segments start, and the pieces of each session's strip. */
export interface AppFoldsReply {
  texts: string[];
  rows: AppFoldTuple[];
  strips: StripTuple[];
}

/** The active seconds of one local day's sessions (get_active_days_local: the days holding any time, in order). */
export interface DayActiveReply {
  date: string;
  activeSeconds: number;
}

/** Active minutes in each of the 24 hours of one local day. */
export interface DayHoursReply {
  date: string;
  hours: number[];
}

export interface RangeSummaryReply {
  /** The days' sessions as the time-entry reads answer them. */
  entries: Record<string, unknown>[];
  apps: AppFoldsReply;
  hours: DayHoursReply[];
}

export interface AppVisitsReply {
  texts: string[];
  contextChanges: number;
  handoffs: HandoffTuple[];
  latest: { date: string | null; visits: VisitTuple[] };
}

/** Fails unless each of `columns` of each row is an index into `texts` (-1 too where `orNone`). */
function indexesInto(texts: string[], rows: readonly unknown[][], path: string, columns: readonly [number, boolean][]) {
  rows.forEach((r, i) => {
    for (const [c, orNone] of columns) {
      const at = r[c] as number;
      if (!(at < texts.length && (at >= 0 || (orNone && at === -1))))
        throw new ShapeError(`${path}[${i}][${c}]`, at, `an index into the ${texts.length} texts`);
    }
  });
}

const dayActive = record<DayActiveReply>({ date: text, activeSeconds: number });

const dayHours = record<DayHoursReply>({
  date: text,
  hours: (v, p) => {
    const hours = listOf(number)(v, p);
    if (hours.length !== 24) throw new ShapeError(p, v, 'a list of 24');
    return hours;
  },
});

const usageRows: Read<UsageRowsReply> = (v, p) => {
  const out = record<UsageRowsReply>({
    texts: listOf(text),
    rows: listOf(tuple<UsageRowTuple>(integer, integer, integer, text, nullable(text), number, number, number, number)),
  })(v, p);
  indexesInto(out.texts, out.rows, p ? `${p}.rows` : 'rows', [[0, false], [1, false], [2, true]]);
  return out;
};

const stripKind: Read<number> = (v, p) => {
  const n = integer(v, p);
  if (n < 0 || n > 2) throw new ShapeError(p, v, '0, 1 or 2');
  return n;
};

const appFolds: Read<AppFoldsReply> = (v, p) => {
  const out = record<AppFoldsReply>({
    texts: listOf(text),
    rows: listOf(tuple<AppFoldTuple>(integer, integer, integer, number, number)),
    strips: listOf(tuple<StripTuple>(integer, number, number, stripKind)),
  })(v, p);
  indexesInto(out.texts, out.rows, p ? `${p}.rows` : 'rows', [[0, false], [1, false], [2, true]]);
  indexesInto(out.texts, out.strips, p ? `${p}.strips` : 'strips', [[0, false]]);
  return out;
};

const appVisits: Read<AppVisitsReply> = (v, p) => {
  const out = record<AppVisitsReply>({
    texts: listOf(text),
    contextChanges: integer,
    handoffs: listOf(tuple<HandoffTuple>(integer, integer, integer, integer, integer)),
    latest: record<AppVisitsReply['latest']>({ date: nullable(text), visits: listOf(tuple<VisitTuple>(integer, integer, integer, number)) }),
  })(v, p);
  indexesInto(out.texts, out.handoffs, 'handoffs', [[0, false], [1, false], [3, true], [4, true]]);
  indexesInto(out.texts, out.latest.visits, 'latest.visits', [[0, false], [1, true], [2, false]]);
  return out;
};

export const usageRowsReply = reply(usageRows);
export const activeHoursReply = reply(listOf(dayHours));
export const activeDaysReply = reply(listOf(dayActive));
export const rangeSummaryReply = reply(record<RangeSummaryReply>({ entries: listOf(row), apps: appFolds, hours: listOf(dayHours) }));
export const appVisitsReply = reply(appVisits);

/** get_app_entries_summary_local: one row a group of segments, read by its column names; each names its application. */
export type AppSummaryRow = Record<string, unknown> & { app_name: string };

/** How an application's recent productive seconds spread over projects (app_usage::query_app_project_affinity). */
export interface AppProjectAffinityReply {
  /** Each project's seconds; project_id null for the segments of no project. */
  app_seconds_by_project: { project_id: string | null; seconds: number }[];
  current_project_seconds: number;
  lookback_days: number;
}

export const appSummaryRows = reply(listOf(rowWith<{ app_name: string }>({ app_name: text })));
export const appProjectAffinity = reply(
  record<AppProjectAffinityReply>({
    app_seconds_by_project: listOf(record<AppProjectAffinityReply['app_seconds_by_project'][number]>({ project_id: nullable(text), seconds: integer })),
    current_project_seconds: integer,
    lookback_days: integer,
  }),
);

/** An application's auto-start rule (map_autostart_rule_row in app_rules_local.cpp). */
export type AppRuleRow = {
  id: string;
  user_id: string;
  app_name: string;
  exe_path: string | null;
  trigger_enabled: boolean;
  created_at: string;
  updated_at: string;
  /** The project the rule starts; none for the last one tracked. */
  project_id: string | null;
};

const appRule = record<AppRuleRow>({
  id: text,
  user_id: text,
  app_name: text,
  exe_path: nullable(text),
  trigger_enabled: boolean,
  created_at: text,
  updated_at: text,
  project_id: nullable(text),
});

export const appRuleRow = reply(appRule);
export const appRuleRows = reply(listOf(appRule));
