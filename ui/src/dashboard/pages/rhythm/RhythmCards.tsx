// The cards of the portrait tab, each opening on its own tracked day.
import { Lock } from 'lucide-react';
import type { ReactNode } from 'react';
import { AppIcon } from '../../controls/AppIcon';
import { formatDateLabel } from '../../../services/dateLabels';
import { formatHourRange, type TimeFormat } from '../../../services/timeFormat';
import { formatMinutesShort } from '../../data/ranges';
import { projectById } from '../../data/viewModels';
import { MethodNote } from '../shared/MethodNote';
import { DEEP_STRETCH, median, PAUSE_MINUTES, WINDOW_DAYS } from './rhythmDay';
import type { RhythmFacts } from './rhythmFacts';
import { clockOf, count, word } from './rhythmTexts';
import { remainingText, type UnlockRow } from './unlockSchedule';
import type { OnboardingPlan } from './onboardingPlan';
import { planDaysText } from './onboardingPlan';
import type { WeekGlance } from './weekGlance';
import { DAY_NAMES } from './weekGlance';

const N = WINDOW_DAYS;

interface CardProps {
  facts: RhythmFacts;
  format: TimeFormat;
  iconsDir: string | null;
}

function Card({ id, eyebrow, method, wide, children }: { id: string; eyebrow: string; method?: ReactNode; wide?: boolean; children: ReactNode }) {
  return (
    <section className={['nl-card', 'nl-rhythm-card', wide ? 'is-wide' : ''].filter(Boolean).join(' ')} data-card={id}>
      <header className="nl-card-head">
        <p className="nl-eyebrow">{eyebrow}</p>
        {method}
      </header>
      {children}
    </section>
  );
}

export function LockedCard({ row, wide }: { row: UnlockRow; wide?: boolean }) {
  const remaining = remainingText(row.remaining);
  return (
    <section className={['nl-card', 'nl-rhythm-card', 'is-locked', wide ? 'is-wide' : ''].filter(Boolean).join(' ')} data-card={row.id} aria-label={`${row.title}: ${remaining.toLowerCase()}`}>
      <p className="nl-eyebrow">
        {row.title} <Lock size={14} aria-hidden />
      </p>
      <p>{remaining}</p>
      <p className="nl-caption">Opens on tracked day {row.day}</p>
      <div className="nl-bar" role="progressbar" aria-label={`Tracked days toward ${row.title.toLowerCase()}`} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(row.progress * 100)}>
        <span style={{ width: `${row.progress * 100}%` }} />
      </div>
    </section>
  );
}

const stretchNote = `A stretch is active time that no pause of ${PAUSE_MINUTES} minutes or more breaks. Inside a session the app keeps how much of each app's time was active, not the exact order, so a stretch is a close estimate.`;

function AppsCard({ facts, iconsDir }: CardProps) {
  const [first, ...rest] = facts.apps;
  return (
    <Card
      id="apps"
      eyebrow="Most used apps"
      method={
        <MethodNote title="How the share is counted" label="How the app share is counted">
          <p>App minutes divided by the minutes of every app in the last {N} days: the same basis as Top apps in Time reports.</p>
        </MethodNote>
      }
    >
      {first ? (
        <>
          <p className="nl-rhythm-lead">
            <AppIcon name={first.name} iconKey={first.iconKey} iconsDir={iconsDir} size={28} />
            <span>{first.name}</span>
          </p>
          <p>
            <strong>{first.share}%</strong> of your app time · {formatMinutesShort(first.minutes)}
          </p>
          <div className="nl-bar">
            <span style={{ width: `${first.share}%` }} />
          </div>
          {rest.length ? <p className="nl-caption">Then {rest.slice(0, 2).map((a) => `${a.name} ${a.share}%`).join(' · ')}</p> : null}
        </>
      ) : (
        <p>No app activity in the last {N} days yet.</p>
      )}
    </Card>
  );
}

