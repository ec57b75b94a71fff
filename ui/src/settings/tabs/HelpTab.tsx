// What changed, feedback to the board, updates, diagnostics and shortcuts.
import { useEffect, useRef, useState } from 'react';
import { RefreshCw, RotateCcw } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { updateStatusText, type UpdateStatus } from '../../kit/services/updater/updateStatus';
import { PRODUCT_WEBSITE } from '../../onboarding/privacyConsent';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { emit, FROM_TRACKER_WINDOW, isInsideShell, listenFrom, shellCloudSettings } from '../../kit/shell';
import { Row, Section } from '../controls';
import { buildFeedbackPayload, feedbackDeviceId, SENT_TEXT, submitFeedback, validateFeedback, type FeedbackEntry, type FeedbackField } from '../help/feedback';
import { accountEmail, accountName } from '../model/account';
import { shortcutCaps } from '../model/shortcutCaps';
import type { TabProps } from './tabParts';
import { platformInfo } from '../platformInfo';
import { TermsRow } from './AccountTab';
import { whatsNewNote } from '../help/releaseNotes';
import { Diagnostics } from '../help/Diagnostics';
import { useGlobalShortcutStatus } from '../useShortcutStatus';
import { useAuth } from '../../cloud/authContext';

const BOARD_URL = `${PRODUCT_WEBSITE.url}/feedback`;
const DOWNLOADS_URL = `${PRODUCT_WEBSITE.url}/download`;

// The unsent form outlives the dialog while the window lives.
let scratch: FeedbackEntry | null = null;

export function useUpdateStatus(): UpdateStatus {
  const [status, setStatus] = useState<UpdateStatus>({ phase: 'idle' });
  useEffect(() => {
    const local = (e: Event) => setStatus((e as CustomEvent<UpdateStatus>).detail);
    window.addEventListener('vantory:update-status', local);
    const release = listenFrom('vantory:update-status-remote', FROM_TRACKER_WINDOW, (p) => p && typeof p === 'object' && setStatus(p as UpdateStatus)).catch(() => () => {});
    if (isInsideShell()) void emit('vantory:update-status-request', null).catch(() => undefined);
    return () => {
      window.removeEventListener('vantory:update-status', local);
      void release.then((u) => u());
    };
  }, []);
  return status;
}

function FeedbackForm({ model }: TabProps) {
  const auth = useAuth();
  const { feedbackPlatform, platformName } = platformInfo();
  const [entry, setEntry] = useState<FeedbackEntry>(() => {
    if (scratch) return scratch;
    const name = accountName(model.currentUser, auth.session?.user.email);
    return { kind: 'bug', title: '', body: '', name: name === 'Vantory User' ? '' : name, email: accountEmail(model.currentUser, auth.session?.user.email) ?? '' };
  });
  const [status, setStatus] = useState<'idle' | 'sending' | 'sent' | 'error'>('idle');
  const [message, setMessage] = useState('');
  const [invalid, setInvalid] = useState<FeedbackField | null>(null);
  const fields = useRef<Partial<Record<FeedbackField, HTMLInputElement | HTMLTextAreaElement | null>>>({});
  const shown = useRef(true);
  useEffect(
    () => () => {
      shown.current = false;
    },
    [],
  );
  const change = (patch: Partial<FeedbackEntry>) => {
    setEntry((e) => (scratch = { ...e, ...patch }));
    if (status !== 'sending') {
      setInvalid(null);
      if (status !== 'sent') setMessage('');
    }
  };
  const send = async () => {
    const v = validateFeedback(entry);
    if (!v.ok) {
      setInvalid(v.field);
      setStatus('error');
      setMessage(v.message);
      fields.current[v.field]?.focus();
      return;
    }
    setInvalid(null);
    setStatus('sending');
    setMessage('');
    let storage: Storage | null = null;
    try {
      storage = window.localStorage;
    } catch {
      storage = null;
    }
    const payload = buildFeedbackPayload(entry, { platform: feedbackPlatform, appVersion: model.app.version, osLabel: platformName, deviceId: feedbackDeviceId(storage) });
    const r = await submitFeedback(payload, shellCloudSettings());
    if (!shown.current) return;
    if (r.ok) {
      setStatus('sent');
      setMessage(SENT_TEXT);
      setEntry((e) => (scratch = { ...e, title: '', body: '' }));
    } else {
      setStatus('error');
      setMessage(r.message);
    }
  };
  const bug = entry.kind === 'bug';
  const input = (field: 'title' | 'name' | 'email', label: string, extra: Record<string, unknown> = {}) => (
    <label className="st-field">
      {label}
      <input
        ref={(el) => {
          fields.current[field] = el;
        }}
        type="text"
        aria-invalid={invalid === field}
        value={entry[field]}
        onChange={(e) => change({ [field]: e.target.value })}
        {...extra}
      />
    </label>
  );
  return (
    <Section id="feedback" title="Send feedback" caption="A bug or an idea, straight to the board.">
      <div className="st-feedback">
        <div role="radiogroup" aria-label="What kind of feedback" className="st-segmented">
          {(['bug', 'idea'] as const).map((k) => (
            <button key={k} type="button" role="radio" aria-checked={entry.kind === k} onClick={() => change({ kind: k })}>
              {k === 'bug' ? 'Bug' : 'Idea'}
            </button>
          ))}
        </div>
        {input('title', 'Title', { maxLength: 120, placeholder: bug ? 'What went wrong, in one line' : 'What would you like Vantory to do' })}
        <label className="st-field">
          Description
          <textarea
            ref={(el) => {
              fields.current.body = el;
            }}
            rows={5}
            aria-invalid={invalid === 'body'}
            placeholder={bug ? 'What happened, what you expected, and what you were doing just before' : 'What it would let you do'}
            value={entry.body}
            onChange={(e) => change({ body: e.target.value })}
          />
        </label>
        <div className="st-inline">
          {input('name', 'Name')}
          {input('email', 'Email')}
        </div>
        <p className="st-muted">
          Attached automatically: Vantory {model.app.version} · {platformName}. Your name shows on the board; your email stays with the moderators.
        </p>
        <p className={`st-feedback-status is-${status}`} aria-live="polite" role="status">
          {message}
        </p>
        <div className="st-inline">
          <button type="button" className="st-button" onClick={() => void openExternalUrl(BOARD_URL)}>
            Open the board
          </button>
          <button type="button" className="st-button is-primary" disabled={status === 'sending'} onClick={() => void send()}>
            {status === 'sending' ? 'Sending…' : bug ? 'Report bug' : 'Send idea'}
          </button>
        </div>
      </div>
    </Section>
  );
}

