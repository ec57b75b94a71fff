// The left rail: the live session widget above the page links.
import { useMemo } from 'react';
import { Candle } from '../../kit/candle/Candle';
import { DashIcon, WIDGET_ICON } from '../../kit/controls/DashIcon';
import { currentDayKey } from '../../kit/data/ranges';
import { useRecords } from '../../kit/data/hooks';
import { ANALYTICS_PAGES } from '../../kit/nav/routes';
import { start } from '../../kit/data/dashboardActions';
import { useDashboardLive } from '../../kit/data/useDashboard';
import { formatClock24 } from '../../kit/services/timeFormat';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { useBreakClock } from './railBreak';
import { useDrawnLater } from './laterFrame';
import { candleStage, longClock, miniClock, techniqueLong, techniqueShort, timeLeftText } from './railTexts';

const MAIN = [
  { id: 'dashboard', title: 'Dashboard', icon: 'layout-dashboard' },
  { id: 'calendar', title: 'Calendar', icon: 'calendar' },
  { id: 'reports', title: 'Analytics', icon: 'chart-no-axes-column-increasing', section: ANALYTICS_PAGES.map((p) => p.id) as string[], sub: ANALYTICS_PAGES },
  { id: 'projects', title: 'Projects', icon: 'folder' },
];

export function RailSessionWidget({ expanded, openSession }: { expanded: boolean; openSession: (record: SessionRecord) => void }) {
  const live = useDashboardLive();
  const today = currentDayKey();
  const { records } = useRecords('today');
  // A focus break's figures may stand still in the snapshots: the rail counts on from them until
  // new ones come. Out of a break the clock shows the snapshot's own second, as the home page's
  // total does: one count for both.
  const brk = useBreakClock(live.tracking && live.onBreak, live.breakSeconds, live.blockLeft);
  const shown = live.onBreak ? brk.elapsed : live.sessionSeconds;
  const stage = candleStage(live.totalSeconds, live.goalSeconds);
  const lit = live.tracking && !live.onBreak;
  // The bar, drawn in a frame after the clock's (see laterFrame.ts).
  const pct = useDrawnLater(live.tracking ? live.blockPct : live.goalPct);
  const state = live.onBreak ? 'On a break' : live.tracking ? 'Active session' : 'Not tracking';
  const title = live.tracking ? `${state}, ${longClock(shown)}. ${techniqueLong(live.technique)}` : 'Start tracking';
  const kind = live.onBreak ? 'break' : live.tracking ? 'block' : 'goal';
  const click = () => {
    if (!live.tracking) {
      void start();
      return;
    }
    const found = records.find((r) => r.isLive || (live.entryId && r.entryId === live.entryId));
    const now = Date.now();
    const startMs = live.sessionStart ? Date.parse(live.sessionStart) : now - live.sessionSeconds * 1000;
    const minutes = live.sessionSeconds / 60;
    openSession(
      found ?? {
        id: live.entryId ?? 'live',
        entryId: live.entryId ?? 'live',
        date: today,
        projectId: live.project.id,
        title: live.sessionTitle,
        start: formatClock24(startMs),
        end: live.clock,
        startMs,
        endMs: now,
        duration: minutes,
        active: live.onBreak ? 0 : minutes,
        idle: 0,
        break: live.onBreak ? minutes : 0,
        apps: [],
        segments: [],
        entryType: live.onBreak ? 'break' : 'work',
        isLive: true,
      },
    );
  };
  // The candle burns down as the day's total nears the goal; held still, so the rail paints nothing while at rest.
  // The same element from one second to the next, so the rail's clock renders it (and the arrow) no more.
  const candle = useMemo(() => <Candle className="nl-candle" size={expanded ? 30 : 26} lit={lit} stage={stage} animate={false} />, [expanded, lit, stage]);
  const arrow = useMemo(() => <DashIcon name={live.tracking ? 'arrow-right' : 'play'} size={16} />, [live.tracking]);
  const bar = <span className={`nl-rail-progress is-${kind}`} aria-label={live.onBreak ? 'Break progress' : live.tracking ? 'Focus block progress' : 'Daily goal'} role="progressbar" aria-valuenow={pct} aria-valuemin={0} aria-valuemax={100}>
    <span style={{ width: `${pct}%` }} />
  </span>;
  if (!expanded) {
    return (
      <button type="button" className="nl-rail-session is-collapsed" title={title} aria-label={live.tracking ? `Open the active session. ${title}` : 'Start tracking'} onClick={click}>
        {candle}
        <span className="nl-rail-mini-clock">{live.tracking ? miniClock(shown) : 'Start'}</span>
        {bar}
      </button>
    );
  }
  return (
    <div className="nl-rail-session">
      <button type="button" aria-label={live.tracking ? 'Open active session' : 'Start tracking'} title={title} onClick={click}>
        {candle}
        <span className="nl-rail-state">
          <span className={['nl-status-dot', live.tracking ? 'is-on' : ''].join(' ')} /> {state}
        </span>
        <span className="nl-rail-clock-row">
          <span className="nl-rail-clock">{live.tracking ? longClock(shown) : 'Start tracking'}</span>
          {arrow}
        </span>
      </button>
      <p className="nl-rail-line">
        {live.tracking ? (
          <>
            <span>{techniqueShort(live.technique, live.onBreak)}</span> <span>{timeLeftText(live.onBreak ? brk.left : live.blockLeft, live.technique, live.onBreak)}</span>
          </>
        ) : (
          <>
            <span>Today {miniClock(live.totalSeconds)}</span> <span>{live.goalPct}% of goal</span>
          </>
        )}
      </p>
      {bar}
    </div>
  );
}

