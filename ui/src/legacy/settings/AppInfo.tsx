// "App Info": the version (five quick clicks flip the developer pages), the
// diagnostics fold, the links and the update check.
import { useState } from 'react';
import type { UpdateStatus } from '../../kit/services/updater/updateStatus';
import { PRODUCT_WEBSITE } from '../../onboarding/privacyConsent';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { shortId } from '../../settings/settingsModel';
import { useSyncQueueLine, useUpdateStatus } from '../../settings/settingsParts';
import type { SettingsModel } from '../../settings/useSettingsModel';
import { emit, isInsideShell } from '../../kit/shell';
import { updateCheckText } from './legacySettingsTexts';
import { RELEASE_NOTES_URL } from '../links';

export function AppInfo({ model, version }: { model: SettingsModel; version: string }) {
  const [open, setOpen] = useState(false);
  // The status when the check was asked for: its answer is the next status.
  const [asked, setAsked] = useState<UpdateStatus | null>(null);
  const status = useUpdateStatus();
  const queue = useSyncQueueLine(open).replaceAll(' · ', ' - ');
  const p = model.currentUser as unknown as Record<string, unknown> | null;
  const checkText = asked && asked !== status ? updateCheckText(status) : null;
  const check = () => {
    setAsked(status);
    if (isInsideShell()) void emit('vantory:update-check', null).catch((err: unknown) => console.error('[SETTINGS] update check:', err));
  };
  return (
    <div className="legacy-card" role="group" aria-label="App Info">
      <h3>App Info</h3>
      <p>
        <button type="button" className="legacy-version" onClick={model.app.versionTap}>
          {version}
        </button>{' '}
        Local desktop build
      </p>
      {model.app.devToolsMessage && <p role="status">{model.app.devToolsMessage}</p>}
      <details onToggle={(e) => setOpen((e.target as HTMLDetailsElement).open)}>
        <summary>Diagnostics</summary>
        <dl className="legacy-facts">
          <dt>Local profile</dt>
          <dd>{shortId(p?.id)}</dd>
          <dt>Account</dt>
          <dd>{shortId(p?.auth_user_id)}</dd>
          <dt>Onboarding</dt>
          <dd>{p?.onboarding_completed === true || p?.onboarding_completed === 1 ? 'Onboarding complete' : 'Onboarding incomplete'}</dd>
          <dt>Sync queue</dt>
          <dd>{queue}</dd>
        </dl>
      </details>
      <p>
        <button type="button" onClick={() => void openExternalUrl(RELEASE_NOTES_URL)}>
          Release notes
        </button>
        <button type="button" onClick={() => void openExternalUrl(PRODUCT_WEBSITE.url)}>
          Website
        </button>
        <button type="button" disabled={status.phase === 'checking'} onClick={check}>
          {checkText === 'Checking...' ? 'Checking...' : 'Check for updates'}
        </button>
      </p>
      {checkText && checkText !== 'Checking...' && <p role="status">{checkText}</p>}
    </div>
  );
}
