// The day timeline's model: the visible frame of the day, the slots of tracked
// time (a session cut at its check-in notes, short pieces merged into their
// neighbours) and the untracked gaps between them. Pure: now and the day are inputs.
import { clockMinutesOfDay, instantAtClockMinutes } from '../services/clockMinutes';
import type { SessionApp, SessionRecord } from '../data/sessionRecord';
import { findGaps, longSpans, MAX_JOIN_GAP_MS, MIN_SESSION_MS, recordSegments, splitVisibleSessions, type Segment } from './geometry';
import type { NoteSpan } from './noteSpans';
import type { UsageRow } from '../data/records';
import { appDisplayName } from '../services/knownApps';
import { appIdOf } from '../data/sessionAdapter';

export const MIN_SLICE_MS = 60_000;
const MINUTE = 60_000;

export interface TimelineFrame {
  start: number;
  end: number;
  hours: number;
  startMs: number;
  endMs: number;
  ticks: number[];
}

export type SlotType = 'productive' | 'idle' | 'break';

export interface TimelineSlot {
  kind: 'slot';
  key: string;
  startMs: number;
  endMs: number;
  type: SlotType;
  parts: { startMs: number; endMs: number; type: SlotType }[];
  active: number;
  idle: number;
  break: number;
  minutes: number;
  description: string | null;
  title: string;
  fallback: string;
  notes: NoteSpan[];
  app: SessionApp | null;
  apps: SessionApp[];
  projects: { id: string; minutes: number }[];
  recordIds: string[];
  entryIds: string[];
  recordId: string;
  isLive: boolean;
}

export interface TimelineGap {
  kind: 'gap';
  key: string;
  startMs: number;
  endMs: number;
  minutes: number;
  notes: NoteSpan[];
  trailing: boolean;
}

export interface DayTimelineModel {
  frame: TimelineFrame;
  slots: TimelineSlot[];
  gaps: TimelineGap[];
  minMs: number;
}

export interface WorkWindow {
  startMinutes: number;
  endMinutes: number;
}

/** The visible stretch of the day in whole hours, at least three. */
export function timelineFrame(activity: { startMs: number; endMs: number } | null, work: WorkWindow | null, nowMs: number, day: string): TimelineFrame {
  // Clock minutes, so that on a daylight-saving day 10:00 still reads 10:00.
  const toMin = (ms: number) => clockMinutesOfDay(ms, day);
  const now = Math.min(1440, Math.max(0, toMin(nowMs)));
  let c: number;
  let u: number;
  if (activity) {
    c = toMin(activity.startMs);
    u = Math.max(toMin(activity.endMs), now + 15);
  } else if (work && now >= work.startMinutes - 120 && now <= work.endMinutes) {
    c = Math.min(work.startMinutes, now);
    u = Math.max(work.endMinutes, now + 15);
  } else if (!work && now >= 540 && now <= 1020) {
    c = 540;
    u = Math.max(1020, now + 15);
  } else {
    c = now;
    u = now + 15;
  }
  if (work && now >= work.startMinutes && now <= work.endMinutes) {
    c = Math.min(c, work.startMinutes);
    u = Math.max(u, work.endMinutes);
  }
  let start = Math.max(0, Math.floor(c / 60) * 60);
  let end = Math.min(1440, Math.ceil(u / 60) * 60);
  if (end - start < 180) {
    start = Math.max(0, end - 180);
    end = Math.min(1440, start + 180);
  }
  const hours = Math.round((end - start) / 60);
  const step = hours <= 12 ? 1 : hours <= 18 ? 2 : 3;
  const ticks: number[] = [];
  for (let h = start / 60; h <= end / 60; h += step) ticks.push(h);
  return { start, end, hours, startMs: instantAtClockMinutes(day, start), endMs: instantAtClockMinutes(day, end), ticks };
}

/** A note's words as notes are compared: white space folded, case ignored. */
export const normalizedText = (t: string) => t.replace(/\s+/g, ' ').trim().toLowerCase();
const sameText = (a: string, b: string) => normalizedText(a) === normalizedText(b);

interface Piece {
  startMs: number;
  endMs: number;
  records: SessionRecord[];
  slices: Segment[];
  isLive: boolean;
}

