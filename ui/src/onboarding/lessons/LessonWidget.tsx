// The candle widget as the lessons show it: the widget's own candle, pill,
// controls, menu and status chip (its views and styles), drawn on the lesson's
// stage. Nothing here talks to the widget window; the lesson owns every action.
import { useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { Candle } from '../../kit/candle/Candle';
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

/**
 * The widget drawn `scale` times its size: scaled by a transform inside a box of the scaled size.
 * CSS zoom would lay it out the same, but WebKit reports the boxes inside a zoomed element
 * unzoomed, so the page's own hit test and every check of where a control lies miss them.
 */
function useScaledBox(scale: number) {
  const inner = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  useLayoutEffect(() => {
    const el = inner.current;
    if (!el || scale === 1) return;
    const measure = () => setSize({ width: el.offsetWidth * scale, height: el.offsetHeight * scale });
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [scale]);
  const outer: CSSProperties | undefined = scale === 1 ? undefined : { position: 'relative', width: size?.width, height: size?.height };
  const style: CSSProperties | undefined = scale === 1 ? undefined : { position: 'absolute', left: 0, top: 0, width: 'max-content', transform: `scale(${scale})`, transformOrigin: '0 0' };
  return { inner, outer, style };
}

export function LessonWidget(p: LessonWidgetProps) {
  const box = useScaledBox(p.scale ?? 1);
  const tool = (id: WidgetTool) => ({ 'data-tour': id, 'data-highlight': p.highlight === id || undefined, onClick: () => p.onTool(id) });
  return (
    <div className="onb-widget__box" style={box.outer}>
      <div ref={box.inner} className="onb-widget" style={box.style} onPointerEnter={p.onHover}>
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
    </div>
  );
}
