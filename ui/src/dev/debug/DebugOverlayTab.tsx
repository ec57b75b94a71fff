// The debug overlay: timer speed, tracking and break controls, the candle
// stage override, timer adjustments, test notifications, the device's cloud
// link with today's local and hosted entries, and the sync state.
import { useState } from 'react';
import { openDashboardWindow } from '../../windows/dashboardWindow';
import { clearRefreshToken } from '../../cloud/storedSession';
import { ONBOARDING_SCREENS } from '../../onboarding/screenCatalogue';
import { invoke } from '../../kit/shell';
import { useTimeTracking } from '../../tracker/trackingContext';
import { useDebugControls } from '../DebugProvider';
import { AdjustTimers } from './AdjustTimers';
import { stageLabel, stepStage } from './candleStage';
import { EntriesBrowser } from './EntriesBrowser';
import { refreshEvery } from './entryRows';
import { NotificationsPanel } from './NotificationsPanel';
import { SyncPanel } from './SyncPanel';
import { WithGlyph, type GlyphName } from './devGlyphs';
import { TabStrip } from './TabStrip';
import { errorMessage } from '../../kit/services/errorMessage';

const SPEEDS = [1, 5, 100];
const TABS = ['Tracking', 'Notifications', 'Database', 'Sync'] as const;
type Tab = (typeof TABS)[number];
const TAB_GLYPHS: Record<Tab, GlyphName> = { Tracking: 'timer', Notifications: 'bell', Database: 'database', Sync: 'cloud' };

function TrackingPanel() {
  const t = useTimeTracking();
  const debug = useDebugControls();
  const onBreak = t.currentEntry?.entry_type === 'break' || t.templateBreakActive;
  const idleIn = Math.max(0, Math.round(t.idleCountdown));
  const run = (op: () => Promise<unknown>) => () => void op().catch((err: unknown) => console.error('[DEBUG_OVERLAY] break control failed:', err));
  return (
    <div>
      <p>
        {t.isTracking ? (
          <>
            {t.activityStatus} · Idle in: {Math.floor(idleIn / 60)}m {idleIn % 60}s · {onBreak ? <WithGlyph name="coffee">ON BREAK</WithGlyph> : <WithGlyph name="briefcase">WORKING</WithGlyph>}
          </>
        ) : (
          'Not tracking'
        )}
      </p>
      <h4>Break Controls</h4>
      <div className="dev-row">
        {!t.isTracking ? (
          <>
            <button type="button" onClick={run(() => t.startTracking(t.activeProject?.id ?? null, t.activeTemplateId))}>
              <WithGlyph name="play">Start Work</WithGlyph>
            </button>
            <button type="button" onClick={run(() => t.startBreak(t.activeProject?.id ?? null, t.activeTemplateId))}>
              <WithGlyph name="coffee">Start Break</WithGlyph>
            </button>
          </>
        ) : onBreak ? (
          <button
            type="button"
            onClick={run(async () => {
              if (t.currentEntry?.entry_type !== 'break') return t.setTemplateBreakActive(false);
              await t.stopTracking();
              await t.startTracking(t.activeProject?.id ?? null, t.activeTemplateId);
            })}
          >
            <WithGlyph name="briefcase">Resume Work</WithGlyph>
          </button>
        ) : (
          <button
            type="button"
            onClick={run(async () => {
              await t.stopTracking();
              await t.startBreak(t.activeProject?.id ?? null, t.activeTemplateId);
            })}
          >
            <WithGlyph name="coffee">Start Break</WithGlyph>
          </button>
        )}
      </div>
      <button type="button" onClick={() => void openDashboardWindow('candle-lab').catch((err: unknown) => console.error('[DEBUG_OVERLAY] Vantory Lab did not open:', err))}>
        Open Vantory Lab
      </button>
      <h4>Candle stage</h4>
      <div className="dev-row">
        <span data-testid="candle-stage">{stageLabel(debug.candleStageOverride)}</span>
        <button type="button" onClick={() => debug.setCandleStageOverride(stepStage(debug.candleStageOverride, -1))}>
          Prev
        </button>
        <button type="button" onClick={() => debug.setCandleStageOverride(stepStage(debug.candleStageOverride, 1))}>
          Next
        </button>
        <button type="button" onClick={() => debug.setCandleStageOverride(undefined)}>
          Auto
        </button>
      </div>
      <h4>Go to screen</h4>
      <select aria-label="Go to screen" value={debug.requestedScreen ?? ''} onChange={(e) => debug.setRequestedScreen(e.target.value || undefined)}>
        <option value="">—</option>
        {ONBOARDING_SCREENS.map((s) => (
          <option key={s.id} value={s.id}>
            {s.label}
          </option>
        ))}
      </select>
      <AdjustTimers />
    </div>
  );
}

type Outcome = { title: string; message: string; ok: boolean } | null;

function DatabasePanel({ everyMs }: { everyMs: number | null }) {
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);
  // The stored session is cleared only once the unlink succeeded: clearing it
  // after a refused unlink would sign the user out while the link stays.
  const unlink = async () => {
    setBusy(true);
    try {
      await invoke('unlink_auth_user');
      await clearRefreshToken();
      setOutcome({ ok: true, title: 'Unlinked', message: 'Device unlinked from cloud account. Restart to re-run auth.' });
    } catch (err) {
      setOutcome({ ok: false, title: 'Unlink Failed', message: errorMessage(err) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <div>
      <p>
        <WithGlyph name="check">Authenticated</WithGlyph>
      </p>
      <button type="button" disabled={busy} onClick={() => void unlink()}>
        {busy ? <WithGlyph name="loader">Working...</WithGlyph> : <WithGlyph name="unlock">Unlink cloud account (dev)</WithGlyph>}
      </button>
      {outcome && (
        <p role={outcome.ok ? 'status' : 'alert'} className="dev-outcome">
          <strong>{outcome.title}</strong> {outcome.message}
        </p>
      )}
      <EntriesBrowser everyMs={everyMs} />
    </div>
  );
}

export function DebugOverlayTab() {
  const debug = useDebugControls();
  const [tab, setTab] = useState<Tab>('Tracking');
  const [open, setOpen] = useState(true);
  return (
    <section className="dev-card" aria-labelledby="dev-overlay">
      <h2 id="dev-overlay">
        DEBUG{' '}
        <button type="button" aria-label={open ? 'Fold' : 'Unfold'} onClick={() => setOpen((o) => !o)}>
          {open ? '-' : '+'}
        </button>
      </h2>
      <div className="dev-row" role="group" aria-label="Timer speed">
        {SPEEDS.map((s) => (
          <button key={s} type="button" aria-pressed={debug.timerSpeed === s} onClick={() => debug.setTimerSpeed(s)}>
            {s}x
          </button>
        ))}
      </div>
      {open && (
        <>
          <TabStrip tabs={TABS} chosen={tab} onChoose={setTab} glyphs={TAB_GLYPHS} />
          <div role="tabpanel">
            {tab === 'Tracking' && <TrackingPanel />}
            {tab === 'Notifications' && <NotificationsPanel />}
            {tab === 'Database' && <DatabasePanel everyMs={refreshEvery(tab === 'Database', !open)} />}
            {tab === 'Sync' && <SyncPanel everyMs={refreshEvery(tab === 'Sync', !open)} />}
          </div>
        </>
      )}
    </section>
  );
}