function clip(slices: readonly Segment[], a: number, b: number): Segment[] {
  return slices.filter((s) => s.endMs > a && s.startMs < b).map((s) => ({ ...s, startMs: Math.max(a, s.startMs), endMs: Math.min(b, s.endMs) }));
}

/** A record's pieces, cut at its check-in notes. */
function splitByCheckIns(record: SessionRecord, slices: Segment[], spans: readonly NoteSpan[]): Piece[] {
  const first = slices[0].startMs;
  const last = slices[slices.length - 1].endMs;
  const notes = spans
    .filter((s) => s.kind === 'check_in' && s.homeId === record.entryId && s.endMs > s.startMs && noteText(s).trim())
    .map((s) => ({ startMs: Math.max(first, s.startMs), endMs: Math.min(last, s.endMs), text: noteText(s) }))
    .filter((s) => s.endMs > s.startMs)
    .sort((a, b) => a.startMs - b.startMs || a.endMs - b.endMs);
  const raw: { startMs: number; endMs: number; text: string | null }[] = [];
  let cursor = first;
  for (const n of notes) {
    if (n.startMs > cursor) raw.push({ startMs: cursor, endMs: n.startMs, text: null });
    const from = Math.max(n.startMs, cursor);
    const prev = raw[raw.length - 1];
    if (n.endMs > from) {
      if (prev && prev.text !== null && sameText(prev.text, n.text) && prev.endMs === from) prev.endMs = n.endMs;
      else raw.push({ startMs: from, endMs: n.endMs, text: n.text });
    }
    cursor = Math.max(cursor, n.endMs);
  }
  if (cursor < last) raw.push({ startMs: cursor, endMs: last, text: null });
  return raw.map((p, i) => ({ startMs: p.startMs, endMs: p.endMs, records: [record], slices: clip(slices, p.startMs, p.endMs), isLive: record.isLive && i === raw.length - 1 }));
}

export const noteText = (s: NoteSpan) => String((s.note as { text?: string; body?: string }).text ?? (s.note as { body?: string }).body ?? '');

/** Joins pieces shorter than `minMs` into their longer neighbour, shortest first. */
function mergeShortPieces(pieces: Piece[], minMs: number): Piece[] {
  const list = [...pieces].sort((a, b) => a.startMs - b.startMs || a.endMs - b.endMs);
  const joinable = (a: Piece | undefined, b: Piece | undefined) => !!a && !!b && b.startMs - a.endMs <= MAX_JOIN_GAP_MS;
  for (;;) {
    let pick = -1;
    for (let i = 0; i < list.length; i++) {
      const len = list[i].endMs - list[i].startMs;
      if (len >= minMs - 1) continue;
      if (!joinable(list[i - 1], list[i]) && !joinable(list[i], list[i + 1])) continue;
      if (pick < 0 || len < list[pick].endMs - list[pick].startMs) pick = i;
    }
    if (pick < 0) return list;
    const prev = joinable(list[pick - 1], list[pick]) ? pick - 1 : -1;
    const next = joinable(list[pick], list[pick + 1]) ? pick + 1 : -1;
    const len = (i: number) => list[i].endMs - list[i].startMs;
    const into = prev >= 0 && next >= 0 ? (len(next) > len(prev) ? next : prev) : Math.max(prev, next);
    const a = list[Math.min(into, pick)];
    const b = list[Math.max(into, pick)];
    const records = [...a.records, ...b.records.filter((r) => !a.records.includes(r))].sort((x, y) => x.startMs - y.startMs);
    const joined: Piece = {
      startMs: Math.min(a.startMs, b.startMs),
      endMs: Math.max(a.endMs, b.endMs),
      records,
      slices: [...a.slices, ...b.slices].sort((x, y) => x.startMs - y.startMs || x.endMs - y.endMs),
      isLive: a.isLive || b.isLive,
    };
    list.splice(Math.min(into, pick), 2, joined);
  }
}

