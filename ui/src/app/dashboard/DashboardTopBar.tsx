// The top bar: rail toggle, palette search, theme switch, the updates bell and,
// where the window has no system frame, the window buttons.
import { DashIcon } from '../../kit/controls/DashIcon';
import { useDashboardSelector } from '../../kit/data/useDashboard';
import type { DashboardState } from '../../kit/data/dashboardStores';
import { DashboardWindowControls } from './DashboardWindowControls';

const selectUnread = (s: DashboardState) => s.unread;

export interface TopBarProps {
  rail: boolean;
  toggleRail: () => void;
  theme: 'light' | 'dark';
  changeTheme: (theme: 'light' | 'dark') => void;
  openPalette: () => void;
  openNotifications: () => void;
  mac: boolean;
  /** The dashboard's own window buttons, where the window has no system frame. */
  showWindowControls?: boolean;
}

export function DashboardTopBar({ rail, toggleRail, theme, changeTheme, openPalette, openNotifications, mac, showWindowControls = false }: TopBarProps) {
  const unread = useDashboardSelector(selectUnread);
  const railLabel = rail ? 'Collapse navigation' : 'Expand navigation';
  return (
    <header className={showWindowControls ? 'nl-topbar' : 'nl-topbar has-native-controls'} data-drag-region>
      <div className="nl-topbar-left" data-drag-region>
        <button type="button" className="nl-rail-toggle" aria-label={railLabel} title={railLabel} aria-controls="navigation" aria-expanded={rail} onClick={toggleRail}>
          <DashIcon name={rail ? 'panel-left-close' : 'panel-left-open'} size={18} />
        </button>
        {/* The wordmark beside the toggle, not inside it: a button's name holds the words it shows. */}
        <span className="nl-wordmark" aria-hidden>
          Vantory
        </span>
      </div>
      {/* Named by its words; the keys are its shortcut, not part of its name. */}
      <button type="button" className="nl-search" onClick={openPalette} aria-keyshortcuts={mac ? 'Meta+K' : 'Control+K'}>
        <DashIcon name="search" size={16} />
        <span>Search or run a command</span>
        <kbd aria-hidden="true">{mac ? '⌘ K' : 'Ctrl K'}</kbd>
      </button>
      <div className="nl-topbar-right" data-drag-region>
        <div role="group" aria-label="Color theme" className="nl-theme-switch">
          <button type="button" aria-label="Light theme" aria-pressed={theme === 'light'} onClick={() => changeTheme('light')}>
            <DashIcon name="sun" size={16} />
          </button>
          <button type="button" aria-label="Dark theme" aria-pressed={theme === 'dark'} onClick={() => changeTheme('dark')}>
            <DashIcon name="moon" size={16} />
          </button>
        </div>
        <button type="button" className="nl-bell" aria-label={unread > 0 ? `Notifications, ${unread} new` : 'Notifications'} onClick={openNotifications}>
          <DashIcon name="bell" size={18} />
          {unread > 0 ? <span className="nl-bell-dot" aria-hidden /> : null}
        </button>
        {showWindowControls ? <DashboardWindowControls /> : null}
      </div>
    </header>
  );
}
