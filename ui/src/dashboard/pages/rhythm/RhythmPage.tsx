// Your rhythm: the portrait of the last 28 days and its shareable picture.
import { useMemo, useState } from 'react';
import type { PageProps } from '../../shell/drawerRequest';
import { useRecords } from '../../data/hooks';
import { currentDayKey } from '../../data/ranges';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { PortraitShare } from './PortraitShare';
import { useTrackedDays } from './trackedDays';
import { NAME_DAY, PATTERN_DAYS, rhythmWindow, WINDOW_DAYS } from './rhythmWindow';

export const OWN_RHYTHM = {
  name: 'Your own rhythm',
  signature: 'No single pattern stands out yet.',
  evidence: 'None of the twelve patterns holds over your last 28 days. That is a rhythm too.',
};

export function RhythmPage({ route, navigate }: PageProps) {
  const today = currentDayKey();
  const tab = route.split('/').slice(1).includes('week') ? 'week' : 'portrait';
  // Today's records follow the tracker; past days are read once.
  const { records: todayRecords } = useRecords('today');
  const tracked = useTrackedDays(today, todayRecords);
  const win = useMemo(() => rhythmWindow(today, tracked.days[0] ?? null), [today, tracked.days]);
  const inWindow = tracked.days.filter((d) => d >= win.start && d <= win.end).length;
  const windowDays = Math.round((Date.parse(`${win.end}T12:00:00`) - Date.parse(`${win.start}T12:00:00`)) / 86_400_000) + 1;
  const named = tracked.days.length >= NAME_DAY;
  const enoughDays = inWindow >= PATTERN_DAYS;
  const [shareOpen, setShareOpen] = useState(false);
  return (
    <div className="nl-page nl-rhythm" aria-busy={!tracked.ready}>
      <header className="nl-page-head">
        <AnalyticsNav current="rhythm" navigate={navigate} />
        <p className="nl-eyebrow">A little perspective</p>
        <h1>Your rhythm</h1>
        <p>A portrait of how your weeks tend to go.</p>
        <button
          type="button"
          className="nl-button"
          disabled={!named || !enoughDays || !tracked.ready}
          title={!named || !enoughDays ? 'Your portrait can be shared once its name appears, on tracked day 7' : undefined}
          aria-expanded={shareOpen}
          onClick={() => setShareOpen(!shareOpen)}
        >
          Share
        </button>
        {shareOpen ? (
          <PortraitShare
            text={{ name: OWN_RHYTHM.name, signature: OWN_RHYTHM.signature, also: [], facts: null, footer: `Vantory  ·  Last ${WINDOW_DAYS} days  ·  ${win.text}` }}
          />
        ) : null}
      </header>
      <div className="nl-segmented is-tabs" role="tablist" aria-label="Your rhythm views">
        <button type="button" role="tab" id="rv-tab-portrait" aria-controls="rv-panel-portrait" aria-selected={tab === 'portrait'} onClick={() => navigate('rhythm', { replace: true })}>
          Portrait
        </button>
        <button type="button" role="tab" id="rv-tab-week" aria-controls="rv-panel-week" aria-selected={tab === 'week'} onClick={() => navigate('rhythm/week', { replace: true })}>
          Your week
        </button>
        <span className="nl-caption">
          Last {WINDOW_DAYS} days · {win.text}
        </span>
      </div>
      {!tracked.ready ? (
        <p className="nl-pending">Reading your days…</p>
      ) : (
        <section className="nl-card" id={`rv-panel-${tab}`} role="tabpanel" aria-labelledby={`rv-tab-${tab}`}>
          <p className="nl-eyebrow">Your rhythm</p>
          {named ? (
            <>
              <h2>{enoughDays ? OWN_RHYTHM.name : 'Not enough recent days'}</h2>
              <p>{enoughDays ? OWN_RHYTHM.signature : 'Too few recent days to name a pattern.'}</p>
              <p>{enoughDays ? OWN_RHYTHM.evidence : `A name needs at least ${PATTERN_DAYS} tracked days in the last ${WINDOW_DAYS}. Track a few more and it comes back.`}</p>
              <p className="nl-chip" aria-label={`Measured over the last ${WINDOW_DAYS} days`}>
                {inWindow} of {windowDays} days tracked
              </p>
            </>
          ) : (
            <>
              <h2>Your rhythm is taking shape</h2>
              <p>Your name appears on tracked day {NAME_DAY}. Until then nothing is named, and each tracked day opens something new below.</p>
              <p className="nl-chip">
                {Math.min(tracked.days.length, NAME_DAY)} of {NAME_DAY} tracked days
              </p>
            </>
          )}
          <p className="nl-caption">A name for a pattern we measured, not a personality test.</p>
        </section>
      )}
      <footer className="nl-page-foot">
        <p>Built from your own activity, on your device.</p>
        <button type="button" className="nl-link" onClick={() => navigate('reports')}>
          Explore time, projects &amp; sessions
        </button>
      </footer>
    </div>
  );
}