/** Raw application rows of the slot's entries, each counted by the part of it inside the slot. */
export function appsFromRows(rows: readonly UsageRow[], entryIds: readonly string[], startMs: number, endMs: number, active: number, total: number): SessionApp[] {
  const entries = new Set(entryIds);
  const byId = new Map<string, SessionApp>();
  for (const r of rows) {
    if (!entries.has(r.time_entry_id)) continue;
    const start = Date.parse(r.start_time);
    if (!Number.isFinite(start)) continue;
    const parts = Math.max(0, r.productive_time || 0) + Math.max(0, r.idle_time || 0) + Math.max(0, r.break_time || 0);
    const seconds = parts > 0 ? parts : Math.max(0, r.duration || 0);
    const endParsed = r.end_time ? Date.parse(r.end_time) : NaN;
    const end = Number.isFinite(endParsed) && endParsed > start ? endParsed : start + seconds * 1000;
    if (!(end > start)) continue;
    const fraction = Math.max(0, Math.min(end, endMs) - Math.max(start, startMs)) / (end - start);
    if (fraction <= 0) continue;
    const id = appIdOf(r.app_name);
    const a = byId.get(id) ?? { id, name: appDisplayName(id, r.app_name), minutes: 0, tracked: 0, iconKey: r.icon_key || undefined };
    a.minutes += (Math.max(0, r.productive_time || 0) / 60) * fraction;
    a.tracked += (seconds / 60) * fraction;
    if (!a.iconKey && r.icon_key) a.iconKey = r.icon_key;
    byId.set(id, a);
  }
  const apps = [...byId.values()];
  const minutes = apps.reduce((s, a) => s + a.minutes, 0);
  const tracked = apps.reduce((s, a) => s + a.tracked, 0);
  // The rows may claim more than the slot holds: scale them down to fit.
  if (minutes > active && minutes > 0) for (const a of apps) a.minutes *= active / minutes;
  if (tracked > total && tracked > 0) for (const a of apps) a.tracked *= total / tracked;
  return apps.filter((a) => a.minutes > 0 || a.tracked > 0);
}

const TYPE_OF: Record<string, SlotType> = { active: 'productive', idle: 'idle', break: 'break' };

function summarizeSlot(piece: Piece, spans: readonly NoteSpan[], hidden: readonly SessionRecord[], rows: readonly UsageRow[] | null): TimelineSlot {
  const key = `${piece.records[0].id}@${piece.startMs}`;
  const sums = { active: 0, idle: 0, break: 0 };
  const byRecord = new Map<string, number>();
  const parts: TimelineSlot['parts'] = [];
  for (const s of piece.slices) {
    const m = (s.endMs - s.startMs) / MINUTE;
    sums[s.type] += m;
    byRecord.set(s.recordId, (byRecord.get(s.recordId) ?? 0) + m);
    const last = parts[parts.length - 1];
    const type = TYPE_OF[s.type];
    if (last && last.type === type && s.startMs - last.endMs <= MAX_JOIN_GAP_MS) last.endMs = Math.max(last.endMs, s.endMs);
    else parts.push({ startMs: s.startMs, endMs: s.endMs, type });
  }
  const minutes = sums.active + sums.idle + sums.break;
  const type: SlotType = sums.active >= sums.idle && sums.active >= sums.break ? 'productive' : sums.idle >= sums.break ? 'idle' : 'break';
  const projects = new Map<string, number>();
  let main = piece.records[0];
  for (const r of piece.records) {
    const m = byRecord.get(r.id) ?? 0;
    projects.set(r.projectId, (projects.get(r.projectId) ?? 0) + m);
    if (m > (byRecord.get(main.id) ?? 0)) main = r;
  }
  const apps = new Map<string, SessionApp>();
  for (const r of rows ? [] : piece.records) {
    const share = r.duration > 0 ? (byRecord.get(r.id) ?? 0) / r.duration : 1;
    for (const a of r.apps) {
      const t = apps.get(a.id) ?? { id: a.id, name: a.name, minutes: 0, tracked: 0, iconKey: a.iconKey };
      t.minutes += a.minutes * Math.min(1, share);
      t.tracked += a.tracked * Math.min(1, share);
      apps.set(a.id, t);
    }
  }
  const fromRecords = [...apps.values()];
  const appList = (rows ? appsFromRows(rows, piece.records.map((r) => r.entryId), piece.startMs, piece.endMs, sums.active, minutes) : fromRecords)
    .filter((a) => a.minutes > 0 || a.tracked > 0)
    .sort((a, b) => b.tracked - a.tracked || b.minutes - a.minutes || a.name.localeCompare(b.name));
  const entryIds = piece.records.map((r) => r.entryId);
  const hiddenHomes = hidden.filter((r) => r.startMs >= piece.startMs && r.startMs < piece.endMs).map((r) => r.entryId);
  const homes = new Set([...entryIds, ...hiddenHomes]);
  const notes = spans.filter((s) => s.endMs >= piece.startMs && s.startMs <= piece.endMs && (!s.homeId || homes.has(s.homeId) || (s.reachIds ?? []).some((id) => homes.has(id))));
  // Check-ins of the same words count as one; the first one's text names the slot.
  const byText = new Map<string, { text: string; overlap: number }>();
  for (const s of notes) {
    if (s.kind !== 'check_in' || !noteText(s).trim()) continue;
    const overlap = Math.min(s.endMs, piece.endMs) - Math.max(s.startMs, piece.startMs);
    if (overlap <= 0) continue;
    const k = normalizedText(noteText(s));
    const t = byText.get(k) ?? { text: noteText(s).trim(), overlap: 0 };
    t.overlap += overlap;
    byText.set(k, t);
  }
  let description: string | null = null;
  let best = 0;
  for (const t of byText.values()) {
    if (t.overlap > best) {
      best = t.overlap;
      description = t.text;
    }
  }
  const app = sums.active >= 1 && sums.active >= 0.2 * minutes ? (appList.find((a) => a.minutes > 0) ?? null) : null;
  const fallback = app ? app.name : type === 'productive' ? main.title : type === 'idle' ? 'Idle' : 'Break';
  return {
    kind: 'slot',
    key,
    startMs: piece.startMs,
    endMs: piece.endMs,
    type,
    parts,
    ...sums,
    minutes,
    description,
    title: description ?? fallback,
    fallback,
    notes,
    app,
    apps: appList,
    projects: [...projects].map(([id, m]) => ({ id, minutes: m })).sort((a, b) => b.minutes - a.minutes),
    recordIds: piece.records.map((r) => r.id),
    entryIds,
    recordId: main.id,
    isLive: piece.isLive,
  };
}

