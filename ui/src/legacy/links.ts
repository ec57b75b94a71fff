// Addresses of the product's own pages that the older shell opens in the browser.
import { PRODUCT_WEBSITE } from '../onboarding/privacyConsent';

export const RELEASE_NOTES_URL = `${PRODUCT_WEBSITE.url}/changelog`;
