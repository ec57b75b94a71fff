// The colours and billing methods a new project can take.
export { BILLING_METHODS, PROJECT_COLORS } from './model/journeyConstants';
