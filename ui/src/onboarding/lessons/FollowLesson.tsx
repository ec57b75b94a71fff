// The follow lesson: while the practice runs, leaving the window starts a trip
// that reads the foreground app once a second; coming back shows what was
// caught. "Try it here" records a visit of a sample app without leaving.
import { useCallback, useEffect, useRef, useState } from 'react';
import { localData } from '../../kit/data/localData';
import { appIdFromName, knownAppMark } from '../../kit/services/knownApps';
import { todayKey } from '../../kit/services/timeFormat';
import { useTimeTracking } from '../../tracker/trackingContext';
import { PRACTICE_SECONDS } from '../model/journeyConstants';
import type { JourneyAnswers } from '../model/journeyAnswers';
import { useLessons, usePracticeView } from '../steps/practiceContext';
import { addCaught, addSample, caughtDuration, endTrip, sampleApp, tripSeconds, shownCaught, startTrip, tryHereLabel, TRIP_SAMPLE_MS, TRY_HERE_APPS, type Trip, type Visit } from './followTrips';
import { LessonWidget, type WidgetTool } from './LessonWidget';
import { formatLength } from '../recap/recapDay';
import { PRACTICE_FAILED, PracticeControls, usePracticeOp } from './PracticeControls';
import { useLessonToast } from './useLessonToast';
import { iconFileAddress } from '../../kit/services/iconAddress';
import './lessons.css';

const ICON_RETRY_MS = 4_000;
const brandMark = (app: string) => knownAppMark(appIdFromName(app));

/** Icon files of caught apps without a brand mark, as today's usage names them. */
async function readIcons(apps: string[]): Promise<Record<string, string>> {
  const out: Record<string, string> = {};
  const unknown = apps.filter((app) => !brandMark(app));
  if (!unknown.length) return out;
  const [dir, rows] = await Promise.all([localData.getAppIconsDir().catch(() => null), localData.getAppEntriesSummary({ scope: 'all', groupByWindow: false, startDate: todayKey(), endDate: todayKey() }).catch(() => [])]);
  if (!dir) return out;
  for (const row of rows) {
    const app = sampleApp(row.app_name);
    if (app && unknown.includes(app) && row.icon_key && !out[app]) out[app] = iconFileAddress(row.icon_key);
  }
  return out;
}

