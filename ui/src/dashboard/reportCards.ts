// The report cards other pages show for their own range.
export { PatternGrid } from './pages/reports/ActivityHeatmap';
export { DailyAllocation } from './pages/reports/DailyAllocation';
export { SessionLog } from './pages/reports/SessionLog';
export { TopApps } from './pages/reports/TopApps';
