// The candle: the body picture of its stage, the wick and the flame. Decorative.
import { memo, useEffect, useRef } from 'react';
import { candleGeometry, DEFAULT_CANDLE_TUNING, type CandleTuning } from './candleArt';
import { FLAME_STEP_MS, flamePose } from './flameSteps';
import './candle.css';

export interface CandleProps {
  size?: number;
  lit?: boolean;
  stage?: number;
  animate?: boolean;
  tuning?: CandleTuning;
  className?: string;
}

const reducedMotion = () => typeof window !== 'undefined' && (window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false);

/** Sways the flame and the wick a step at a time while lit, without rendering. */
function useSway(animate: boolean, box: React.RefObject<HTMLSpanElement | null>) {
  useEffect(() => {
    const el = box.current;
    if (!animate || !el || reducedMotion()) return;
    const flame = el.querySelector<HTMLElement>('.candle__flame');
    const wicks = [...el.querySelectorAll<HTMLElement>('.candle__wick')];
    let step = 0;
    const pose = () => {
      const p = flamePose(step++);
      if (flame) flame.style.transform = p.flame;
      for (const w of wicks) w.style.transform = p.wick;
    };
    pose();
    const timer = setInterval(pose, FLAME_STEP_MS);
    return () => {
      clearInterval(timer);
      if (flame) flame.style.transform = '';
      for (const w of wicks) w.style.transform = '';
    };
  }, [animate, box]);
}

/** Memoised: the widget renders on every live snapshot, the candle only when its stage or flame change. */
export const Candle = memo(function Candle({ size = 52, lit = true, stage = 8, animate = true, tuning = DEFAULT_CANDLE_TUNING, className }: CandleProps) {
  const g = candleGeometry(size, stage, tuning);
  const box = useRef<HTMLSpanElement>(null);
  const swaying = animate && lit;
  useSway(swaying, box);
  const left = (w: number) => (size - w) / 2;
  const classes = ['candle', lit ? 'candle--lit' : 'candle--out', swaying ? 'candle--animate' : '', className ?? ''].filter(Boolean).join(' ');
  return (
    <span ref={box} className={classes} aria-hidden="true" data-stage={g.stage} data-lit={lit} style={{ width: size, height: g.height }}>
      <img className="candle__body" src={g.body} alt="" width={size} height={g.height} draggable={false} />
      <img className="candle__wick" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
      <img className="candle__flame" src="/Candles/fire.svg" alt="" draggable={false} style={{ left: left(g.flame.width), top: g.flame.top, width: g.flame.width, height: g.flame.height }} />
      <img className="candle__wick candle__wick--front" src="/Candles/stick.svg" alt="" draggable={false} style={{ left: left(g.wick.width), top: g.wick.top, width: g.wick.width, height: g.wick.height }} />
    </span>
  );
});
