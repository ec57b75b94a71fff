// The local cloud service sends no e-mail: the codes and links of an account
// made there are on its mailbox page. Its address, for a service on this
// machine; null for any other.
const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

export function localMailboxUrl(cloudUrl: string): string | null {
  let url: URL;
  try {
    url = new URL(cloudUrl);
  } catch {
    return null;
  }
  if (!LOOPBACK.has(url.hostname) || (url.protocol !== 'http:' && url.protocol !== 'https:')) return null;
  return `${url.origin}/mailbox`;
}