export function FollowLesson({ answers }: { answers: JourneyAnswers }) {
  const { practice, memory } = useLessons();
  const view = usePracticeView();
  const t = useTimeTracking();
  const [caught, setCaughtState] = useState<Visit[]>(memory.caught);
  const setCaught = useCallback(
    (f: (c: Visit[]) => Visit[]) =>
      setCaughtState((c) => {
        const next = f(c);
        memory.caught = next;
        return next;
      }),
    [memory],
  );
  const [away, setAway] = useState<number | null>(null);
  const [awayNow, setAwayNow] = useState(false);
  const [tryApp, setTryApp] = useState<{ app: string; since: number } | null>(null);
  const [dock, setDock] = useState(false);
  const [icons, setIcons] = useState<Record<string, string>>({});
  const [note, setNote] = useState<string | null>(null);
  const run = usePracticeOp(setNote);
  const { text: toastText, show } = useLessonToast(awayNow);
  const trip = useRef<Trip | null>(null);

  const resolveIcons = useCallback(() => {
    const apps = memory.caught.map((c) => c.app);
    void readIcons(apps).then((found) => setIcons((now) => ({ ...now, ...found })));
  }, [memory]);
  useEffect(() => {
    if (!caught.length) return;
    resolveIcons();
    const retry = setTimeout(resolveIcons, ICON_RETRY_MS);
    return () => clearTimeout(retry);
    // Icons are looked up after each trip (a new catch) and once more a little later.
  }, [caught.length, away, resolveIcons]);

  // A try-here visit ends when another app is picked, the window is left or the lesson ends.
  const tryRef = useRef(tryApp);
  tryRef.current = tryApp;
  const endTryHere = useCallback(() => {
    const open = tryRef.current;
    if (!open) return;
    tryRef.current = null;
    setTryApp(null);
    setCaught((c) => addCaught(c, [{ app: open.app, ms: Date.now() - open.since }]));
  }, [setCaught]);
  useEffect(() => endTryHere, [endTryHere]);

  // Trips: blur or a hidden document leaves, focus or a visible one comes back.
  useEffect(() => {
    if (!view.running) return;
    let sampler: ReturnType<typeof setInterval> | null = null;
    const leave = () => {
      if (trip.current) return;
      endTryHere();
      const mine = startTrip(Date.now());
      trip.current = mine;
      setAwayNow(true);
      sampler = setInterval(() => {
        void localData
          .getActiveAppWindow()
          .catch(() => null)
          .then((w) => {
            if (trip.current?.leftAt === mine.leftAt) trip.current = addSample(trip.current, Date.now(), w?.app_name ?? null);
          });
      }, TRIP_SAMPLE_MS);
    };
    const back = () => {
      const done = trip.current;
      if (!done) return;
      trip.current = null;
      if (sampler) clearInterval(sampler);
      setAwayNow(false);
      const now = Date.now();
      const visits = endTrip(done, now);
      if (visits === null) return;
      const seconds = tripSeconds(done, now);
      setCaught((c) => addCaught(c, visits));
      setAway(seconds);
      show(`Welcome back: ${seconds}s in another app`);
    };
    const onVisibility = () => (document.hidden ? leave() : back());
    window.addEventListener('blur', leave);
    window.addEventListener('focus', back);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('blur', leave);
      window.removeEventListener('focus', back);
      document.removeEventListener('visibilitychange', onVisibility);
      if (sampler) clearInterval(sampler);
      // A trip in progress is dropped.
      trip.current = null;
      setAwayNow(false);
    };
  }, [view.running, endTryHere, setCaught, show]);

  const pick = (app: string) => {
    endTryHere();
    const open = { app, since: Date.now() };
    tryRef.current = open;
    setTryApp(open);
    show(`Tracking your time in ${app}`);
  };

  const onTool = (tool: WidgetTool) => {
    if (tool === 'break') show('Starts a break when you need one');
    else if (tool === 'panel') show('Opens the full tracking panel');
    else if (view.running) run(() => practice.stop(), PRACTICE_FAILED.stop);
    else run(() => practice.start({ projectId: answers.projectId }), PRACTICE_FAILED.start);
  };

  const live = tryApp ? addCaught(caught, [{ app: tryApp.app, ms: Date.now() - tryApp.since }]) : caught;
  const lines = shownCaught(live);
  const project = t.projects.find((p) => p.id === answers.projectId) ?? t.activeProject;

  return (
    <div className="onb-follow">
      <div className="onb-follow__panel">
        {!view.running ? (
          <>
            <p className="onb-follow__title">Light the candle first.</p>
            <p>There’s nothing to follow until your time is running.</p>
            <PracticeControls intent={{ projectId: answers.projectId }} label="Start the practice" />
          </>
        ) : tryApp ? (
          <>
            <p className="onb-follow__title">Tracking your time in {tryApp.app}</p>
            <p>Here’s what I caught so far.</p>
          </>
        ) : away !== null ? (
          <>
            <p className="onb-follow__title">Welcome back.</p>
            <p>You were away {away}s. Here’s what I caught.</p>
          </>
        ) : (
          <>
            <p className="onb-follow__title">Your candle is running.</p>
            <p>Go work anywhere for {PRACTICE_SECONDS} seconds. I’ll follow you.</p>
          </>
        )}
        {lines.length > 0 && (
          <ul className="onb-caught" aria-label="What I caught">
            {lines.map((c) => {
              const icon = brandMark(c.app) ?? icons[c.app];
              return (
                <li key={c.app}>
                  {icon ? <img src={icon} alt="" width={20} height={20} /> : <span className="onb-caught__glyph" aria-hidden="true" />}
                  <span>{c.app}</span>
                  <span className="onb-caught__time">{caughtDuration(c.ms)}</span>
                </li>
              );
            })}
          </ul>
        )}
        {view.running && (
          <button type="button" className="onb-link" aria-expanded={dock} onClick={() => setDock((d) => !d)}>
            {caught.length || tryApp ? 'Try another here' : 'or try it here'}
          </button>
        )}
        {dock && view.running && (
          <div className="onb-dock" role="group" aria-label="Apps to switch to">
            {TRY_HERE_APPS.map((app) => (
              <button key={app} type="button" aria-pressed={tryApp?.app === app} onClick={() => pick(app)}>
                <img src={brandMark(app)} alt="" width={28} height={28} />
                {tryHereLabel(app)}
              </button>
            ))}
          </div>
        )}
        {note && <p role="status">{note}</p>}
      </div>
      <LessonWidget
        lit={view.running}
        pillName={view.running ? (project?.name ?? 'your work') : 'Not tracking'}
        pillColour={project?.color ?? '#C77D4C'}
        pillTime={view.running ? formatLength(view.seconds) : null}
        toast={toastText}
        expanded
        running={view.running}
        busy={view.busy}
        onTool={onTool}
        startMark={!view.running ? <span className="onb-coach onb-coach--inline">Start here</span> : null}
      />
    </div>
  );
}
