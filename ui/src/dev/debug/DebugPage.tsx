// The diagnostics page: four tabs, only the chosen one mounted.
import { useState } from 'react';
import { DebugOverlayTab } from './DebugOverlayTab';
import { OnboardingTab } from './OnboardingTab';
import { PopupLayoutTab } from './PopupLayoutTab';
import { TabStrip } from './TabStrip';
import { TrackingDebuggerTab } from './TrackingDebuggerTab';
import '../dev.css';

const TABS = ['Tracking Debugger', 'Debug Overlay', 'Popup Layout', 'Onboarding'] as const;
type Tab = (typeof TABS)[number];

export default function DebugPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const [tab, setTab] = useState<Tab>('Tracking Debugger');
  return (
    <div className="dev-page">
      <header className="dev-header">
        <div>
          <h1>Diagnostics</h1>
          <p>Developer tools and popup tuning are isolated here.</p>
        </div>
        <button type="button" onClick={() => onNavigate('dashboard')}>
          Back to Dashboard
        </button>
      </header>
      <TabStrip tabs={TABS} chosen={tab} onChoose={setTab} label="Diagnostics" />
      <div role="tabpanel" aria-label={tab}>
        {tab === 'Tracking Debugger' && <TrackingDebuggerTab />}
        {tab === 'Debug Overlay' && <DebugOverlayTab />}
        {tab === 'Popup Layout' && <PopupLayoutTab />}
        {tab === 'Onboarding' && <OnboardingTab />}
      </div>
    </div>
  );
}
