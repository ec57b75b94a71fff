// The tracker's clock, as other parts of the app take their time and timers from it.
export { systemClock, type TrackerClock } from './engine/clock';
