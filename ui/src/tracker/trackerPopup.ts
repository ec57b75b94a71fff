// The tracker's popup, for screens that show it inside their own.
export { TrackerPopup } from './popup/TrackerPopup';
