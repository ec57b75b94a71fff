// The rhythm cards about habits: apps, the week, context changes, the main
// project, the busiest weekday, notes and the plan from onboarding.
import { AppIcon } from '../../../kit/controls/AppIcon';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { MethodNote } from '../shared/MethodNote';
import { planDaysText, type OnboardingPlan } from './onboardingPlan';
import { Card, type CardProps } from './RhythmCard';
import { WINDOW_DAYS } from './rhythmDay';
import { clockOf, count, word } from './rhythmTexts';
import { DAY_NAMES, type WeekGlance } from './weekGlance';

const N = WINDOW_DAYS;

export function AppsCard({ facts, iconsDir }: CardProps) {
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

export function WeekCardBody({ week, showWeek }: { week: WeekGlance; showWeek: () => void }) {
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

export function ContextCard({ facts }: CardProps) {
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

export function ProjectsCard({ facts }: CardProps) {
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

export function WeekdayCard({ facts }: CardProps) {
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

export function NotesCard({ facts, format }: CardProps) {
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

export function GuessCard({ facts, format, plan }: CardProps & { plan: OnboardingPlan }) {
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

