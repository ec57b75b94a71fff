// The notice and its digest, the consent check, the markdown grammar and the
// data-request links.
import { describe, expect, it, vi } from 'vitest';
import { hasCurrentPrivacyConsent, submitReconsent } from './consentRecord';
import { dataRequestMailto, PRIVACY_CONTACT_EMAIL } from './dataRequest';
import { parseInline, parseLegalMarkdown } from './legalMarkdown';
import { LEGAL_DOCUMENTS } from './legalDocuments';
import { CONSENT_TEXT_DIGEST, noticeText, PRIVACY_POLICY_VERSION } from './privacyNotice';

// Every notice version the product has asked users to agree to, with the
// digest of its text. A new notice text needs a new row here, a new version
// and the new digest in privacyNotice.ts.
const AGREED_NOTICES: Record<string, string> = {
  '2026-10-01-v4': 'sha256:55859be27a85eb7fc9d3a91f942a84a138e57fc5a1224daa5547b884aee1c3ea',
};

describe('the collection notice', () => {
  it('is the text its digest was made from', async () => {
    const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(noticeText())));
    const digest = `sha256:${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
    expect(CONSENT_TEXT_DIGEST).toMatch(/^sha256:[0-9a-f]{64}$/);
    expect(digest).toBe(CONSENT_TEXT_DIGEST);
  });
  it('keeps its digest for the version it was published under', () => {
    expect(AGREED_NOTICES[PRIVACY_POLICY_VERSION]).toBe(CONSENT_TEXT_DIGEST);
  });
  it('says input is counted without naming one platform', () => {
    expect(noticeText()).toContain('How much you type, click, scroll and move the mouse — counts only, never which keys');
    expect(noticeText()).not.toContain('On Windows');
  });
});

describe('the consent check', () => {
  const quiet = () => vi.spyOn(console, 'error').mockImplementation(() => {});
  it.each([
    ['true', [true], true],
    ['false', [false], false],
    ['a truthy non-boolean', ['yes'], true],
    ['null', [null], true],
    ['a refusal of the version', [new Error('version is required')], true],
    ['a database error', [new Error('Database error: locked')], true],
  ])('%s', async (_name, answers, expected) => {
    const log = quiet();
    const queue = [...answers];
    const read = vi.fn(async (version: string) => {
      expect(version).toBe(PRIVACY_POLICY_VERSION);
      const next = queue.shift();
      if (next instanceof Error) throw next;
      return next;
    });
    expect(await hasCurrentPrivacyConsent(read)).toBe(expected);
    expect(read).toHaveBeenCalledTimes(1);
    const failed = answers[0] instanceof Error;
    expect(log.mock.calls.map((c) => c[0])).toEqual(failed ? ['[CONSENT] Could not read the consent record; not asking again:'] : []);
    log.mockRestore();
  });
  it('outside the shell consent is given and recording does nothing', async () => {
    expect(await hasCurrentPrivacyConsent()).toBe(true);
    expect(await submitReconsent(true)).toEqual({ ok: true });
  });
  it('submits only an agreement, and reports a failed save', async () => {
    expect(await submitReconsent(false)).toEqual({ ok: false, reason: 'needs-agreement', message: 'Tick the box to agree, or sign out.' });
    const log = quiet();
    expect(await submitReconsent(true, () => Promise.reject(new Error('disk full')))).toEqual({
      ok: false,
      reason: 'save-failed',
      message: 'Couldn’t save your agreement. Try again.',
    });
    expect(log.mock.calls[0][0]).toBe('[CONSENT] Could not record the agreement:');
    log.mockRestore();
  });
});

describe('the legal markdown', () => {
  it.each<[string, string, unknown]>([
    ['a title and two heading levels', '# T\n## A\n### B', [{ kind: 'title', text: 'T' }, { kind: 'heading', level: 2, text: 'A' }, { kind: 'heading', level: 3, text: 'B' }]],
    ['paragraph lines join with one space', 'one\n  two  \nthree', [{ kind: 'paragraph', text: 'one two three' }]],
    ['a blank line ends a paragraph', 'a\n\nb', [{ kind: 'paragraph', text: 'a' }, { kind: 'paragraph', text: 'b' }]],
    ['CR LF and lone CR are line ends', 'a\r\n\rb', [{ kind: 'paragraph', text: 'a' }, { kind: 'paragraph', text: 'b' }]],
    ['a list with a child item', '- one\n  - sub\n- two', [{ kind: 'list', items: [{ text: 'one', children: ['sub'] }, { text: 'two', children: [] }] }]],
    ['an indented child with no list open starts a list', '  - lone', [{ kind: 'list', items: [{ text: 'lone', children: [] }] }]],
    ['a line after a list ends it', '- a\nafter', [{ kind: 'list', items: [{ text: 'a', children: [] }] }, { kind: 'paragraph', text: 'after' }]],
    ['a list item ends the paragraph', 'para\n- item', [{ kind: 'paragraph', text: 'para' }, { kind: 'list', items: [{ text: 'item', children: [] }] }]],
    ['four hashes are a paragraph', '#### deep', [{ kind: 'paragraph', text: '#### deep' }]],
    ['a heading ends a list', '- a\n## H', [{ kind: 'list', items: [{ text: 'a', children: [] }] }, { kind: 'heading', level: 2, text: 'H' }]],
  ])('%s', (_name, source, blocks) => {
    expect(parseLegalMarkdown(source)).toEqual(blocks);
  });
  it.each<[string, unknown]>([
    ['a **b** c', [{ strong: false, text: 'a ' }, { strong: true, text: 'b' }, { strong: false, text: ' c' }]],
    ['open ** only', [{ strong: false, text: 'open ** only' }]],
    ['**x** and **y', [{ strong: true, text: 'x' }, { strong: false, text: ' and **y' }]],
  ])('inline %s', (text, parts) => {
    expect(parseInline(text)).toEqual(parts);
  });
  it('reads both documents with their sections', () => {
    const headings = (md: string) => parseLegalMarkdown(md).flatMap((b) => (b.kind === 'heading' ? [b.text] : []));
    expect(parseLegalMarkdown(LEGAL_DOCUMENTS.terms.markdown)[0]).toEqual({ kind: 'title', text: 'Terms of Service' });
    expect(headings(LEGAL_DOCUMENTS.terms.markdown)).toEqual([
      'Who we are', 'The service', 'Your account', 'Acceptable use', 'Your content', 'Our software', 'Ending your account',
      'No warranty', 'Limits on our liability', 'Changes to these terms', 'The law that applies', 'Contact',
    ]);
    expect(headings(LEGAL_DOCUMENTS.privacy.markdown)).toContain('Crash reports and usage statistics');
    expect(LEGAL_DOCUMENTS.privacy.url.endsWith('/privacy-policy')).toBe(true);
  });
});

describe('data-request links', () => {
  it('address the one contact, with the account e-mail when known', () => {
    const url = dataRequestMailto('delete', '  ada@example.com ');
    expect(url.startsWith(`mailto:${PRIVACY_CONTACT_EMAIL}?`)).toBe(true);
    const params = new URLSearchParams(url.slice(url.indexOf('?') + 1));
    expect(params.get('subject')).toBe('Delete my Vantory account');
    expect(params.get('body')).toBe('Please delete my Vantory account and everything synced to it.\n\nAccount email: ada@example.com');
    expect(new URLSearchParams(dataRequestMailto('export', ' ').split('?')[1]).get('body')).toBe('Please send me a copy of the data in my Vantory account.');
  });
});
