// Everything the rhythm page shows, from the last 28 days. Past days are read
// once (a data-changed announcement reloads them); only today follows the
// tracker, so a poll reads one day, never the whole history.
import { useMemo } from 'react';
import { loadOnboardingProgress } from '../../../onboarding/persistence';
import { addDaysToKey } from '../../../kit/services/timeFormat';
import { useCachedQuery } from '../../../kit/data/cache';
import { useNotes, useProjects, useReportRecords } from '../../../kit/data/hooks';
import { currentDayKey } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { useReadyOnce } from '../shared/readyOnce';
import { onboardingPlan } from './onboardingPlan';
import { WINDOW_DAYS } from './rhythmDay';
import { rhythmFacts } from './rhythmFacts';
import { choosePattern } from './rhythmPatterns';
import { useTrackedDays } from './trackedDays';
import { unlockProgress } from './unlockSchedule';
import { weekGlance } from './weekGlance';

const loadPlan = async () => onboardingPlan((await loadOnboardingProgress().catch(() => null))?.responses);

export function useRhythm() {
  const today = currentDayKey();
  const start = addDaysToKey(today, -(WINDOW_DAYS - 1));
  const yesterday = addDaysToKey(today, -1);
  // From the store's summaries of the days (sessions, applications, strips), not every usage row.
  const past = useReportRecords({ start, end: yesterday });
  const now = useReportRecords('today');
  const { notes } = useNotes({ start, end: today });
  const projects = useProjects();
  const plan = useCachedQuery('nl-analytics:onboarding-guess', loadPlan);
  const tracked = useTrackedDays(today, now.records);
  const records = useMemo(() => [...past.records, ...now.records.filter((r) => r.date === today)], [past.records, now.records, today]);
  const recordsReady = (!past.loading || past.records.length > 0 || !!past.error) && (!now.loading || now.records.length > 0 || !!now.error);
  const ready = useReadyOnce(today, recordsReady && tracked.ready);
  const facts = useMemo(
    () => rhythmFacts({ records, today, trackedAll: tracked.days, notes, projectName: (id) => projectById(id).name }),
    // projects.projects is listed so names follow the project cache.
    [records, today, tracked.days, notes, projects.projects], // eslint-disable-line react-hooks/exhaustive-deps -- projects.projects refreshes projectById's cache
  );
  const persona = useMemo(() => choosePattern(facts), [facts]);
  const week = useMemo(() => weekGlance(records, today), [records, today]);
  const guess = plan.data ?? null;
  const schedule = useMemo(() => unlockProgress(tracked.days.length, { hasGuess: !!guess }), [tracked.days.length, guess]);
  return { today, facts, persona, week, schedule, trackedAll: tracked.days.length, guess, ready };
}

export type Rhythm = ReturnType<typeof useRhythm>;
