// The showcase of the app's features.
export { FeatureShowcase } from './steps/FeatureShowcase';
