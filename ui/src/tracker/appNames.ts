// How the tracker names a foreground application.
export { normalizeAppName } from './engine/appNames';