export function HelpTab(props: TabProps) {
  const { model } = props;
  const status = useUpdateStatus();
  const { platformName } = platformInfo();
  const busy = status.phase === 'checking' || status.phase === 'downloading' || status.phase === 'installing';
  const statusText = updateStatusText(status, model.app.version) || `Vantory ${model.app.version} · ${platformName}`;
  const [checked, setChecked] = useState(false);
  const caps = shortcutCaps(useGlobalShortcutStatus().hint);
  const note = whatsNewNote(model.app.version);
  return (
    <>
      <Section id="whats-new" title={`What’s new in ${note.version}`} caption={note.description}>
        {note.changes.map((c) => (
          <Row key={c.label} title={c.label} description={c.description} />
        ))}
        <Row title="All updates">
          <button type="button" className="st-link" onClick={() => void openExternalUrl(DOWNLOADS_URL)}>
            All updates <Icon name="arrow-right" size={14} strokeWidth={2} />
          </button>
        </Row>
      </Section>
      <FeedbackForm {...props} />
      <Section id="updates" title="Updates">
        <Row title="Check for updates" description={statusText}>
          {status.phase === 'ready' ? (
            <button type="button" className="st-button" onClick={() => void emit('vantory:update-apply', null).catch(() => undefined)}>
              <RotateCcw size={14} aria-hidden /> Restart
            </button>
          ) : (
            <button
              type="button"
              className="st-button"
              disabled={busy}
              onClick={() => {
                setChecked(true);
                void emit('vantory:update-check', null).catch(() => undefined);
              }}
            >
              <RefreshCw size={14} aria-hidden className={status.phase === 'checking' ? 'is-spinning' : undefined} /> {checked && status.phase !== 'checking' ? 'Check again' : 'Check now'}
            </button>
          )}
        </Row>
        {/* The screen reader's copy of the status stands apart from the row, so it never runs into the button's words. */}
        <div className="st-sr-only" aria-live="polite">
          {statusText}
        </div>
        <Row title="Vantory on the web" description="Downloads, release notes and the changelog.">
          <button type="button" className="st-link" onClick={() => void openExternalUrl(PRODUCT_WEBSITE.url)}>
            {PRODUCT_WEBSITE.name}
          </button>
        </Row>
        <TermsRow />
        <Diagnostics {...props} />
      </Section>
      <Section id="shortcuts" title="Keyboard shortcuts">
        <Row title="Search or run a command">
          <span>
            <kbd>Ctrl</kbd>
            <kbd>K</kbd>
          </span>
        </Row>
        <Row title="Start or stop tracking, from anywhere">
          <span>
            {caps.map((c) => (
              <kbd key={c}>{c}</kbd>
            ))}
          </span>
        </Row>
        <Row title="Close a panel or dialog">
          <kbd>Esc</kbd>
        </Row>
      </Section>
    </>
  );
}
