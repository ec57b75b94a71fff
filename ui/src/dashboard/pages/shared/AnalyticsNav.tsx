// The navigation between the three analytics pages.
import { ANALYTICS_PAGES } from '../../../kit/nav/routes';
import { SegmentedControl } from './analyticsKit';

export function AnalyticsNav({ current, navigate }: { current: string; navigate: (route: string) => void }) {
  return <SegmentedControl kind="nav" label="Analytics pages" value={current} onChange={navigate} options={ANALYTICS_PAGES.map((p) => ({ key: p.id, label: p.title }))} />;
}
