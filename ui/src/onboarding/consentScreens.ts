// The legal reader and the re-consent screen.
export { LegalDialog, useLegalReader } from './consent/LegalReader';
export { ReconsentScreen } from './consent/ReconsentScreen';
