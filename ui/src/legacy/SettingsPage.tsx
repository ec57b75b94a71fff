// The older shell's Settings: the account and sign-out, the app's version
// (five quick clicks show the developer pages), and the profile's switches.
import { useEffect, useRef, useState } from 'react';
import { countClick, flipDevTools, GESTURE_HINT_MS, type GestureState } from '../dev/devToolsGesture';
import { emit, emitTo, isInsideShell } from '../shell';
import { useUser } from '../user/UserProvider';
import { getAppVersion } from '../user/appVersion';
import { accountName } from './legacyFigures';
import { SETTING_SWITCHES, switchDisabled, switchValue, type SettingSwitch } from './settingsSwitches';

const SECTIONS = ['Account', 'Tracking & Focus', 'Apps & Privacy', 'Notifications'] as const;
type Chip = { text: string; until: number } | null;

export default function SettingsPage() {
  const { currentUser, updateUserData } = useUser();
  const profile = currentUser as unknown as Record<string, unknown> | null;
  const [version, setVersion] = useState('…');
  const [hint, setHint] = useState<string | null>(null);
  const [chip, setChip] = useState<Chip>(null);
  const [signingOut, setSigningOut] = useState(false);
  const gesture = useRef<GestureState>({ count: 0, last: null });

  useEffect(() => {
    getAppVersion()
      .then(setVersion)
      .catch(() => setVersion('dev'));
  }, []);
  useEffect(() => {
    if (!hint) return;
    const timer = setTimeout(() => setHint(null), GESTURE_HINT_MS);
    return () => clearTimeout(timer);
  }, [hint]);
  useEffect(() => {
    if (!chip) return;
    const timer = setTimeout(() => setChip(null), chip.until);
    return () => clearTimeout(timer);
  }, [chip]);

  const save = async (patch: Record<string, unknown>) => {
    if (!currentUser) return console.warn('[SETTINGS] No active canonical profile loaded; settings write skipped.');
    try {
      await updateUserData(currentUser.id, patch);
      setChip({ text: 'Saved', until: 2000 });
    } catch (err) {
      console.error('[SETTINGS] save failed:', err);
      setChip({ text: 'Couldn’t save — try again', until: 5000 });
    }
  };
  const clickVersion = () => {
    const r = countClick(gesture.current, Date.now());
    gesture.current = r.state;
    if (r.flip) setHint(flipDevTools(window.localStorage));
  };
  const signOut = async () => {
    setSigningOut(true);
    try {
      if (isInsideShell()) {
        await emitTo('main', 'auth:request-signout').catch(() => emit('auth:request-signout'));
      }
    } catch (err) {
      console.error('[SETTINGS] sign-out request failed:', err);
    } finally {
      setSigningOut(false);
    }
  };
  const row = (sw: SettingSwitch) => (
    <label key={`${sw.section}-${sw.label}`} className="legacy-switch">
      <input type="checkbox" role="switch" checked={switchValue(profile, sw)} disabled={switchDisabled(profile, sw)} onChange={(e) => void save({ [sw.column]: e.target.checked })} /> {sw.label}
    </label>
  );

  return (
    <div className="legacy-page">
      <header className="legacy-header">
        <p>Preferences</p>
        <h1>Settings</h1>
        {chip && <span role="status">{chip.text}</span>}
      </header>
      {SECTIONS.map((section) => (
        <section key={section} aria-label={section}>
          <h2>{section}</h2>
          {section === 'Account' && (
            <>
              <p>
                <strong>{accountName(currentUser?.display_name as string | null, currentUser?.email as string | null, 'Vantory User')}</strong> {(currentUser?.email as string | undefined) || 'No email linked'}
              </p>
              <button type="button" disabled={signingOut} onClick={() => void signOut()}>
                {signingOut ? 'Signing out…' : 'Sign out'}
              </button>
              <p>
                <button type="button" className="legacy-version" onClick={clickVersion}>
                  {version}
                </button>{' '}
                Local desktop build
              </p>
              {hint && <p role="status">{hint}</p>}
            </>
          )}
          {SETTING_SWITCHES.filter((sw) => sw.section === section).map(row)}
        </section>
      ))}
    </div>
  );
}
