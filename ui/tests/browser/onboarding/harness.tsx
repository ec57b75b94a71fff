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

const day: TimelineDay = {
  today: '2026-12-16',
  records: [{ id: 'e1', start: '2026-12-16T09:00:00Z', end: '2026-12-16T09:00:20Z', seconds: 20, project_id: 'p1', project_name: 'Personal Projects', apps: [{ app_name: 'Editor', seconds: 20 }] }],
  rows: [],
  projects: [],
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
