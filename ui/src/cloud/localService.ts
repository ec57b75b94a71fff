// The cloud service that runs on this computer (`vantory-cloud`) sends no mail:
// it keeps every message it "sends" on its mailbox page. Screens that say a mail
// was sent name that page when this build talks to such a service.

function isLoopback(hostname: string): boolean {
  return hostname === 'localhost' || hostname === '[::1]' || /^127(\.\d{1,3}){3}$/.test(hostname);
}

/** The mailbox page of the configured cloud address when that address is on this computer, else null. */
export function localMailboxPage(cloudUrl: string): string | null {
  let url: URL;
  try {
    url = new URL(cloudUrl);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
  if (!isLoopback(url.hostname)) return null;
  return `${url.origin}/mailbox`;
}
