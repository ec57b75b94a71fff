// The candle widget as the lessons show it: the widget's own candle, pill,
// controls, menu and status chip (its views and styles), drawn on the lesson's
// stage. Nothing here talks to the widget window; the lesson owns every action.
import type { CSSProperties, ReactNode } from 'react';
import { Candle } from '../../candle/Candle';
import { StatusChip } from '../../widget/widgetParts';
import { PillStack } from '../../widget/widgetParts';
import '../../widget/mini.css';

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
        <PillStack
          name={p.pillName} time={p.pillTime} dotColour={p.pillColour} tracking={p.running} onBreak={Boolean(p.onBreak)} expanded={p.expanded} busy={p.busy}
          onOpenMenu={() => p.onPill?.()} onToggle={() => p.onTool('stop')} onBreakToggle={() => p.onTool('break')}
          gestures={{ onFocus: p.onHover }}
          toolProps={(id) => ({ 'data-tour': id, 'data-highlight': p.highlight === id || undefined })}
          extraTools={(
            <>
              {p.startMark}
              <button type="button" className="mini-btn" aria-label="Open the tracking panel" {...tool('panel')}>
                Panel
              </button>
            </>
          )}
        />
      </div>
    </div>
  );
}
