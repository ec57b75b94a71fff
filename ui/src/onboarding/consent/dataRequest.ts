// The data-request e-mails of the settings and the legal pages: one helper, one
// configured contact address.

/** The privacy contact's address; one setting for every data request link. */
export const PRIVACY_CONTACT_EMAIL = 'privacy@vantory.app';

export const PRODUCT_WEBSITE = { name: 'vantory.app', url: 'https://vantory.app' } as const;

const REQUESTS = {
  delete: { subject: 'Delete my Vantory account', body: 'Please delete my Vantory account and everything synced to it.' },
  export: { subject: 'Export my Vantory data', body: 'Please send me a copy of the data in my Vantory account.' },
} as const;

export function dataRequestMailto(kind: keyof typeof REQUESTS, accountEmail?: string | null): string {
  const { subject, body } = REQUESTS[kind];
  const email = accountEmail?.trim();
  const fullBody = email ? `${body}\n\nAccount email: ${email}` : body;
  return `mailto:${PRIVACY_CONTACT_EMAIL}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(fullBody)}`;
}
