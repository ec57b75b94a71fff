// The cards of the portrait tab, each opening on its own tracked day.
import type { OnboardingPlan } from './onboardingPlan';
import { LockedCard, type CardProps } from './RhythmCard';
import type { UnlockRow } from './unlockSchedule';
import type { WeekGlance } from './weekGlance';
import { AppsCard, ContextCard, GuessCard, NotesCard, ProjectsCard, WeekCardBody, WeekdayCard } from './HabitCards';
import { BreaksCard, HoursCard, PeakCard, RitualCard, StretchCard } from './TimeCards';

export { planLine } from './HabitCards';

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
