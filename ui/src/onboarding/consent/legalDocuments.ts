// The two legal documents, shipped inside the interface and shown by the reader.
import { PRIVACY_CONTACT_EMAIL, PRODUCT_WEBSITE } from './dataRequest';

export type LegalDocId = 'terms' | 'privacy';

export interface LegalDocument {
  id: LegalDocId;
  label: string;
  markdown: string;
  url: string;
}

const TERMS = `# Terms of Service

Effective 1 October 2026

These terms cover your use of Vantory, the desktop time tracker, and the Vantory account it can sync to. By using Vantory you agree to them.

## Who we are

Vantory is made by the Vantory team. You can reach us at ${PRIVACY_CONTACT_EMAIL}.

## The service

Vantory records your working time on your computer and, while you are signed in, keeps a copy in your Vantory account so it follows you to another machine.

## Your account

You need an account to use Vantory. Keep your password to yourself; you are responsible for what happens under your account.

## Acceptable use

- Use Vantory for your own time, or time you have permission to track.
- Do not try to break, overload or reverse-engineer the service.

## Your content

Your hours, projects and notes are yours. We keep them only to run the service for you.

## Our software

We license the app to you for personal and business use. We may update it; updates are signed and checked before they install.

## Ending your account

You can stop using Vantory at any time and ask us to delete your account. We may close accounts that break these terms.

## No warranty

Vantory is provided **as is**. We work hard to keep your data safe, but we cannot promise the service will always be available or free of errors.

## Limits on our liability

As far as the law allows, we are not liable for indirect losses, or for more than you paid us in the last twelve months.

## Changes to these terms

When these terms change we show the new version in the app and ask you to agree again.

## The law that applies

These terms are governed by the law of the place where the Vantory team is established, without taking away rights your own law gives you.

## Contact

Questions about these terms: ${PRIVACY_CONTACT_EMAIL}.
`;

const PRIVACY = `# Privacy Policy

Effective 1 October 2026

This policy says what Vantory records, where it is kept and who can see it.

Vantory is a time tracker: it has to notice what you work in to tell you where your time goes. It records as little as it needs and keeps it on your computer first.

## Who we are

The Vantory team, reachable at ${PRIVACY_CONTACT_EMAIL}.

## The short version

- Everything is recorded on your computer.
- While you are signed in, it syncs to your own Vantory account.
- Nothing is shown to other people unless you join the leaderboard.

## What the app records on your computer

- Which app is in front, and its icon.
- Its window title, shortened to the website or file name when one appears.
- How long you work, and when you go idle.
- How much you type, click, scroll and move the mouse: **counts only**, never which keys.
- Whether the microphone is in use, if you turn that on.

## What Vantory does not collect

- Screenshots or screen recordings.
- What you actually type.
- Microphone audio.

## What leaves your computer

### Your Vantory account (sync)

While you are signed in, your hours, projects, app names, shortened window titles and activity counts sync to your account.

### Signing in

Your e-mail address and a sign-in session are kept by our account service. The session on your computer is sealed with your system keyring.

### The leaderboard, only if you join it

If you join, your display name and totals are shown to other members. You can leave at any time.

### Crash reports and usage statistics

Only if you choose "Help improve Vantory": anonymous feature use and crash reports.

### The feedback board

What you post there is public under the name you choose.

### Updates

The app asks our update server whether a new version exists. The request carries the app's version, nothing about you.

## Why we use your data

To show you your own time, to keep it in step across your computers, and, if you allow it, to fix crashes.

## Who else handles your data

The hosting provider that runs your account and sync. We do not sell your data.

## How long we keep it

Local data stays until you delete it. Account data stays while your account exists and is deleted when you ask us to delete the account.

## Your choices and rights

You can export your data or ask us to delete your account by writing to ${PRIVACY_CONTACT_EMAIL}.

## Security

Data travels encrypted; your sign-in session is sealed on your computer.

## Children

Vantory is not meant for children under 16.

## Changes to this policy

When this policy changes we show the new version in the app and ask you to agree again.

## Contact

${PRIVACY_CONTACT_EMAIL}
`;

export const LEGAL_DOCUMENTS: Record<LegalDocId, LegalDocument> = {
  terms: { id: 'terms', label: 'Terms of Service', markdown: TERMS, url: `${PRODUCT_WEBSITE.url}/terms-of-use` },
  privacy: { id: 'privacy', label: 'Privacy Policy', markdown: PRIVACY, url: `${PRODUCT_WEBSITE.url}/privacy-policy` },
};
