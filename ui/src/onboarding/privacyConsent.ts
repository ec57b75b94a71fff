// The privacy consent: whether the current notice is agreed to, and where data requests go.
export { hasCurrentPrivacyConsent } from './consent/consentRecord';
export { PRODUCT_WEBSITE, dataRequestMailto } from './consent/dataRequest';
export { type LegalDocId } from './consent/legalDocuments';
