// The older shell's Settings: the same profile settings as the settings
// dialog, through its model, laid out in four sections.
import { useEffect, useState, type ReactNode } from 'react';
import { applyThemeChoice } from '../../kit/controls/theme';
import { getThemePreference, subscribeThemePreference, type ThemePreference } from '../../kit/services/theme';
import { accountName } from '../legacyFigures';
import { quietHourChoices } from '../../settings/settingsModel';
import type { IdleReturnMode } from '../../settings/settingsModel';
import { useVoice } from '../../settings/settingsParts';
import { useSettingsModel } from '../../settings/useSettingsModel';
import { emit, emitTo, isInsideShell } from '../../kit/shell';
import { useTimeTracking } from '../../tracker/trackingContext';
import { AppInfo } from './AppInfo';
import { AutopilotRules } from './AutopilotRules';
import { FeedbackForm } from './FeedbackForm';
import { focusTemplateName } from './legacySettingsTexts';
import { ScheduleCard } from './ScheduleCard';
import { SETTING_SWITCHES, switchDisabled, type SettingSwitch } from './settingsSwitches';

const SECTIONS = {
  Account: 'Your account, preferences and the app.',
  'Tracking & Focus': 'Goals, your work window and how idle time counts.',
  'Apps & Privacy': 'What Vantory may read, and the apps that start tracking.',
  Notifications: 'Which nudges and alerts reach you, and when they stay quiet.',
} as const;
type Section = keyof typeof SECTIONS;

const RETURN_MODES: { id: IdleReturnMode; label: string }[] = [
  { id: 'keep', label: 'Keep it as idle' },
  { id: 'ask', label: 'Ask me' },
  { id: 'off', label: "Don't count it" },
];

function Choice<T extends string>({ label, options, value, onChange }: { label: string; options: readonly { id: T; label: string }[]; value: T; onChange: (v: T) => void }) {
  return (
    <div className="legacy-switch" role="group" aria-label={label}>
      <span>{label}</span>
      {options.map((o) => (
        <button key={o.id} type="button" aria-pressed={value === o.id} onClick={() => onChange(o.id)}>
          {o.label}
        </button>
      ))}
    </div>
  );
}

/** A number field written when it is left. */
function NumberField({ label, value, disabled, onCommit }: { label: string; value: number; disabled?: boolean; onCommit: (v: number) => void }) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  return (
    <label className="legacy-switch">
      {label} <input type="number" value={text} disabled={disabled} onChange={(e) => setText(e.target.value)} onBlur={() => onCommit(text.trim() === '' ? Number.NaN : Number(text))} />
    </label>
  );
}

const opts = <T extends string>(list: readonly T[]) => list.map((id) => ({ id, label: id }));

