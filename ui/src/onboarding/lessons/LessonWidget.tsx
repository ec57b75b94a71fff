// The candle widget as the lessons show it: the widget's own candle, pill,
// controls, menu and status chip (its views and styles), drawn on the lesson's
// stage. Nothing here talks to the widget window; the lesson owns every action.
import type { CSSProperties, ReactNode } from 'react';
import { Candle } from '../../candle/Candle';
import { StatusChip } from '../../widget/mini/MessageView';
import '../../widget/mini/mini.css';

export type WidgetTool = 'break' | 'stop' | 'panel';

export interface LessonWidgetProps {
  lit: boolean;
  pillName: string;
  pillColour: string;
  pillTime: string | null;
  toast: string | null;
  expanded: boolean;
  running: boolean;
  onBreak?: boolean;
  menu?: ReactNode;
  /** The tour's highlighted button. */
  highlight?: WidgetTool | null;
  scale?: number;
  busy?: boolean;
  onHover?: () => void;
  onPill?: () => void;
  onTool: (tool: WidgetTool) => void;
  /** Marks the start button for a "Start here" pointer. */
  startMark?: ReactNode;
}

export function LessonWidget(p: LessonWidgetProps) {
  const style = { '--onb-widget-scale': p.scale ?? 1 } as CSSProperties;
  const tool = (id: WidgetTool) => ({ 'data-tour': id, 'data-highlight': p.highlight === id || undefined, onClick: () => p.onTool(id) });
  return (
    <div className="onb-widget" style={style} onPointerEnter={p.onHover}>
      <div className="mini__column">
        <div className="mini__slot">
          {p.menu ?? (p.toast ? <StatusChip chip={{ icon: 'flame', tone: 'productive', text: p.toast }} /> : null)}
        </div>
        <span className="mini__candle">
          <Candle size={52} lit={p.lit} />
        </span>
        <div className="mini__stack">
          <button type="button" className="mini-pill" aria-haspopup={p.onPill ? 'menu' : undefined} onClick={p.onPill} onFocus={p.onHover}>
            <span className="mini-dot" style={{ background: p.pillColour }} />
            <span className="mini-pill__name">{p.pillName}</span>
            {p.pillTime ? <span className="mini-pill__time">{p.pillTime}</span> : null}
          </button>
          {p.expanded ? (
            <div className="mini-controls" role="toolbar" aria-label="Tracking controls">
              <button type="button" className="mini-btn" disabled={p.busy} aria-label={p.running ? 'Stop tracking' : 'Start tracking'} {...tool('stop')}>
                {p.running ? 'Stop' : 'Start'}
              </button>
              {p.startMark}
              <button type="button" className="mini-btn" aria-label={p.onBreak ? 'Back to work' : 'Take a break'} {...tool('break')}>
                {p.onBreak ? 'Resume' : 'Break'}
              </button>
              <button type="button" className="mini-btn" aria-label="Open the tracking panel" {...tool('panel')}>
                Panel
              </button>
            </div>
          ) : null}
        </div>
      </div>
    </div>
  );
}