export function buildDayTimeline(input: {
  records: readonly SessionRecord[];
  spans?: readonly NoteSpan[];
  nowMs: number;
  day: string;
  work?: WorkWindow | null;
  minSessionMs?: number;
  rows?: readonly UsageRow[] | null;
}): DayTimelineModel {
  const spans = input.spans ?? [];
  const { visible, hidden } = splitVisibleSessions(input.records, input.minSessionMs ?? MIN_SESSION_MS);
  const withSlices = visible
    .filter((r) => Number.isFinite(r.startMs))
    .sort((a, b) => a.startMs - b.startMs)
    .map((r) => ({ r, slices: recordSegments(r, { nowMs: input.nowMs }) }))
    .filter((x) => x.slices.length > 0);
  const activity = withSlices.length
    ? { startMs: Math.min(...withSlices.map((x) => x.slices[0].startMs)), endMs: Math.max(...withSlices.map((x) => x.slices[x.slices.length - 1].endMs)) }
    : null;
  const frame = timelineFrame(activity, input.work ?? null, input.nowMs, input.day);
  const minMs = Math.max(MIN_SLICE_MS, (frame.endMs - frame.startMs) / 150);
  const pieces = withSlices.flatMap((x) => splitByCheckIns(x.r, x.slices, spans));
  const slots = mergeShortPieces(pieces, minMs).map((p) => summarizeSlot(p, spans, hidden, input.rows ?? null));
  const gapMin = Math.max(MAX_JOIN_GAP_MS, minMs);
  const gaps: TimelineGap[] = longSpans(findGaps(slots), gapMin).map((g) => gapOf(g.startMs, g.endMs, spans, hidden, false));
  const last = slots[slots.length - 1];
  if (last && !last.isLive && input.nowMs - last.endMs >= gapMin) gaps.push(gapOf(last.endMs, Math.min(input.nowMs, frame.endMs), spans, hidden, true));
  return { frame, slots, gaps, minMs };
}

function gapOf(startMs: number, endMs: number, spans: readonly NoteSpan[], hidden: readonly SessionRecord[], trailing: boolean): TimelineGap {
  const homes = new Set(hidden.filter((r) => r.startMs >= startMs && r.startMs < endMs).map((r) => r.entryId));
  const notes = spans.filter((s) => s.atMs >= startMs && s.atMs <= endMs && (!s.homeId || homes.has(s.homeId)));
  return { kind: 'gap', key: `gap@${startMs}`, startMs, endMs, minutes: (endMs - startMs) / MINUTE, notes, trailing };
}
