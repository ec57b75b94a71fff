// "Send feedback": a bug or an idea, checked and sent by the settings'
// feedback rules.
import { useState } from 'react';
import { PRODUCT_WEBSITE } from '../../onboarding/privacyConsent';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { buildFeedbackPayload, feedbackDeviceId, SENT_TEXT, submitFeedback, validateFeedback, type FeedbackEntry, type FeedbackKind } from '../../settings/settingsModel';
import { platformInfo } from '../../settings/platformInfo';
import { shellCloudSettings } from '../../kit/shell';
import { ModalDialog } from '../ModalDialog';

export const FEEDBACK_BOARD_URL = `${PRODUCT_WEBSITE.url}/feedback`;

const storage = () => {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
};

export function FeedbackForm({ version, name, email, onClose }: { version: string; name: string; email: string; onClose: () => void }) {
  const { feedbackPlatform, platformName } = platformInfo();
  const [entry, setEntry] = useState<FeedbackEntry>({ kind: 'bug', title: '', body: '', name, email });
  const [sending, setSending] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const change = (patch: Partial<FeedbackEntry>) => setEntry((e) => ({ ...e, ...patch }));
  const send = async () => {
    const check = validateFeedback(entry);
    if (!check.ok) return setMessage(check.message);
    setSending(true);
    const payload = buildFeedbackPayload(entry, { platform: feedbackPlatform, appVersion: version, osLabel: platformName, deviceId: feedbackDeviceId(storage()) });
    const r = await submitFeedback(payload, shellCloudSettings());
    setSending(false);
    if (!r.ok) return setMessage(r.message);
    setMessage(SENT_TEXT);
    change({ title: '', body: '' });
  };
  const bug = entry.kind === 'bug';
  return (
    <ModalDialog label="Send feedback" onClose={onClose}>
      <form
        className="legacy-form"
        onSubmit={(e) => {
          e.preventDefault();
          void send();
        }}
      >
        <h2>Send feedback</h2>
        <div role="group" aria-label="Kind">
          {(['bug', 'idea'] as FeedbackKind[]).map((k) => (
            <button key={k} type="button" aria-pressed={entry.kind === k} onClick={() => change({ kind: k })}>
              {k === 'bug' ? 'Bug' : 'Idea'}
            </button>
          ))}
        </div>
        <label>
          Title <input value={entry.title} maxLength={120} onChange={(e) => change({ title: e.target.value })} />
        </label>
        <label>
          Description <textarea rows={5} value={entry.body} onChange={(e) => change({ body: e.target.value })} />
        </label>
        <label>
          Name <input value={entry.name} onChange={(e) => change({ name: e.target.value })} />
        </label>
        <label>
          Email <input type="email" value={entry.email} onChange={(e) => change({ email: e.target.value })} />
        </label>
        <p>
          Attached automatically: Vantory {version} · {platformName}. Your name shows on the board; your email stays with the moderators.
        </p>
        {message && <p role="status">{message}</p>}
        <div className="legacy-row-actions">
          <button type="button" onClick={() => void openExternalUrl(FEEDBACK_BOARD_URL)}>
            Open the board
          </button>
          <button type="submit" disabled={sending}>
            {sending ? 'Sending…' : bug ? 'Report bug' : 'Send idea'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
