// What the tracking provider shows of tracking itself: in the tracker window
// the engine's published snapshot, read with `useSyncExternalStore`; in the
// other windows the same shape, written from the tracker window's snapshots.
import { useCallback, useRef, useSyncExternalStore, type Dispatch, type SetStateAction } from 'react';
import type { TimeEntry } from '../../kit/data/records';
import type { TimeTracker, TrackerSnapshot, TrackerSnapshots } from '../engine/timeTracker';
import { showsTotals, type LiveStatus } from '../live/liveCounters';
import type { ContextSwitchFigures } from './providerValue';
import { ZERO_TOTALS, type Totals } from '../totals/totals';

export interface TrackerView {
  currentEntry: TimeEntry | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  /** The day's seconds as the engine last reported them. */
  engineTotals: Totals;
  templateBreakActive: boolean;
  switches: ContextSwitchFigures;
}

export const NO_SWITCHES: ContextSwitchFigures = { raw: 0, effective: 0, at: null, app: null };

export const EMPTY_VIEW: TrackerView = {
  currentEntry: null,
  isTracking: false,
  activityStatus: 'away',
  engineTotals: ZERO_TOTALS,
  templateBreakActive: false,
  switches: NO_SWITCHES,
};

// The engine reports the day's seconds every second; a report the live
// counters already show (to within this) changes nothing on screen.
export const ENGINE_REPORT_SLACK_S = 1;

export const asStatus = (s: string): LiveStatus => (s === 'active' || s === 'idle' ? s : 'away');

const sameTotals = (a: Totals, b: Totals) => a.productive === b.productive && a.idle === b.idle && a.breakTime === b.breakTime;
const sameSwitches = (a: ContextSwitchFigures, b: ContextSwitchFigures) => a.raw === b.raw && a.effective === b.effective && a.at === b.at && a.app === b.app;

/**
 * The view of one engine snapshot, keeping every part of the view shown before
 * that has the same content. While the same entry runs in the same state, the
 * second's new totals are taken only when the live counters (`shows`) do not
 * already show them: a second's report then renders nothing.
 */
export function viewOfSnapshot(s: TrackerSnapshot, shown: TrackerView | null, shows: (reported: Totals) => boolean): TrackerView {
  const reported = { productive: s.productive, idle: s.idle, breakTime: s.breakTime };
  const at = s.switches.lastSwitchAt ? Date.parse(s.switches.lastSwitchAt) : NaN;
  const switches = { raw: s.switches.raw ?? 0, effective: s.switches.effective ?? 0, at: Number.isFinite(at) ? at : null, app: s.switches.lastSwitchApp ?? null };
  const next: TrackerView = {
    currentEntry: s.entry,
    isTracking: s.isTracking,
    activityStatus: asStatus(s.activityStatus),
    engineTotals: reported,
    templateBreakActive: s.templateBreakActive,
    switches,
  };
  if (!shown) return next;
  const steady =
    shown.isTracking && next.isTracking && shown.currentEntry === next.currentEntry && shown.activityStatus === next.activityStatus && shown.templateBreakActive === next.templateBreakActive;
  if (sameTotals(shown.engineTotals, reported) || (steady && shows(reported))) next.engineTotals = shown.engineTotals;
  if (sameSwitches(shown.switches, switches)) next.switches = shown.switches;
  const same = (Object.keys(next) as (keyof TrackerView)[]).every((k) => Object.is(next[k], shown[k]));
  return same ? shown : next;
}

const NO_SNAPSHOTS: TrackerSnapshots = { get: () => null as unknown as TrackerSnapshot, subscribe: () => () => {} };

/** The engine's state as a view, or null without an engine (the other windows). */
export function useEngineView(engine: TimeTracker | null, shows: (reported: Totals) => boolean): TrackerView | null {
  const source = engine?.snapshots ?? NO_SNAPSHOTS;
  const kept = useRef<{ snapshot: TrackerSnapshot; view: TrackerView } | null>(null);
  const showsRef = useRef(shows);
  showsRef.current = shows;
  const read = useCallback((): TrackerView | null => {
    const snapshot = source.get();
    if (!snapshot) return null;
    if (kept.current?.snapshot === snapshot) return kept.current.view;
    const view = viewOfSnapshot(snapshot, kept.current?.view ?? null, (t) => showsRef.current(t));
    kept.current = { snapshot, view };
    return view;
  }, [source]);
  return useSyncExternalStore(source.subscribe, read, read);
}

/** Whether the live counters at this moment show the reported totals. */
export function showsReported(shown: Totals, reported: Totals): boolean {
  return showsTotals(shown, reported, ENGINE_REPORT_SLACK_S);
}

/** Setters of single fields of a view held in one React state (the other windows' mirror). */
export function viewSetters(setView: Dispatch<SetStateAction<TrackerView>>) {
  const field =
    <K extends keyof TrackerView>(key: K): Dispatch<SetStateAction<TrackerView[K]>> =>
    (action) =>
      setView((view) => {
        const value = typeof action === 'function' ? (action as (v: TrackerView[K]) => TrackerView[K])(view[key]) : action;
        return Object.is(value, view[key]) ? view : { ...view, [key]: value };
      });
  return {
    setCurrentEntry: field('currentEntry'),
    setIsTracking: field('isTracking'),
    setActivityStatus: field('activityStatus'),
    setEngineTotals: field('engineTotals'),
    setTemplateBreak: field('templateBreakActive'),
    setSwitches: field('switches'),
  };
}
