// The window's tracker engine, for the parts of the app that drive it.
export { getTimeTracker, type TimeTracker } from './engine/timeTracker';