function WeekCardBody({ week, showWeek }: { week: WeekGlance; showWeek: () => void }) {
  const max = Math.max(1, ...week.cards.map((c) => c.tracked));
  return (
    <Card id="week" eyebrow="Your week at a glance">
      <div className="nl-week-bars">
        {week.cards.map((c) => (
          <span key={c.date} className={c.isToday ? 'is-today' : undefined} aria-label={`${c.name}: ${c.tracked > 0 ? formatMinutesShort(c.tracked) : 'untracked'}`} role="img">
            <span className="nl-week-bar" style={{ height: `${Math.max(5, (c.tracked / max) * 100)}%` }} />
            <span className="nl-week-letter">{c.name[0]}</span>
          </span>
        ))}
      </div>
      <p>
        {week.trackedDays} of 7 days tracked · {week.text}
      </p>
      <button type="button" className="nl-link" onClick={showWeek}>
        Your week
      </button>
    </Card>
  );
}

function HoursCard({ facts, format }: CardProps) {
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

function StretchCard({ facts, format }: CardProps) {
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

function BreaksCard({ facts }: CardProps) {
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

function RitualCard({ facts, format, iconsDir }: CardProps) {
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

function ContextCard({ facts }: CardProps) {
  const changes = facts.projectChangesPerDay;
  const rounded = changes === null ? null : Math.round(changes);
  const perDay = Math.round(facts.projectsPerDay * 10) / 10;
  return (
    <Card
      id="context"
      eyebrow="Context changes"
      method={
        <MethodNote title="What counts as a context change">
          <p>Two sessions in a row on different projects count as one change; breaks are left out. Moving between apps inside one project is on Focus &amp; productivity.</p>
        </MethodNote>
      }
    >
      <p className="nl-rhythm-figure">{rounded === null ? '—' : `${rounded} a day`}</p>
      <p>project {word(rounded ?? 0, 'change')} on a typical day</p>
      <p className="nl-caption">
        {perDay.toFixed(1)} {word(perDay, 'project')} with active time on an average day.
      </p>
    </Card>
  );
}

function PeakCard({ facts, format, iconsDir }: CardProps) {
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
      <span className="nl-hour-bars" role="img" aria-label={p ? `Average active minutes per hour on a day with tracked time, with ${range} highlighted` : 'No peak yet'}>
        {bars.map((v, h) => (
          <span key={h} className={marks.includes(h) ? 'is-peak' : undefined} style={{ height: `${Math.min(100, (v / 60) * 100)}%` }} />
        ))}
      </span>
      <span className="nl-hour-axis" aria-hidden="true">
        {[0, 6, 12, 18, 24].map((h) => (
          <span key={h}>{h}</span>
        ))}
      </span>
      <p className="nl-caption">
        {p ? `About ${formatMinutesShort(p.average)} of activity in those two hours on an average day with tracked time (${count(p.days, 'day')}).` : 'The bars fill in as you track.'}
      </p>
      <span className="nl-tag">Last {N} days</span>
    </Card>
  );
}

function ProjectsCard({ facts }: CardProps) {
  const t = facts.topProject;
  return (
    <Card id="projects" eyebrow="Your main project">
      {t ? (
        <>
          <p className="nl-rhythm-lead">
            <span className="dot" style={{ background: projectById(t.id).color }} />
            <span>{t.name}</span>
          </p>
          <p>
            <strong>{Math.round(t.share * 100)}%</strong> of your tracked time · {formatMinutesShort(t.minutes)}
          </p>
          <p className="nl-caption">
            {count(facts.projectsTouched, 'project')} with time in the last {N} days.
          </p>
        </>
      ) : (
        <p>All your time so far is unassigned. Give a session a project and it shows here.</p>
      )}
    </Card>
  );
}

function WeekdayCard({ facts }: CardProps) {
  const w = facts.busiestWeekday;
  return (
    <Card id="weekday" eyebrow="Busiest weekday">
      {w ? (
        <>
          <p className="nl-rhythm-figure">{DAY_NAMES[w.weekday]}s</p>
          <p>
            about {formatMinutesShort(w.average)} active on an average {DAY_NAMES[w.weekday]}
          </p>
          <p className="nl-caption">
            {w.days} {DAY_NAMES[w.weekday]}s tracked in the last {N} days.
          </p>
        </>
      ) : (
        <p>Needs two weekdays seen at least twice in the last {N} days.</p>
      )}
    </Card>
  );
}

function NotesCard({ facts, format }: CardProps) {
  const n = facts.notes;
  return (
    <Card id="notes" eyebrow="Notes you keep">
      {n.total > 0 ? (
        <>
          <p className="nl-rhythm-figure">
            {n.days} {word(n.days, 'day')}
          </p>
          <p>with a note, in the last {N}</p>
          <p className="nl-caption">
            {count(n.total, 'note')}
            {n.hour !== null ? `, most often around ${clockOf(n.hour * 60, format)}` : ''}.
          </p>
        </>
      ) : (
        <p>No notes in the last {N} days. A note you add while tracking shows here.</p>
      )}
    </Card>
  );
}

/** "You start close to when you planned." within ten minutes, else how far off. */
export function planLine(medianStart: number | null, plannedStart: number): string {
  if (medianStart === null) return 'The plan you set when you started Vantory, against your last 28 days.';
  const d = Math.round((medianStart - plannedStart) / 5) * 5;
  if (Math.abs(d) < 10) return 'You start close to when you planned.';
  return `You start about ${formatMinutesShort(Math.abs(d))} ${d > 0 ? 'later' : 'earlier'} than planned.`;
}

function GuessCard({ facts, format, plan }: CardProps & { plan: OnboardingPlan }) {
  return (
    <Card id="guess" eyebrow="Measured against your plan">
      <dl className="nl-rhythm-pair">
        <dt>Your plan</dt>
        <dd>
          {clockOf(plan.start, format)}–{clockOf(plan.end, format)} · {planDaysText(plan.days)}
        </dd>
        <dt>Measured</dt>
        <dd>
          {clockOf(facts.medianStart, format)}–{clockOf(facts.medianEnd, format)} · about {(Math.round(facts.daysPerWeek * 10) / 10).toFixed(1)} days a week
        </dd>
      </dl>
      <p>{planLine(facts.medianStart, plan.start)}</p>
    </Card>
  );
}

const BODIES = { apps: AppsCard, hours: HoursCard, stretch: StretchCard, breaks: BreaksCard, ritual: RitualCard, context: ContextCard, peak: PeakCard, projects: ProjectsCard, weekday: WeekdayCard, notes: NotesCard } as const;
const ORDER = ['apps', 'week', 'hours', 'stretch', 'breaks', 'ritual', 'context', 'peak', 'projects', 'weekday', 'notes', 'guess'] as const;

export function RhythmCards({ facts, week, schedule, plan, format, iconsDir, showWeek }: CardProps & { week: WeekGlance; schedule: readonly UnlockRow[]; plan: OnboardingPlan | null; showWeek: () => void }) {
  return (
    <div className="nl-rhythm-cards">
      {ORDER.map((id) => {
        const row = schedule.find((r) => r.id === id);
        if (!row) return null;
        if (!row.unlocked) return <LockedCard key={id} row={row} wide={id === 'peak'} />;
        if (id === 'week') return <WeekCardBody key={id} week={week} showWeek={showWeek} />;
        if (id === 'guess') return plan ? <GuessCard key={id} facts={facts} format={format} iconsDir={iconsDir} plan={plan} /> : null;
        const Body = BODIES[id];
        return <Body key={id} facts={facts} format={format} iconsDir={iconsDir} />;
      })}
    </div>
  );
}