export interface NavigationRailProps {
  expanded: boolean;
  root: string;
  navigate: (route: string) => void;
  openSettings: (tab: string) => void;
  openSession: (record: SessionRecord) => void;
}

export function NavigationRail({ expanded, root, navigate, openSettings, openSession }: NavigationRailProps) {
  const items = useMemo(() => MAIN, []);
  const link = (id: string, title: string, icon: string, current: boolean, active: boolean, label?: string) => (
    <button
      key={id}
      type="button"
      className={['nl-rail-item', active ? 'is-active' : ''].filter(Boolean).join(' ')}
      aria-current={current ? 'page' : undefined}
      aria-label={label}
      title={expanded ? undefined : title}
      onClick={() => navigate(id)}
    >
      <DashIcon name={icon} size={19} />
      {expanded ? <span>{title}</span> : null}
    </button>
  );
  return (
    <nav id="navigation" className={['nl-rail', expanded ? 'is-expanded' : 'is-collapsed'].join(' ')} aria-label="Main navigation">
      <RailSessionWidget expanded={expanded} openSession={openSession} />
      <div className="nl-rail-main">
        {items.map((item) => {
          const active = root === item.id || !!item.section?.includes(root);
          return (
            <div key={item.id} className="nl-rail-group">
              {link(item.id, item.title, item.icon, root === item.id && !item.sub, active)}
              {expanded && item.sub && active ? (
                <div className="nl-rail-sub">
                  {item.sub.map((s) => (
                    <button key={s.id} type="button" className={['nl-rail-subitem', root === s.id ? 'is-active' : ''].join(' ')} aria-current={root === s.id ? 'page' : undefined} onClick={() => navigate(s.id)}>
                      {s.title}
                    </button>
                  ))}
                </div>
              ) : null}
            </div>
          );
        })}
      </div>
      <div className="nl-rail-bottom" role="group" aria-label="More pages">
        {link('widget', 'Widget', WIDGET_ICON, root === 'widget', root === 'widget', 'Desktop widget')}
        {link('leaderboard', 'Leaderboard', 'award', root === 'leaderboard', root === 'leaderboard')}
        <button type="button" className="nl-rail-item" title={expanded ? undefined : 'Help'} onClick={() => openSettings('help')}>
          <DashIcon name="message-square-text" size={19} />
          {expanded ? <span>Help</span> : null}
        </button>
        <button type="button" className="nl-rail-item" title={expanded ? undefined : 'Settings'} onClick={() => openSettings('general')}>
          <DashIcon name="settings-2" size={19} />
          {expanded ? <span>Settings</span> : null}
        </button>
      </div>
    </nav>
  );
}
