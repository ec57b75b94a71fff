// The patterns of a range side by side: activity through the day and the active share over time.
import type { SessionRecord } from '../../data/sessionRecord';
import { ActivePercentChart } from './ActivePercentChart';
import '../pages.css';
import { ActivityHeatmap } from './ActivityHeatmap';

export function PatternGrid({ records, range }: { records: readonly SessionRecord[]; range: { start: string; end: string } }) {
  return (
    <div className="nl-pattern-grid">
      <ActivityHeatmap records={records} range={range} />
      <ActivePercentChart records={records} range={range} />
    </div>
  );
}
