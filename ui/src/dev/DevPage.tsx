// The developer pages of the dashboard window, each loaded on demand.
import { lazy, Suspense } from 'react';

const DebugPage = lazy(() => import('./debug/DebugPage'));
const ChartsLabPage = lazy(() => import('./labs/ChartsLabPage'));
const CandleLabPage = lazy(() => import('./labs/CandleLabPage'));

export const DEV_PAGE_IDS = ['debug', 'charts-lab', 'candle-lab'] as const;
export const isDevPage = (root: string) => (DEV_PAGE_IDS as readonly string[]).includes(root);

export function DevPage({ root, navigate }: { root: string; navigate: (page: string) => void }) {
  return (
    <div className="nl-legacy">
      <Suspense fallback={null}>
        {root === 'debug' && <DebugPage onNavigate={navigate} />}
        {root === 'charts-lab' && <ChartsLabPage onNavigate={navigate} />}
        {root === 'candle-lab' && <CandleLabPage onNavigate={navigate} />}
      </Suspense>
    </div>
  );
}