export default function SettingsPage() {
  const model = useSettingsModel();
  const tracking = useTimeTracking();
  const voice = useVoice(model);
  const [theme, setTheme] = useState(getThemePreference);
  useEffect(() => subscribeThemePreference(setTheme), []);
  const [signingOut, setSigningOut] = useState(false);
  const [feedback, setFeedback] = useState(false);
  const p = model.currentUser as unknown as Record<string, unknown> | null;
  const name = accountName(p?.display_name as string | null, p?.email as string | null, 'Vantory User');
  const email = typeof p?.email === 'string' ? p.email : '';
  const version = model.app.version;

  const signOut = async () => {
    setSigningOut(true);
    try {
      if (isInsideShell()) await emitTo('main', 'auth:request-signout').catch(() => emit('auth:request-signout'));
    } catch (err) {
      console.error('[SETTINGS] sign-out request failed:', err);
    } finally {
      setSigningOut(false);
    }
  };
  // Check-ins read as on until the user chooses, as in the settings dialog: their switch is the dialog's.
  const row = (sw: SettingSwitch) => {
    const checkIn = sw.key === 'projectCheckIns';
    return (
      <label key={`${sw.section}-${sw.label}`} className="legacy-switch">
        <input
          type="checkbox"
          role="switch"
          checked={checkIn ? model.checkIn.on : model.toggles[sw.key]}
          disabled={switchDisabled(model.toggles, sw)}
          onChange={(e) => (checkIn ? model.checkIn.toggle() : model.setToggle(sw.key, e.target.checked))}
        />{' '}
        {sw.label}
      </label>
    );
  };
  const quiet = (label: string, value: string, set: (v: string) => void) => (
    <label className="legacy-switch">
      {label}
      <select value={value} disabled={!model.toggles.notificationsEnabled} onChange={(e) => set(e.target.value)}>
        {quietHourChoices(value, model.timeFormat).map((c) => (
          <option key={c.value} value={c.value}>
            {c.label}
          </option>
        ))}
      </select>
    </label>
  );
  const parts: Record<Section, ReactNode> = {
    Account: (
      <>
        <p>
          <strong>{name}</strong> {email || 'No email linked'}
        </p>
        <button type="button" onClick={() => setFeedback(true)}>
          Send feedback
        </button>
        <button type="button" disabled={signingOut} onClick={() => void signOut()}>
          {signingOut ? 'Signing out…' : 'Sign out'}
        </button>
        <Choice<ThemePreference>
          label="Theme"
          options={[
            { id: 'auto', label: 'Auto' },
            { id: 'light', label: 'Light' },
            { id: 'dark', label: 'Dark' },
          ]}
          value={theme}
          onChange={(t) => void applyThemeChoice(t, (chosen) => model.persistSettings({ theme: chosen }))}
        />
        <Choice label="First day of week" options={opts(['Mon', 'Sun'] as const)} value={model.firstDayOfWeek} onChange={model.setFirstDayOfWeek} />
        <Choice label="Date format" options={opts(['MM/DD/YYYY', 'DD/MM/YYYY', 'YYYY-MM-DD'])} value={model.dateFormat} onChange={model.setDateFormat} />
        <Choice label="Time format" options={opts(['12h', '24h'])} value={model.timeFormat} onChange={model.setTimeFormat} />
        <h3>Startup & Window</h3>
        {SETTING_SWITCHES.filter((sw) => sw.section === 'Account').map(row)}
        <label className="legacy-switch">
          <input type="checkbox" role="switch" checked={model.localToggles['global-shortcut-enabled']} onChange={() => model.toggleLocalSetting('global-shortcut-enabled')} /> Global shortcut
        </label>
        <AppInfo model={model} version={version} />
      </>
    ),
    'Tracking & Focus': (
      <>
        <ScheduleCard model={model} />
        <NumberField label="Idle threshold" value={model.idleThreshold} onCommit={model.setIdleThreshold} />
        <label className="legacy-switch">
          <input type="checkbox" role="switch" checked={voice.on} disabled={voice.supported === false} onChange={voice.toggle} /> Count voice & calls as activity
        </label>
        {SETTING_SWITCHES.filter((sw) => sw.section === 'Tracking & Focus').map(row)}
        <p>
          Break time <span>Tracked separately</span>
        </p>
        <p>
          Focus template <span>{focusTemplateName(tracking.activeTemplateId, p?.default_template_id)}</span>
        </p>
        <Choice label="When you come back" options={RETURN_MODES} value={model.idleReturnMode} onChange={model.setIdleReturnMode} />
        <label className="legacy-switch">
          <input type="checkbox" role="switch" checked={model.toggles.resumeAfterIdle} disabled={model.idleReturnMode !== 'ask'} onChange={(e) => model.setToggle('resumeAfterIdle', e.target.checked)} /> Keep tracking after discarding
        </label>
      </>
    ),
    'Apps & Privacy': (
      <>
        {SETTING_SWITCHES.filter((sw) => sw.section === 'Apps & Privacy').map(row)}
        <AutopilotRules projects={tracking.projects} />
        <label className="legacy-switch">
          <input type="checkbox" role="switch" checked={model.localToggles['app-suggestions-enabled']} onChange={() => model.toggleLocalSetting('app-suggestions-enabled')} /> Suggest a project when an app says otherwise
        </label>
      </>
    ),
    Notifications: (
      <>
        {SETTING_SWITCHES.filter((sw) => sw.section === 'Notifications').map(row)}
        <NumberField label="Break nudge interval" value={model.breakInterval} disabled={!model.toggles.notificationsEnabled || !model.toggles.breakReminders} onCommit={model.setBreakInterval} />
        <NumberField label="Check-in interval" value={model.checkInInterval} disabled={!model.toggles.notificationsEnabled} onCommit={model.setCheckInInterval} />
        {quiet('Quiet from', model.dndStart, model.setDndStart)}
        {quiet('Quiet until', model.dndEnd, model.setDndEnd)}
      </>
    ),
  };

  return (
    <div className="legacy-page">
      <header className="legacy-header">
        <p className="legacy-eyebrow">Preferences</p>
        <h1>Settings</h1>
        {model.saveState !== 'idle' && <span role="status">{model.saveState === 'saved' ? 'Saved' : 'Couldn’t save — try again'}</span>}
      </header>
      {(Object.keys(SECTIONS) as Section[]).map((section) => (
        <section key={section} aria-label={section}>
          <h2>{section}</h2>
          <p>{SECTIONS[section]}</p>
          {parts[section]}
        </section>
      ))}
      {feedback && <FeedbackForm version={version} name={name === 'Vantory User' ? '' : name} email={email} onClose={() => setFeedback(false)} />}
    </div>
  );
}
