// Settings controls and hooks that other screens show.
export { useSyncQueueLine } from './help/useSyncQueueLine';
export { useUpdateStatus } from './tabs/HelpTab';
export { useVoice } from './tabs/TrackingTab';
export { WorkWindowSlider } from './tabs/WorkWindowSlider';
