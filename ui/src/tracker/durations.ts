// How the tracker writes a duration.
export { formatDurationCompact } from './popup/durationFormat';
