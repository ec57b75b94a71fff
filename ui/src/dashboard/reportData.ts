// The records and range behind a report.
export { useHeldRecords } from './pages/shared/heldRecords';
export { useReportRange } from './pages/shared/reportRange';
