// Your rhythm: the portrait of the last 28 days, its cards opening one by one
// as tracked days accumulate, the seven-day view and the shareable picture.
import type { PageProps } from '../../../kit/nav/drawerRequest';
import { useCachedQuery } from '../../../kit/data/cache';
import { useViewer } from '../../../kit/data/hooks';
import { iconsDirLoader } from '../../../kit/data/loaders';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { AnalyticsFoot } from '../shared/AnalyticsFoot';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { SegmentedControl } from '../shared/analyticsKit';
import { MethodNote } from '../shared/MethodNote';
import { PortraitShare } from './PortraitShare';
import { NextUnlockCard, ProfileCard } from './PortraitCards';
import { RhythmCards } from './RhythmCards';
import { TRACKED_DAY_MINUTES, WINDOW_DAYS } from './rhythmDay';
import { clockOf } from './rhythmTexts';
import { useRhythm } from './useRhythm';
import { WeekTab } from './WeekTab';
import '../pages.css';

export function RhythmPage({ route, navigate }: PageProps) {
  const tab = route.split('/').slice(1).includes('week') ? 'week' : 'portrait';
  const rhythm = useRhythm();
  const viewer = useViewer();
  const icons = useCachedQuery('icons-dir', iconsDirLoader);
  const { facts, persona, week, schedule, ready } = rhythm;
  const nameOpen = schedule.find((r) => r.id === 'portrait')?.unlocked ?? false;
  const format = viewer.timeFormat;
  const showTab = (t: 'portrait' | 'week') => navigate(t === 'week' ? 'rhythm/week' : 'rhythm', { replace: true });
  const measured = [
    `${facts.days.length} of ${facts.window.days.length} days tracked`,
    ...(facts.medianStart !== null ? [`Starts around ${clockOf(facts.medianStart, format)}`] : []),
    ...(facts.longest ? [`Longest stretch ${formatMinutesShort(facts.longest.active)}`] : []),
  ];
  return (
    <div className="nl-page nl-rhythm" aria-busy={!ready}>
      <header className="nl-page-head">
        <AnalyticsNav current="rhythm" navigate={navigate} />
        <p className="nl-eyebrow">A little perspective</p>
        <h1>Your rhythm</h1>
        <p>A portrait of how your weeks tend to go.</p>
        <MethodNote title="How this is made" label="How this portrait is made">
          <p>Measured on your device from your last {WINDOW_DAYS} days: your sessions, the apps in them, your projects and your notes.</p>
          <p>Each card opens on its own tracked day, counted over all your time; a day counts once it holds {TRACKED_DAY_MINUTES} active minutes. The name opens on day 7.</p>
          <p>Keystroke, click and scroll counts are never used. Nothing here leaves your device.</p>
        </MethodNote>
        <PortraitShare
          enabled={ready && nameOpen && persona.enoughDays}
          windowEnd={facts.window.end}
          text={{
            name: persona.main.name,
            signature: persona.main.signature,
            also: persona.also.map((a) => a.name),
            facts: measured,
            footer: `Vantory  ·  Last ${WINDOW_DAYS} days  ·  ${facts.window.text}`,
          }}
        />
      </header>
      <div className="nl-rhythm-tabs">
        <SegmentedControl
          kind="tabs"
          label="Your rhythm views"
          value={tab}
          onChange={(key) => showTab(key as typeof tab)}
          options={[
            { key: 'portrait', label: 'Portrait', id: 'rv-tab-portrait', controls: 'rv-panel-portrait' },
            { key: 'week', label: 'Your week', id: 'rv-tab-week', controls: 'rv-panel-week' },
          ]}
        />
        <span className="nl-caption">{tab === 'week' ? `Last 7 days · ${week.text}` : `Last ${WINDOW_DAYS} days · ${facts.window.text}`}</span>
      </div>
      {!ready ? (
        <p className="nl-pending" aria-busy="true">
          Reading your days…
        </p>
      ) : (
        <div id={`rv-panel-${tab}`} className="nl-rhythm-panel" role="tabpanel" aria-labelledby={`rv-tab-${tab}`}>
          {tab === 'portrait' ? (
            <>
              <div className="nl-row-two">
                <ProfileCard facts={facts} persona={persona} open={nameOpen} trackedAll={rhythm.trackedAll} format={format} />
                <NextUnlockCard schedule={schedule} trackedAll={rhythm.trackedAll} />
              </div>
              <RhythmCards facts={facts} week={week} schedule={schedule} plan={rhythm.guess} format={format} iconsDir={icons.data ?? null} showWeek={() => showTab('week')} />
            </>
          ) : (
            <WeekTab week={week} format={format} />
          )}
        </div>
      )}
      <AnalyticsFoot navigate={navigate} />
    </div>
  );
}
