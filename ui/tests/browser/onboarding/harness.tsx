// Onboarding screens on their own, for the browser tests: ?case=journey (at
// ?step=...), ?case=reconsent (?save=fail) and ?case=recap.
import { useMemo, useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import { ReconsentScreen } from '../../../src/onboarding/consent/ReconsentScreen';
import { JourneyController } from '../../../src/onboarding/journey/journeyController';
import { initialAnswers } from '../../../src/onboarding/model/journeyAnswers';
import { isStepId } from '../../../src/onboarding/model/journeyConstants';
import { JourneyScreen } from '../../../src/onboarding/OnboardingFlow';
import { RecapFrame } from '../../../src/onboarding/recap/RecapFrame';
import { buildRecords } from '../../../src/onboarding/recap/recapDay';
import type { AppEntry, Project, TimeEntry } from '../../../src/kit/data/records';
import type { TimelineDay } from '../../../src/onboarding/recap/timelineBridge';

declare global {
  interface Window {
    __saves: { step: string; kind: string }[];
    __agreed: number;
    __signedOut: number;
  }
}

const params = new URLSearchParams(location.search);
window.__saves = [];
window.__agreed = 0;
window.__signedOut = 0;

function Journey() {
  const controller = useMemo(() => {
    const step = params.get('step');
    const answers = { ...initialAnswers({ platform: 'linux', currency: 'EUR' }), ...(params.get('named') ? { firstName: 'Ada', askName: false } : {}) };
    const c = new JourneyController(
      {
        load: async () => ({ version: 4, step: step && isStepId(step) ? step : 'name', answers }),
        save: async (s, how) => {
          window.__saves.push({ step: s.step, kind: how.kind });
        },
        finish: async () => {},
      },
      'linux',
    );
    void c.load();
    return c;
  }, []);
  const state = useSyncExternalStore((l) => controller.subscribe(l), controller.getState);
  return <JourneyScreen state={state} controller={controller} platform="linux" email="ada@example.com" onSignOut={() => window.__signedOut++} />;
}

// A 20 s practice that ended a little while ago, with no app stored (as a lesson leaves it), built as the
// recap builds its day.
const start = new Date(Date.now() - 60_000);
const iso = (ms: number) => new Date(ms).toISOString();
const todayKey = `${start.getFullYear()}-${String(start.getMonth() + 1).padStart(2, '0')}-${String(start.getDate()).padStart(2, '0')}`;
const projects = [{ id: 'p1', name: 'Personal Projects', color: '#C77D4C', status: 'active' }] as unknown as Project[];
const entries = [{ id: 'e1', project_id: 'p1', entry_type: 'work', start_time: iso(start.getTime()), end_time: iso(start.getTime() + 20_000), duration: 20, productive_time: 20, idle_time: 0, break_time: 0, is_active: 0 }] as unknown as TimeEntry[];
const rows: AppEntry[] = [];
const day: TimelineDay = {
  today: todayKey,
  records: buildRecords(entries, rows, projects, new Date(), todayKey),
  rows,
  projects,
  profile: { work_schedule: null, time_format: '', daily_goal_hours: 8, currency: 'EUR', display_name: 'Ada', email: null, first_day_of_week: 'monday' },
  iconsDir: null,
  assetPrefix: null,
};

function App() {
  const which = params.get('case');
  if (which === 'reconsent')
    return (
      <ReconsentScreen
        email="ada@example.com"
        record={params.get('save') === 'fail' ? () => Promise.reject(new Error('disk full')) : async () => {}}
        onAgreed={() => window.__agreed++}
        onSignOut={() => window.__signedOut++}
      />
    );
  if (which === 'recap') return <RecapFrame day={day} />;
  return <Journey />;
}

createRoot(document.getElementById('root')!).render(<App />);
