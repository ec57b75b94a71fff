// The rhythm cards about time: start and wrap-up, the longest stretch, the
// break rhythm, the first hour and the peak.
import { AppIcon } from '../../../kit/controls/AppIcon';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { formatHourRange } from '../../../kit/services/timeFormat';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { HourBars } from '../shared/HourBars';
import { MethodNote } from '../shared/MethodNote';
import { Card, type CardProps } from './RhythmCard';
import { DEEP_STRETCH, median, PAUSE_MINUTES, WINDOW_DAYS } from './rhythmDay';
import { clockOf, count } from './rhythmTexts';

const N = WINDOW_DAYS;

const stretchNote = `A stretch is active time that no pause of ${PAUSE_MINUTES} minutes or more breaks. Inside a session the app keeps how much of each app's time was active, not the exact order, so a stretch is a close estimate.`;

export function HoursCard({ facts, format }: CardProps) {
  return (
    <Card
      id="hours"
      eyebrow="Start and wrap-up"
      method={
        <MethodNote title="How these are found" label="How start and wrap-up are found">
          <p>Your first and last active minute on each tracked day of the last {N} days; the middle value of each shows, to the nearest five minutes.</p>
          <p>A day starts at 04:00: work before then counts as the end of the night before, not the start of a new day.</p>
        </MethodNote>
      }
    >
      <dl className="nl-rhythm-pair">
        <dt>Starts around</dt>
        <dd>{clockOf(facts.medianStart, format)}</dd>
        <dt>Wraps up around</dt>
        <dd>{clockOf(facts.medianEnd, format)}</dd>
      </dl>
      <p className="nl-caption">
        Over {count(facts.days.length, 'tracked day')} in the last {N}.
      </p>
    </Card>
  );
}

export function StretchCard({ facts, format }: CardProps) {
  const l = facts.longest;
  return (
    <Card
      id="stretch"
      eyebrow="Longest stretch"
      method={
        <MethodNote title="What counts as a stretch">
          <p>{stretchNote}</p>
        </MethodNote>
      }
    >
      {l ? (
        <>
          <p className="nl-rhythm-figure">{formatMinutesShort(l.active)}</p>
          <p>
            {formatDateLabel(l.date, 'en-GB', { weekday: 'long', day: 'numeric', month: 'long' })}, from {clockOf(l.start, format)}
          </p>
          <p className="nl-caption">
            Stretches of {DEEP_STRETCH} minutes or more on {facts.deepDays} of {facts.days.length} days.
          </p>
        </>
      ) : (
        <p>No stretch in the last {N} days yet.</p>
      )}
    </Card>
  );
}

export function BreaksCard({ facts }: CardProps) {
  const breaks = Math.round(facts.breaksPerDay ?? 0);
  return (
    <Card
      id="breaks"
      eyebrow="Break rhythm"
      method={
        <MethodNote title="How the break rhythm is found">
          <p>{stretchNote}</p>
          <p>A pause is the time between two stretches. Break sessions are the breaks you start in Vantory.</p>
        </MethodNote>
      }
    >
      {facts.medianStretch !== null ? (
        <>
          <p className="nl-rhythm-figure">About every {formatMinutesShort(facts.medianStretch)}</p>
          <p>you pause, on a typical stretch</p>
          <p className="nl-caption">
            {facts.medianPause !== null ? `A typical pause lasts ${formatMinutesShort(facts.medianPause)}. ` : ''}
            {breaks > 0 ? `${count(breaks, 'break session')} on a typical day.` : 'No break sessions on a typical day.'}
          </p>
        </>
      ) : (
        <p>No stretch to measure yet.</p>
      )}
    </Card>
  );
}

export function RitualCard({ facts, format, iconsDir }: CardProps) {
  const r = facts.ritual;
  const firstStarts = facts.days.filter((d) => r && d.opener && (r.kind === 'app' ? d.opener.app?.id === r.app?.id : d.opener.projectId === r.projectId)).map((d) => d.firstStart);
  const mid = median(firstStarts);
  const project = r ? projectById(r.projectId) : null;
  return (
    <Card
      id="ritual"
      eyebrow="Your first hour"
      method={
        <MethodNote title="How your first hour is found">
          <p>The app with the most active time in the first session of each tracked day, or else its project. It shows when one opens at least half your tracked days in the last {N}, and at least three times.</p>
        </MethodNote>
      }
    >
      {r ? (
        <>
          <p className="nl-rhythm-lead">
            {r.app ? <AppIcon name={r.app.name} iconKey={r.app.iconKey} iconsDir={iconsDir} size={28} /> : <span className="dot" style={{ background: project?.color }} />}
            <span>{r.app ? r.app.name : project?.name}</span>
          </p>
          <p>opens your day</p>
          <p className="nl-caption">
            First on {r.count} of {r.days} tracked days · usually from {clockOf(mid, format)}
          </p>
        </>
      ) : (
        <>
          <p>No single opener yet: your days begin in different places.</p>
          {facts.lastOpener?.app ? <p className="nl-caption">Your last tracked day opened in {facts.lastOpener.app.name}.</p> : null}
        </>
      )}
    </Card>
  );
}

export function PeakCard({ facts, format, iconsDir }: CardProps) {
  const p = facts.peak;
  const range = p ? formatHourRange(p.hour, p.hour + 2, format) : '';
  const marks = p ? [p.hour, (p.hour + 1) % 24] : [];
  const bars = p?.hoursAverage ?? new Array<number>(24).fill(0);
  return (
    <Card
      id="peak"
      eyebrow="Peak time & place"
      wide
      method={
        <MethodNote title="How the peak is found">
          <p>The two hours in a row with the most active minutes over your last {N} days, across all 24 hours. Focus &amp; productivity and the dashboard use the same rule, so over the same days they name the same hours.</p>
          <p>It needs at least 3 days with tracked time in that period. The app is the one with the most active time inside those hours.</p>
        </MethodNote>
      }
    >
      {p ? (
        <p className="nl-rhythm-lead">
          <span>Most days, {range}</span>
          {p.app ? (
            <>
              <AppIcon name={p.app.name} iconKey={p.app.iconKey} iconsDir={iconsDir} size={24} />
              <span>in {p.app.name}</span>
            </>
          ) : null}
        </p>
      ) : (
        <>
          <p className="nl-rhythm-lead">Not enough recent days</p>
          <p>A peak needs at least 3 days with tracked time in the last {N}.</p>
        </>
      )}
      <HourBars
        values={bars}
        marks={marks}
        height={(v) => Math.min(100, (v / 60) * 100)}
        label={p ? `Average active minutes per hour on a day with tracked time, with ${range} highlighted` : 'No peak yet'}
      />
      <p className="nl-caption">
        {p ? `About ${formatMinutesShort(p.average)} of activity in those two hours on an average day with tracked time (${count(p.days, 'day')}).` : 'The bars fill in as you track.'}
      </p>
      <span className="nl-tag">Last {N} days</span>
    </Card>
  );
}

