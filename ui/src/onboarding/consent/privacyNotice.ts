// The collection notice the user agrees to, word for word as the privacy step
// and the re-consent screen show it. The agreement records the notice version
// with the SHA-256 digest of `noticeText()`: change a word here and both the
// version and the digest change with it (a test holds them together).

export const PRIVACY_POLICY_VERSION = '2026-10-01-v4';
export const CONSENT_TEXT_DIGEST = 'sha256:55859be27a85eb7fc9d3a91f942a84a138e57fc5a1224daa5547b884aee1c3ea';

export const NOTICE_SEES_TITLE = 'I see';
export const NOTICE_NEVER_TITLE = 'I never see';

export const NOTICE_SEES: readonly string[] = [
  'Which app is in front, and its icon',
  'Its window title, shortened to the website or file name when one appears',
  'How long you work, and when you go idle',
  'How much you type, click, scroll and move the mouse — counts only, never which keys',
];

export const NOTICE_NEVER: readonly string[] = [
  'Screenshots or screen recordings',
  'What you actually type',
  'Microphone audio — only whether the mic is in use, if you turn that on',
];

export const NOTICE_STORAGE =
  'All of it is stored on this computer. While you are signed in, your hours, projects, app names, shortened window titles and activity counts also sync to your Vantory account, so they follow you to another machine. The leaderboard is opt-in: nothing is shown to other people unless you join it.';

export const CONSENT_LABEL = 'I agree to the collection notice, Terms and Privacy Policy';
export const CONSENT_DETAIL = 'Including the data collection described here.';

/** The notice as one text, in the order it is shown: the text the digest covers. */
export function noticeText(): string {
  return [
    NOTICE_SEES_TITLE,
    ...NOTICE_SEES,
    NOTICE_NEVER_TITLE,
    ...NOTICE_NEVER,
    NOTICE_STORAGE,
    CONSENT_LABEL,
    CONSENT_DETAIL,
  ].join('\n');
}
