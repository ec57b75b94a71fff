// How the tracker writes a duration.
export { formatDuration, formatDurationCompact } from './popup/durationFormat';
