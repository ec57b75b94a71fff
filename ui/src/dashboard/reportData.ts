// The records and range behind a report.
export { useHeldRecords, useHeldReport } from './pages/shared/heldRecords';
export { useReportRange } from './pages/shared/reportRange';
